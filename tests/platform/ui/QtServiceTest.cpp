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
// cancels when it is empty.
void answerDialog(QString* shown, const QString& file, int tries = 500) {
    QTimer::singleShot(10, [=] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d) {
            if (tries > 0)
                answerDialog(shown, file, tries - 1);
            return;
        }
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
    plain.extension = QStringLiteral("txt");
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

}  // namespace
