/*
 * Drive a staff sheet through its export (ue_xz) and import (ue_sz) events, with a scripted UI
 * service that answers the file dialogs, message boxes and windows and records each call. After
 * each action the tests check the grid rows, the files written, the boxes shown and the database.
 * SheetTransferTest seeds three staff rows and reads results through small helpers: rows of the
 * grid, raw file bytes, database posts and recorded calls of one kind. The same fixture also
 * covers paging, the help command and the rate prompt. HelpViewerTest writes help pages into a
 * settings folder and builds the viewer directly.
 */
#include "platform/grid/GridModel.h"
#include "platform/text/Cp936.h"
#include "platform/ui/Events.h"
#include "sheet/GridInput.h"
#include "sheet/Help.h"
#include "sheet/SheetFixture.h"
#include "shared/Launcher.h"

#include <QDir>
#include <QHeaderView>
#include <QTextBrowser>

namespace {

using Kind = ui::ScriptedService::Kind;

// The choices of both file dialogs, as the user reads them.
const QString kTextGbk = QStringLiteral("文本文件，制表符分隔，带标题行，GBK 编码 (*.txt)");
const QString kPlainGbk = QStringLiteral("文本文件，制表符分隔，不带标题行，GBK 编码 (*.txt)");
const QString kCsvGbk = QStringLiteral("CSV 文件，逗号分隔，带标题行，GBK 编码 (*.csv)");
// The UTF-8 choices repeat the three GBK formats in the same order; the dialog tests split the
// filter on ";;" and expect all six in exactly this order.
const QString kTextUtf8 = QStringLiteral("文本文件，制表符分隔，带标题行，UTF-8 编码 (*.txt)");
const QString kPlainUtf8 = QStringLiteral("文本文件，制表符分隔，不带标题行，UTF-8 编码 (*.txt)");
const QString kCsvUtf8 = QStringLiteral("CSV 文件，逗号分隔，带标题行，UTF-8 编码 (*.csv)");

// Row 3's name begins with a character that has no GBK code, so a GBK export of the full table
// fails; tests that need a GBK file delete staff 3 first.
class SheetTransferTest : public SheetFixture {
protected:
    // Every file a test writes or reads lives in this folder, and QTemporaryDir removes it with
    // the fixture.
    QTemporaryDir files;

    void SetUp() override {
        SheetFixture::SetUp();
        // A skipped test gets no seed rows.
        if (IsSkipped())
            return;
        // The arguments are number, name, post and branch, in that order: the exported line
        // "1\t张三\t2\t1" and the database row "1:张三:2" both trace back to this call.
        staff(1, QStringLiteral("张三"), 2, 1);
        staff(2, QStringLiteral("李四"), 1, 2);
        staff(3, QStringLiteral("Ğ王"), 3, 3);
    }
    // With no content the path is only returned, for an export target or a file that must not
    // exist. A failed open is an EXPECT rather than an ASSERT, so the path still comes back.
    QString file(const char* name, const QByteArray* content = nullptr) {
        const QString path = files.filePath(QString::fromLatin1(name));
        if (content) {
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(*content);
        }
        return path;
    }
    // Each grid row from `from` onward becomes its cell texts in model column order, joined by
    // '|'. Passing 4 skips the three seeded rows and leaves only the appended ones.
    static QStringList rows(w_1_hs& s, long long from = 1) {
        QStringList out;
        for (long long r = from; r <= s.dw_1->rowCount(); ++r) {
            QStringList fields;
            for (int c = 1; c <= s.dw_1->columnCount(); ++c)
                fields << s.dw_1->itemText(r, c);
            out << fields.join(QLatin1Char('|'));
        }
        return out;
    }
    // A file that cannot be opened reads as an empty array, the same as an empty file.
    static QByteArray contents(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Staff numbers, names and posts in the database.
    QStringList staffPosts() {
        QList<db::Row> found;
        t().selectRows(QStringLiteral("select yx#, xm, gw# from jygtab order by yx#"), {}, found);
        t().commit();
        QStringList out;
        for (const db::Row& r : found)
            out << QStringList{r.value(0).toString(), r.value(1).toString(), r.value(2).toString()}.join(QLatin1Char(':'));
        return out;
    }
    // The scripted calls are kept in their recorded order, so [0] is the first dialog or window of
    // that kind.
    QList<ui::ScriptedService::Call> calls(Kind kind) {
        QList<ui::ScriptedService::Call> out;
        for (const auto& c : ui->calls())
            if (c.kind == kind)
                out << c;
        return out;
    }
};

TEST_P(SheetTransferTest, PagingMovesThroughTheRowsAndIsQuietOnAnEmptyGrid) {
    // Adding 77 rows to the three seeded ones gives 80, more than one page, so ue_dwpage has
    // somewhere to move.
    for (int i = 4; i <= 80; ++i)
        staff(i, QStringLiteral("员工%1").arg(i));
    auto sheet = openSheet();
    gridinput::show(*sheet);
    ui::triggerEvent(sheet.get(), "ue_toend");
    EXPECT_EQ(sheet->dw_1->currentRow(), 80);
    ui::triggerEvent(sheet.get(), "ue_tofirst");
    EXPECT_EQ(sheet->dw_1->currentRow(), 1);
    ui::triggerEvent(sheet.get(), "ue_dwpage");
    EXPECT_GT(sheet->dw_1->currentRow(), 1);
    ui::triggerEvent(sheet.get(), "ue_uppage");
    EXPECT_EQ(sheet->dw_1->currentRow(), 1);

    // With the table empty, the second sheet retrieves nothing and its current row is 0.
    exec(QStringLiteral("delete from jygtab"));
    auto empty = openSheet();
    gridinput::show(*empty);
    for (const char* e : {"ue_tofirst", "ue_uppage", "ue_dwpage", "ue_toend"})
        EXPECT_EQ(ui::triggerEvent(empty.get(), e), 1);
    EXPECT_EQ(empty->dw_1->currentRow(), 0);
    // No call at all means the paging events on an empty grid open no box or dialog.
    EXPECT_TRUE(ui->calls().isEmpty());
}

TEST_P(SheetTransferTest, ExportNeedsTheDataRightButImportNeedsNone) {
    const struct {
        int dy;
        bool allowed;
    } cases[] = {{0, false}, {1, false}, {11, false}, {21, false}, {2, true}, {12, true}, {22, true}};
    auto sheet = openSheet();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dy);
        ui->clear();
        g().g_dy = c.dy;
        // An empty file name cancels, so an allowed case ends after the dialog with no box.
        if (c.allowed)
            ui->answerFile(QString());  // the user cancels the dialog
        ui::triggerEvent(sheet.get(), "ue_xz");
        EXPECT_EQ(ui->count(Kind::SaveFile), c.allowed ? 1 : 0);
        EXPECT_EQ(boxes(), c.allowed ? QStringList() : QStringList{QStringLiteral("权限/不好意思，你无此权限。")});
    }
    ui->clear();
    // With g_dy at 0, which refuses the export, the import still opens its dialog.
    g().g_dy = 0;
    ui->answerFile(QString());
    ui::triggerEvent(sheet.get(), "ue_sz");
    EXPECT_EQ(ui->count(Kind::OpenFile), 1);
}

TEST_P(SheetTransferTest, ExportOffersFormatsAndEncodingsInItsDialog) {
    g().g_dy = 2;
    auto sheet = openSheet();
    const QStringList original = rows(*sheet);
    ASSERT_EQ(original.size(), 3);

    // Code page 936 is the default; "Ğ" has none, so the user is told to choose UTF-8.
    const QString path = file("staff.txt");
    ui->answerFile(path);
    ui::triggerEvent(sheet.get(), "ue_xz");
    const auto dialogs = calls(Kind::SaveFile);
    ASSERT_EQ(dialogs.size(), 1);
    const QStringList filters = dialogs[0].dialog.filter.split(QStringLiteral(";;"));
    EXPECT_EQ(filters, QStringList({kTextGbk, kPlainGbk, kCsvGbk, kTextUtf8, kPlainUtf8, kCsvUtf8}));
    // The dialog opens on GBK text with titles when the caller gives no choice.
    EXPECT_EQ(dialogs[0].dialog.selectedFilter, kTextGbk);
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("下载/文件没有写成：") + path +
                                   QStringLiteral("\n第 3 行“姓名”列的“Ğ王”没有 GBK 编码，请选 UTF-8 编码下载")});
    // The failed export leaves no file behind, not even a partial one.
    EXPECT_FALSE(QFile::exists(path));

    // In UTF-8 the file has its mark, which the import recognises whatever the open dialog says.
    for (const QString& filter : {kTextUtf8, kCsvUtf8}) {
        SCOPED_TRACE(filter.toStdString());
        const QString name = file(filter == kCsvUtf8 ? "staff.csv" : "staff.txt");
        ui->clear();
        ui->answerFile(name, filter);
        ui::triggerEvent(sheet.get(), "ue_xz");
        EXPECT_TRUE(boxes().isEmpty());
        const QByteArray bytes = contents(name);
        // The file opens with the three-byte UTF-8 mark, and after it the header's first title.
        ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
        EXPECT_TRUE(QString::fromUtf8(bytes.mid(3)).startsWith(QStringLiteral("员工号")));

        // A fresh sheet already holds the three seeded rows, so the import appends after them:
        // rows from 4 equal the original three. NewModified shows they are not saved yet.
        auto target = openSheet();
        ui->answerFile(name, filter);
        ui::triggerEvent(target.get(), "ue_sz");
        EXPECT_TRUE(boxes().isEmpty());
        EXPECT_EQ(rows(*target, 4), original);
        EXPECT_EQ(target->dw_1->rowStatus(4), grid::RowStatus::NewModified);
    }

    // Without that character: code page 936, with or without the line of titles.
    exec(QStringLiteral("delete from jygtab where yx# = 3"));
    auto gbk = openSheet();
    const struct {
        QString filter;
        const char* firstLine;
    } cases[] = {{kTextGbk, "员工号\t姓名\t岗位\t分店"}, {kPlainGbk, "1\t张三\t2\t1"}, {kCsvGbk, "员工号,姓名,岗位,分店"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter.toStdString());
        const QString name = file(c.filter == kCsvGbk ? "gbk.csv" : "gbk.txt");
        ui->clear();
        ui->answerFile(name, c.filter);
        ui::triggerEvent(gbk.get(), "ue_xz");
        EXPECT_TRUE(boxes().isEmpty());
        const QString text = text::fromGbk(contents(name));
        EXPECT_EQ(text.section(QStringLiteral("\r\n"), 0, 0), QString::fromUtf8(c.firstLine));
        EXPECT_TRUE(text.contains(QStringLiteral("李四")));
    }
    // Exports and unsaved imports leave the database as it was: the two rows left after the
    // delete.
    EXPECT_EQ(staffRows().size(), 2);
}

TEST_P(SheetTransferTest, ImportReadsTheHeaderWhateverTheColumnOrder) {
    g().g_dy = 2;
    exec(QStringLiteral("delete from jygtab where yx# = 3"));
    auto sheet = openSheet();
    gridinput::show(*sheet);
    // The post dragged in front of the name: every column is still shown.
    QHeaderView* h = sheet->dw_1_view->table()->horizontalHeader();
    // The post column moves to visual position 1, right after the number. The header check below
    // shows that the export follows the visual order.
    h->moveSection(h->visualIndex(sheet->dw_1_view->model()->modelColumnOf(QStringLiteral("gw_"))), 1);
    const QString path = file("moved.txt");
    ui->answerFile(path);
    ui::triggerEvent(sheet.get(), "ue_xz");
    ASSERT_TRUE(boxes().isEmpty());
    EXPECT_TRUE(text::fromGbk(contents(path)).startsWith(QStringLiteral("员工号\t岗位\t姓名\t分店\r\n")));
    const QStringList exported = rows(*sheet);

    // Imported into an empty sheet whose layout puts the name first.
    exec(QStringLiteral("delete from jygtab"));
    auto target = openSheet();
    // The target's layout differs from the file's column order, yet the import matches columns by
    // title, so rows in model order equal the exported ones.
    target->dw_1->modify(QStringLiteral("xm.x=1"));
    ui->clear();
    ui->answerFile(path);
    ui::triggerEvent(target.get(), "ue_sz");
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(rows(*target), exported);
    // After the save, each post is still the one seeded for that staff number, so name and post
    // were not swapped.
    target->ue_save();
    EXPECT_EQ(staffPosts(), (QStringList{"1:张三:2", "2:李四:1"}));
}

TEST_P(SheetTransferTest, ImportReadsTheEncodingChosenInItsDialog) {
    const QString line = QStringLiteral("7\t赵六\t1\t1\r\n");
    const QByteArray gbk = text::toGbk(line), utf8 = line.toUtf8();
    const struct {
        const QByteArray* content;
        // The first filter offered is kTextGbk, as the dialog check below confirms.
        QString filter;  // empty: the one offered first
        const char* row;
    } cases[] = {
        {&gbk, QString(), "7|赵六|1|1"},
        {&utf8, kTextUtf8, "7|赵六|1|1"},
        {&gbk, kPlainGbk, "7|赵六|1|1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter.toStdString());
        auto sheet = openSheet();
        ui->clear();
        ui->answerFile(file("enc.txt", c.content), c.filter);
        ui::triggerEvent(sheet.get(), "ue_sz");
        EXPECT_TRUE(boxes().isEmpty());
        // The single line lands as row 4, after the three seeded rows.
        EXPECT_EQ(rows(*sheet, 4), QStringList{QString::fromUtf8(c.row)});
        const auto dialogs = calls(Kind::OpenFile);
        ASSERT_EQ(dialogs.size(), 1);
        EXPECT_EQ(dialogs[0].dialog.filter.split(QStringLiteral(";;")),
                  QStringList({kTextGbk, kPlainGbk, kCsvGbk, kTextUtf8, kPlainUtf8, kCsvUtf8}));
        EXPECT_EQ(dialogs[0].dialog.selectedFilter, kTextGbk);
    }
}

// Whatever the typed name says, the chosen format is written, named by its extension, and read
// back by the same choice.
TEST_P(SheetTransferTest, EveryChoiceReadsBackWhatItWrote) {
    g().g_dy = 2;
    exec(QStringLiteral("delete from jygtab where yx# = 3"));
    // A separator, a quote and a tab of the values themselves have to survive both formats.
    exec(QStringLiteral("update jygtab set xm = '李\"四,' where yx# = 2"));
    exec(QStringLiteral("update jygtab set xm = '张\t三' where yx# = 1"));
    auto sheet = openSheet();
    const QStringList original = rows(*sheet);
    ASSERT_EQ(original.size(), 2);
    for (const QString& filter : {kTextGbk, kPlainGbk, kCsvGbk, kTextUtf8, kPlainUtf8, kCsvUtf8}) {
        const bool csv = filter == kCsvGbk || filter == kCsvUtf8;
        const QString written = file(csv ? "rows.csv" : "rows.txt");
        // For "rows.csv" with a text format, rows.txt is written. "rows.TXT.bak" keeps its whole
        // name and gains the format's extension.
        for (const char* typed : {"rows.csv", "rows.txt", "rows", "rows.TXT.bak"}) {
            SCOPED_TRACE((filter + QLatin1Char(' ') + QLatin1String(typed)).toStdString());
            // The folder is emptied before each round so the listing shows exactly the one file
            // this export wrote.
            QDir(files.path()).removeRecursively();
            QDir().mkpath(files.path());
            const QString expected = QLatin1String(typed) == QLatin1String("rows.TXT.bak")
                                         ? file(csv ? "rows.TXT.bak.csv" : "rows.TXT.bak.txt")
                                         : written;
            ui->clear();
            ui->answerFile(file(typed), filter);
            ui::triggerEvent(sheet.get(), "ue_xz");
            EXPECT_TRUE(boxes().isEmpty());
            // Only the corrected name exists; nothing was written under the typed name.
            EXPECT_EQ(QDir(files.path()).entryList(QDir::Files), QStringList{QFileInfo(expected).fileName()});

            auto target = openSheet();
            ui->answerFile(expected, filter);
            ui::triggerEvent(target.get(), "ue_sz");
            EXPECT_TRUE(boxes().isEmpty());
            // Two rows are seeded here, so the imported copies start at row 3.
            EXPECT_EQ(rows(*target, 3), original);
        }
    }
}

// The dialog asked about the typed name only: another file of the corrected name is replaced
// only when the user says so.
TEST_P(SheetTransferTest, ACorrectedNameDoesNotOverwriteUnasked) {
    g().g_dy = 2;
    exec(QStringLiteral("delete from jygtab where yx# = 3"));
    auto sheet = openSheet();
    const QByteArray old("old");
    const QString existing = file("rows.txt", &old);
    // Answer 2 (No, also the default button) keeps the old file; answer 1 replaces it. The rounds
    // run in this order, so the second one still finds "old".
    for (int answer : {2, 1}) {
        SCOPED_TRACE(answer);
        ui->clear();
        // The typed "rows.csv" with a text format is corrected to rows.txt, which already exists,
        // so the overwrite question comes from the export itself.
        ui->answerFile(file("rows.csv"), kTextGbk);
        ui->answer(answer);
        ui::triggerEvent(sheet.get(), "ue_xz");
        ASSERT_EQ(ui->boxes().size(), 1);
        EXPECT_EQ(ui->boxes()[0].text, QStringLiteral("文件 %1 已经有了，要替换它吗？").arg(existing));
        EXPECT_EQ(ui->boxes()[0].buttons, ui::Buttons::YesNo);
        EXPECT_EQ(ui->boxes()[0].defaultButton, 2);
        EXPECT_EQ(contents(existing) == old, answer == 2);
        // Neither answer writes anything under the typed name.
        EXPECT_FALSE(QFile::exists(file("rows.csv")));
    }
}

TEST_P(SheetTransferTest, AnExportThatCannotBeWrittenSaysSo) {
    g().g_dy = 2;
    auto sheet = openSheet();
    // The folder does not exist, so the write fails. The box carries the path and then the reason
    // on its own line.
    const QString path = file("no such folder/staff.txt");
    ui->answerFile(path);
    ui::triggerEvent(sheet.get(), "ue_xz");
    const QStringList shown = boxes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("下载/文件没有写成：") + path + QLatin1Char('\n'))) << shown[0].toStdString();
}

TEST_P(SheetTransferTest, ImportedRowsReachTheDatabaseOnlyWithTheSave) {
    const QByteArray content = text::toGbk(QStringLiteral("7\t赵六\t1\t1\r\n8\t钱七\t2\t1\r\n9\t孙八\t3\t1\r\n"));
    auto sheet = openSheet();
    ui->answerFile(file("three.txt", &content));
    ui::triggerEvent(sheet.get(), "ue_sz");
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(rows(*sheet, 4), (QStringList{"7|赵六|1|1", "8|钱七|2|1", "9|孙八|3|1"}));
    // The three appended rows are only in the grid until ue_save writes them.
    EXPECT_EQ(staffRows().size(), 3);
    sheet->ue_save();
    EXPECT_EQ(staffRows(), (QStringList{"1:张三", "2:李四", "3:Ğ王", "7:赵六", "8:钱七", "9:孙八"}));
}

TEST_P(SheetTransferTest, ABadImportFileLeavesTheGridAsItWasAndSaysSo) {
    const QByteArray empty, header = text::toGbk(u"员工号\t姓名\t岗位\t分店\r\n"),
                            fields = QByteArray("1\t2\r\n"), value = text::toGbk(u"x\t张三\t1\t1\r\n"),
                            binary("\x01\x00\x02", 3), tooLong = text::toGbk(u"5\t张三李四王五\t1\t1\r\n"),
                            unknown = text::toGbk(u"员工号\t姓名\t颜色\r\n5\t张三\t红\r\n"),
                            huge = "5\t" + QByteArray(5 * 1024 * 1024, 'x') + "\t1\t1\r\n",
                            quote = text::toGbk(u"5\t张三\t1\t1\r\n6\t\"开了引号\t1\t1\r\n7\t王五\t1\t1\r\n");
    const struct {
        const char* name;
        // For each case the box's first line is a code followed by fixed text. A case whose
        // expected text has a second line also checks the reason word for word.
        const QByteArray* content;  // null: no such file; the empty name: the dialog is cancelled
        const char* text;
    } cases[] = {
        {"", nullptr, "0,,,无内容或出错"},
        {"empty.txt", &empty, "-1,,,无内容或出错"},
        {"header.txt", &header, "-1,,,无内容或出错"},
        {"fields.txt", &fields, "-3,,,无内容或出错"},
        {"value.txt", &value, "-4,,,无内容或出错"},
        {"long.txt", &tooLong, "-4,,,无内容或出错\n第 1 行“姓名”列的“张三李四王五”超过 8 个字节"},
        {"huge.txt", &huge, "-4,,,无内容或出错\n第 1 行“姓名”列的“xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx…”超过 8 个字节"},
        {"unknown.txt", &unknown, "-6,,,无内容或出错\n标题行的“颜色”不是这个表格的列"},
        {"binary.txt", &binary, "-2,,,无内容或出错"},
        {"quote.txt", &quote, "-7,,,无内容或出错\n第 2 行开始的引号到文件末尾都没有结束，文件没有上载"},
        {"missing.txt", nullptr, "-2,,,无内容或出错"},
    };
    auto sheet = openSheet();
    const QStringList before = rows(*sheet);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui->clear();
        // An empty name answers with an empty path (cancelled). A name with null content points at
        // a file that was never created.
        ui->answerFile(*c.name ? file(c.name, c.content) : QString());
        ui::triggerEvent(sheet.get(), "ue_sz");
        const QList<ui::MessageBox> shown = ui->boxes();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].title, QStringLiteral("信息"));
        const QString expected = QString::fromUtf8(c.text);
        // The reason follows the result on a line of its own.
        EXPECT_EQ(expected.contains(QLatin1Char('\n')) ? shown[0].text : shown[0].text.section(QLatin1Char('\n'), 0, 0),
                  expected);
        EXPECT_EQ(shown[0].icon, ui::Icon::Information);
        // Every refused file leaves the grid rows and their modified count exactly as before.
        EXPECT_EQ(rows(*sheet), before);
        EXPECT_EQ(sheet->dw_1->modifiedCount(), 0);
    }
}

TEST_P(SheetTransferTest, ACsvFileWithAnOpenQuoteIsRefusedWhole) {
    auto sheet = openSheet();
    const QStringList before = rows(*sheet);
    const QByteArray content = text::toGbk(u"员工号,姓名,岗位,分店\r\n10,张,1,1\r\n11,\"开了引号,1,1\r\n12,王,1,1\r\n13,李,1,1\r\n");
    ui->answerFile(file("quote.csv", &content), kCsvGbk);
    ui::triggerEvent(sheet.get(), "ue_sz");
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("信息/-7,,,无内容或出错\n第 3 行开始的引号到文件末尾都没有结束，文件没有上载")});
    EXPECT_EQ(rows(*sheet), before);
    EXPECT_EQ(sheet->dw_1->modifiedCount(), 0);
}

TEST_P(SheetTransferTest, HelpOpensAtTheSheetNumber) {
    const struct {
        int tbh;  // of the parameter
        bool restored;
        long long topic;
    } cases[] = {{11, false, 12}, {-1, false, 0}, {11, true, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tbh << " " << c.restored);
        ui->clear();
        g().g_szg = 1;
        s_w0 p = editable();
        p.tbh = c.tbh;
        auto sheet = openSheet(p);
        if (c.restored)
            ui::triggerEvent(sheet.get(), "ue_hfqbl");
        // The scripted reply closes the help window as soon as it opens, so the event returns and
        // the call can be read.
        ui->answerWindow(ui::Message());
        ui::triggerEvent(sheet.get(), "ue_help");
        const auto windows = calls(Kind::Window);
        ASSERT_EQ(windows.size(), 1);
        EXPECT_EQ(windows[0].name, QStringLiteral("w_help"));
        EXPECT_EQ(windows[0].parm.longparm, c.topic);
    }
}

TEST_P(SheetTransferTest, TheRateTakesOnlyNumbersAbove1) {
    const struct {
        const char* answer;
        const char* prompt;
        double rate;
    } steps[] = {
        {"", "a倒扣，加价率\t率(原0.0000)", 0},   {"1", "a倒扣，加价率\t率(原0.0000)", 0},
        {"1.0", "a倒扣，加价率\t率(原0.0000)", 0}, {"0.95", "a倒扣，加价率\t率(原0.0000)", 0},
        {"abc", "a倒扣，加价率\t率(原0.0000)", 0}, {"1.15", "a倒扣，加价率\t率(原0.0000)", 1.15},
        {"", "a倒扣，加价率\t率(原1.1500)", 1.15},
    };
    auto sheet = openSheet();
    for (const auto& s : steps) {
        SCOPED_TRACE(s.answer);
        ui->clear();
        ui->answerWindow(QString::fromUtf8(s.answer));
        ui::triggerEvent(sheet.get(), "ue_rate");
        const auto windows = calls(Kind::Window);
        ASSERT_EQ(windows.size(), 1);
        EXPECT_EQ(windows[0].name, QStringLiteral("w_etrbox"));
        EXPECT_EQ(windows[0].parm.stringparm, QString::fromUtf8(s.prompt));
        EXPECT_DOUBLE_EQ(sheet->i_dkl, s.rate);
    }
}

BACKOFFICE_BOTH_BACKENDS(SheetTransferTest);

// Tests the help viewer without a sheet. Each test gets its own settings folder with a Help
// subfolder, and TearDown removes the launch entries a test added so the next one starts without
// them.
class HelpViewerTest : public ::testing::Test {
protected:
    testui::Scripted ui;
    testsettings::Folder folder;

    void SetUp() override { QDir(folder.path()).mkpath(QStringLiteral("Help")); }
    void TearDown() override { clearLaunchEntries(); }
    // Each page is written as UTF-8 HTML under Help, where helpPage looks for "<topic>.html".
    void page(const char* name, const QString& body) {
        QFile f(folder.file(QStringLiteral("Help/") + QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((QStringLiteral("<html><body>") + body + QStringLiteral("</body></html>")).toUtf8());
    }
    // Builds the viewer for one topic and returns the plain text it shows.
    QString shown(long long topic) {
        ui::Message m;
        m.longparm = topic;
        w_help viewer(m);
        return viewer.tb_1()->toPlainText();
    }
};

TEST_F(HelpViewerTest, ShowsTheTopicsPageOrTheContents) {
    page("12.html", QStringLiteral("员工资料的帮助"));
    LaunchEntry staff;
    staff.group = QStringLiteral("资料");
    staff.caption = QStringLiteral("员工资料");
    staff.window = QStringLiteral("w_6_yg");
    staff.parm.tbh = 11;
    addLaunchEntry(staff);

    EXPECT_TRUE(shown(12).contains(QStringLiteral("员工资料的帮助")));
    // With no page for the topic, the viewer builds a contents page that lists the launch entry's
    // caption and mentions F3.
    for (long long topic : {0, 99, -3}) {
        const QString contents = shown(topic);
        EXPECT_TRUE(contents.contains(QStringLiteral("帮助目录"))) << topic;
        EXPECT_TRUE(contents.contains(QStringLiteral("员工资料"))) << topic;
        EXPECT_TRUE(contents.contains(QStringLiteral("F3"))) << topic;
    }
    EXPECT_EQ(sheet::helpPage(12), folder.file(QStringLiteral("Help/12.html")));
    // No file 13.html exists, so helpPage returns an empty string rather than a path.
    EXPECT_EQ(sheet::helpPage(13), QString());

    // Once index.html exists, topic 0 shows that page instead of the built contents.
    page("index.html", QStringLiteral("本店的帮助目录"));
    EXPECT_TRUE(shown(0).contains(QStringLiteral("本店的帮助目录")));
}

TEST_F(HelpViewerTest, TheCommandOpensTheViewer) {
    int opened = 0;
    // The callback runs for each window opened. Here it must be a w_help showing the contents, and
    // it must run exactly once.
    ui->driveWindows([&](QWidget* w, ui::Message&) {
        auto* viewer = qobject_cast<w_help*>(w);
        ASSERT_TRUE(viewer);
        EXPECT_TRUE(viewer->tb_1()->toPlainText().contains(QStringLiteral("帮助目录")));
        ++opened;
    });
    sheet::showHelp(0);
    EXPECT_EQ(opened, 1);
}

}  // namespace
