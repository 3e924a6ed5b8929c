#include "platform/ui/QtService.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Once the file dialog shows, notes the folder it shows and answers it: chooses `file`, or
// cancels when it is empty; with a filter, picks that one first.
void answerDialog(QString* shown, const QString& file, const QString& filter = {}, int tries = 500) {
    QTimer::singleShot(10, [=] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d) {
            if (tries > 0)
                answerDialog(shown, file, filter, tries - 1);
            return;
        }
        if (!filter.isEmpty())
            d->selectNameFilter(filter);
        *shown = d->directory().absolutePath();
        if (file.isEmpty()) {
            d->reject();
            return;
        }
        // Typed as a person does, so that the dialog's own checks run.
        auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name) {
            d->reject();
            return;
        }
        name->setText(file);
        static_cast<QDialog*>(d)->accept();
    });
}

TEST(QtService, FileDialogsStartWhereAFileWasLastChosen) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* sub : {"a", "b", "c"})
        ASSERT_TRUE(QDir(dir.path()).mkdir(QString::fromLatin1(sub)));
    const QString a = QDir(dir.filePath(QStringLiteral("a"))).absolutePath();
    const QString b = QDir(dir.filePath(QStringLiteral("b"))).absolutePath();
    const QString c = QDir(dir.filePath(QStringLiteral("c"))).absolutePath();
    QFile in(b + QStringLiteral("/in.txt"));
    ASSERT_TRUE(in.open(QIODevice::WriteOnly));
    in.close();

    ui::QtService service;
    ui::FileDialog plain;
    plain.filter = QStringLiteral("文本文件 (*.txt)");
    ui::FileDialog given = plain;
    given.directory = c;
    const struct {
        bool save;
        const ui::FileDialog* dialog;
        QString answer;  // empty: cancelled
        QString shown;
    } steps[] = {
        {true, &plain, a + QStringLiteral("/out.txt"), QDir::homePath()},
        {false, &plain, b + QStringLiteral("/in.txt"), a},
        {true, &given, QString(), c},  // the caller's folder; a cancel notes nothing
        {true, &plain, QString(), b},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.shown.toStdString());
        QString shown;
        answerDialog(&shown, s.answer);
        const QString path = s.save ? service.saveFile(*s.dialog) : service.openFile(*s.dialog);
        EXPECT_EQ(QDir(shown).absolutePath().toStdString(), QDir(s.shown).absolutePath().toStdString());
        EXPECT_EQ((path.isEmpty() ? path : QFileInfo(path).absoluteFilePath()).toStdString(), s.answer.toStdString());
    }
}

// The file dialogs' callers read the format from the filter, so the one the user picked has to
// come back, in either dialog.
TEST(QtService, FileDialogsReportTheChosenFilter) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString csv = QStringLiteral("CSV 文件，逗号分隔 (*.csv)");
    ui::FileDialog d;
    d.filter = QStringLiteral("文本文件，制表符分隔 (*.txt);;") + csv;
    d.selectedFilter = QStringLiteral("文本文件，制表符分隔 (*.txt)");
    d.directory = dir.path();
    QFile existing(dir.filePath(QStringLiteral("in.csv")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();

    ui::QtService service;
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save);
        QString shown, chosen;
        answerDialog(&shown, dir.filePath(save ? QStringLiteral("out.csv") : QStringLiteral("in.csv")), csv);
        const QString path = save ? service.saveFile(d, &chosen) : service.openFile(d, &chosen);
        EXPECT_FALSE(path.isEmpty());
        EXPECT_EQ(chosen, csv);
    }
}

}  // namespace
