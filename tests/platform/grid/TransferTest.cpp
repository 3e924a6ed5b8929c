/*
 * Tests export and import of a grid's rows through text files. The fixture fills a departments
 * grid from a fresh SQLite database and leaves three values unsaved, so every export also shows
 * that unsaved edits are written. Each test exports a file and compares its bytes, or writes bytes
 * and imports them into an empty grid with the same definition. A positive result from exportFile
 * or importFile means success, with importFile returning the number of rows added; a refusal
 * returns a code and fills the message. Refused imports are checked to leave the target's rows and
 * modified count as they were.
 */
#include "GridFixture.h"

#include "platform/grid/Transfer.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace grid;
using gridtest::define;
using text::Encoding;

namespace {

// The members are built in declaration order, so t exists before fresh is constructed with it, and
// both exist before SetUp runs.
class TransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fresh.open(db::Backend::SQLite));
        gridtest::addDepartments(t);
        g.setTransaction(&t);
        g.setDefinition(define(gridtest::kDepartments));
        // The departments table holds three rows, so every later row count and row number starts
        // from these three.
        ASSERT_EQ(g.retrieve(), 3);
        // Unsaved values are exported too, awkward characters included.
        g.setItem(1, "ms", QStringLiteral("食品,饮料"));
        g.setItem(2, "ms", QStringLiteral("甲\t乙,\"丙\"\n丁"));
        // A null in the last shown column is exported as an empty last field, as the expected
        // strings show for row 3.
        g.setItem(3, "tc", QVariant());
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Returns the path, so a call can be passed straight to importFile as the file to read.
    QString write(const char* name, const QByteArray& bytes) {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path(name);
    }
    // An unreadable or missing file reads as an empty array, which no expected content equals.
    QByteArray read(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A grid of the departments' definition without rows.
    static std::unique_ptr<DataStore> empty() {
        auto copy = std::make_unique<DataStore>();
        copy->setDefinition(define(gridtest::kDepartments));
        return copy;
    }
    // One string per row, with every column's display text in definition order joined by '|'. Rows
    // and columns are numbered from 1.
    static QStringList rows(const DataStore& d) {
        QStringList out;
        for (long long r = 1; r <= d.rowCount(); ++r) {
            QStringList fields;
            for (int c = 1; c <= d.columnCount(); ++c)
                fields << d.itemText(r, c);
            out << fields.join(QLatin1Char('|'));
        }
        return out;
    }
    db::Transaction t{QStringLiteral("grid")};
    testdb::Fresh fresh{t};
    QTemporaryDir dir;
    DataStore g;
};

TEST_F(TransferTest, ExportWritesTheChosenFormatAndEncoding) {
    // Shown columns left to right (xz is hidden); a value is quoted when it holds the separator,
    // a tab, a quote or a line break.
    const char* header = "部柜码\t部\t部柜名\t元/分\r\n";
    // In tab-separated text, the comma value stays bare. Row 2's value holds a tab, so it is
    // quoted, and its inner quotes are doubled.
    const char* text = "101\t1\t食品,饮料\t5\r\n102\t1\t\"甲\t乙,\"\"丙\"\"\n丁\"\t6\r\n201\t2\t家电\t\r\n";
    const char* csvHeader = "部柜码,部,部柜名,元/分\r\n";
    // In CSV, the comma is the separator, so the value holding it is quoted as well.
    const char* csv = "101,1,\"食品,饮料\",5\r\n102,1,\"甲\t乙,\"\"丙\"\"\n丁\",6\r\n201,2,家电,\r\n";
    const struct {
        FileFormat format;
        Encoding encoding;
        std::string content;
    } cases[] = {
        {FileFormat::TextWithHeaders, Encoding::Gbk, std::string(header) + text},
        {FileFormat::Text, Encoding::Gbk, text},
        {FileFormat::CsvWithHeaders, Encoding::Gbk, std::string(csvHeader) + csv},
        {FileFormat::Csv, Encoding::Utf8, csv},
        {FileFormat::TextWithHeaders, Encoding::Utf8, std::string(header) + text},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        ASSERT_EQ(exportFile(g, path("e.txt"), c.format, c.encoding), 1);
        const QString expected = QString::fromStdString(c.content);
        // A GBK file has no mark. A UTF-8 file begins with the byte order mark EF BB BF.
        EXPECT_EQ(read(path("e.txt")), c.encoding == Encoding::Gbk ? text::toGbk(expected)
                                                                    : QByteArray("\xEF\xBB\xBF") + expected.toUtf8());
    }
}

TEST_F(TransferTest, WhatIsExportedImportsBackInEveryFormat) {
    const struct {
        FileFormat format;
        Encoding encoding;
    } cases[] = {
        {FileFormat::Text, Encoding::Gbk},
        {FileFormat::TextWithHeaders, Encoding::Utf8},
        {FileFormat::Csv, Encoding::Utf8},
        {FileFormat::CsvWithHeaders, Encoding::Gbk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.format));
        ASSERT_EQ(exportFile(g, path("r.txt"), c.format, c.encoding), 1);
        auto copy = empty();
        QString why;
        // The file's encoding as the user would choose it; a UTF-8 file says so by its mark.
        ASSERT_EQ(importFile(*copy, path("r.txt"), c.format, Encoding::Gbk, &why), 3) << why.toStdString();
        for (long long r = 1; r <= 3; ++r) {
            // Imported rows count as new and modified, so a save would insert them.
            EXPECT_EQ(copy->rowStatus(r), RowStatus::NewModified);
            for (const char* col : {"gz", "c_2", "ms", "tc"})
                EXPECT_EQ(copy->item(r, col), g.item(r, col)) << col << " of row " << r;
        }
        EXPECT_EQ(copy->item(1, "xz").toInt(), 0);  // not in the file: the initial value
    }
}

// A decimal is written in plain digits with its column's places, as the database holds it (a value
// another program stored with more places rounded at them); any other number in the shortest form
// that reads back.
TEST_F(TransferTest, ADecimalIsWrittenWithItsPlacesAndOtherNumbersShortest) {
    ASSERT_TRUE(t.runNative(QStringLiteral("create table nums (id int, d6 numeric(12,6), d2 numeric(12,2), d0 numeric(12,0), r real)")));
    ASSERT_TRUE(t.runNative(QStringLiteral("insert into nums values (1, 0.000001, -12.5, 3, 0.000001), "
                                           "(2, -0.0000001, 0.125, -2.5, 12.5), (3, 123456789012.5, 1e30, null, 1e20)")));
    g.setDefinition(define(R"j({"select": "SELECT d6, d2, d0, r FROM nums order by id",
      "columns": [{"name": "d6", "type": "decimal(6)", "x": 1, "width": 100}, {"name": "d2", "type": "decimal(2)", "x": 2, "width": 100},
                  {"name": "d0", "type": "decimal(0)", "x": 3, "width": 100}, {"name": "r", "type": "real", "x": 4, "width": 100}]})j"));
    ASSERT_EQ(g.retrieve(), 3);
    ASSERT_EQ(exportFile(g, path("n.txt"), FileFormat::Text, Encoding::Utf8), 1);
    // Worked values: -0.0000001 at six places gives 0.000000. The half-way values 0.125 and -2.5
    // go away from zero, to 0.13 and -3. The double nearest 1e30 is written in all its digits. The
    // null d0 is an empty field, and the real column uses the shortest form (1e-06, 1e+20).
    EXPECT_EQ(read(path("n.txt")).toStdString(), "\xEF\xBB\xBF"
                                                 "0.000001\t-12.50\t3\t1e-06\r\n"
                                                 "0.000000\t0.13\t-3\t12.5\r\n"
                                                 "123456789012.500000\t1000000000000000019884624838656.00\t\t1e+20\r\n");
    DataStore copy;
    copy.setDefinition(g.definition());
    QString why;
    ASSERT_EQ(importFile(copy, path("n.txt"), FileFormat::Text, Encoding::Utf8, &why), 3) << why.toStdString();
    for (int c = 1; c <= 4; ++c)
        EXPECT_EQ(copy.item(1, c), g.item(1, c)) << c;
    // Row 2 read back holds the rounded 0.13, not the 0.125 the database had.
    EXPECT_EQ(copy.item(2, 2).toDouble(), 0.13);
}

TEST_F(TransferTest, AHeaderPlacesTheValuesWhateverTheColumnOrder) {
    // Moved on screen: the name first, the counter code last.
    g.modify(QStringLiteral("ms.x=1 gz.x=900"));
    ASSERT_EQ(exportFile(g, path("moved.txt"), FileFormat::TextWithHeaders, Encoding::Gbk), 1);
    EXPECT_TRUE(text::fromGbk(read(path("moved.txt"))).startsWith(QStringLiteral("部柜名\t部\t元/分\t部柜码\r\n")));
    auto copy = empty();
    // The format says no headers, yet all three rows are imported, so the first line is recognized
    // as a header by its titles and is not read as data.
    ASSERT_EQ(importFile(*copy, path("moved.txt"), FileFormat::Text, Encoding::Gbk), 3);
    // xz is hidden and not exported, so each row's last field becomes the initial 0 on import. The
    // expression replaces the trailing number of every expected row with 0.
    EXPECT_EQ(rows(*copy), rows(g).replaceInStrings(QRegularExpression(QStringLiteral("\\|[0-9]+$")), QStringLiteral("|0")));

    // A header may name fewer columns, by title or by name, in any order.
    const struct {
        const char* name;
        std::string content;
        // A positive result is the number of rows added. Any other result is a refusal code, and
        // rowOrMessage then holds text the message must contain.
        int result;
        const char* rowOrMessage;
    } cases[] = {
        {"titles and names", "元/分\tGZ\t部柜名\r\n9\t301\t烟酒\r\n", 1, "301||烟酒|9|0"},
        {"hidden column", "部柜码\txz\r\n302\t7\r\n", 1, "302||||7"},
        {"unknown title", "部柜码\t颜色\t部柜名\r\n303\t红\t烟酒\r\n", ImportUnknownColumn, "标题行的“颜色”不是这个表格的列"},
        {"a column twice", "部柜码\tgz\t部柜名\r\n303\t304\t烟酒\r\n", ImportUnknownColumn, "标题行的“gz”列出现了两次"},
        {"empty title", "部柜码\t\t部柜名\r\n303\t红\t烟酒\r\n", ImportUnknownColumn, "标题行的第 2 个标题是空的"},
        {"line longer than the header", "部柜码\t部柜名\r\n303\t烟酒\t9\r\n", ImportColumnCount, "第 2 行有 3 列，标题行有 2 列"},
        {"header only", "部柜码\t部柜名\r\n", ImportNoRows, "只有标题行，没有数据"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto target = empty();
        QString why;
        EXPECT_EQ(importFile(*target, write("h.txt", text::toGbk(QString::fromStdString(c.content))), FileFormat::Text,
                             Encoding::Gbk, &why),
                  c.result);
        if (c.result > 0)
            EXPECT_EQ(rows(*target), QStringList{QString::fromUtf8(c.rowOrMessage)});
        else {
            EXPECT_TRUE(why.contains(QString::fromUtf8(c.rowOrMessage))) << why.toStdString();
            EXPECT_EQ(target->rowCount(), 0);
        }
    }
}

// With no header, the field count decides the mapping. Five fields map to every column in
// definition order, and four map to the shown columns in screen order. Once every column is shown,
// screen order applies to all five.
TEST_F(TransferTest, AFileWithoutHeaderIsReadByPosition) {
    const struct {
        const char* name;
        const char* modify;  // the grid's layout
        const char* line;
        const char* row;
    } cases[] = {
        {"all columns in their order", "", "301\t3\t烟酒\t9\t4", "301|3|烟酒|9|4"},
        {"the shown columns", "", "301\t3\t烟酒\t9", "301|3|烟酒|9|0"},
        {"shown columns moved", "ms.x=1", "烟酒\t301\t3\t9", "301|3|烟酒|9|0"},
        // Every column shown: the order shown, as a headerless export writes it.
        {"all shown and moved", "xz.visible=1 xz.width=100 xz.x=100", "301\t4\t3\t烟酒\t9", "301|3|烟酒|9|4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto target = empty();
        target->modify(QString::fromLatin1(c.modify));
        QString why;
        ASSERT_EQ(importFile(*target, write("p.txt", text::toGbk(QString::fromUtf8(c.line))), FileFormat::Text,
                             Encoding::Gbk, &why),
                  1)
            << why.toStdString();
        EXPECT_EQ(rows(*target), QStringList{QString::fromUtf8(c.row)});
    }
}

TEST_F(TransferTest, TheEncodingIsTheChosenOneUnlessTheFileMarksUtf8) {
    const QString name = QStringLiteral("只要通知全员");  // its code page 936 bytes are valid UTF-8 as well
    const QByteArray gbk = text::toGbk(QStringLiteral("301\t3\t") + name + QStringLiteral("\t9\r\n"));
    // Because these bytes pass a UTF-8 check, only the chosen encoding or a mark can decide how
    // they are read.
    ASSERT_TRUE(text::isValidUtf8(gbk));
    const QByteArray utf8 = (QStringLiteral("301\t3\t") + name + QStringLiteral("\t9\r\n")).toUtf8();
    const struct {
        const char* what;
        QByteArray bytes;
        Encoding chosen;
        int result;
    } cases[] = {
        {"code page 936", gbk, Encoding::Gbk, 1},
        {"UTF-8 chosen", utf8, Encoding::Utf8, 1},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + utf8, Encoding::Gbk, 1},
        {"code page 936 read as UTF-8", text::toGbk(QStringLiteral("301\t3\t烟酒\t9")), Encoding::Utf8, ImportUnreadable},
        {"not code page 936", QByteArray("301\t3\t\x81 \t9\r\n"), Encoding::Gbk, ImportUnreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto target = empty();
        QString why;
        // Each case imports a single line, so success means exactly one row.
        ASSERT_EQ(importFile(*target, write("enc.txt", c.bytes), FileFormat::Text, c.chosen, &why), c.result);
        if (c.result == 1)
            EXPECT_EQ(target->item(1, "ms").toString(), name);
        else
            EXPECT_FALSE(why.isEmpty());
    }
}

TEST_F(TransferTest, BadFilesLeaveTheGridUnchanged) {
    const QStringList before = rows(g);
    const struct {
        const char* name;
        QByteArray bytes;
        int code;
    } cases[] = {
        {"empty", QByteArray(), ImportNoRows},
        {"blank lines", QByteArray("\r\n\r\n"), ImportNoRows},
        {"header only", text::toGbk(u"部柜码\t部\t部柜名\t元/分\r\n"), ImportNoRows},
        {"too few fields", QByteArray("301\t3\r\n"), ImportColumnCount},
        {"too many fields", QByteArray("301\t3\tx\t1\t2\t3\r\n"), ImportColumnCount},
        {"not a number", text::toGbk(u"301\t3\t烟酒\t九\r\n"), ImportWrongValue},
        {"bad second line", text::toGbk(u"301\t3\t烟酒\t9\r\n302\t3\t过长的部柜名称一二三四五六七\t9\r\n"), ImportWrongValue},
        {"not text", QByteArray("301\t\0\t\x01", 6), ImportUnreadable},
    };
    for (const auto& c : cases) {
        write("bad.txt", c.bytes);
        QString why;
        EXPECT_EQ(importFile(g, path("bad.txt"), FileFormat::Text, Encoding::Gbk, &why), c.code) << c.name;
        EXPECT_FALSE(why.isEmpty()) << c.name;
        EXPECT_EQ(rows(g), before) << c.name;
        // The three unsaved edits from SetUp stay the only modified rows after every refusal.
        EXPECT_EQ(g.modifiedCount(), 3) << c.name;
    }
    // A file that cannot be opened is refused as unreadable, not as having no rows.
    EXPECT_EQ(importFile(g, path("missing.txt"), FileFormat::Text, Encoding::Gbk), ImportUnreadable);
    DataStore none;
    // A grid without a definition has no columns to fill, whatever the file holds.
    EXPECT_EQ(importFile(none, path("bad.txt"), FileFormat::Text, Encoding::Gbk), ImportNoColumns);

    // A refused file leaves nothing behind: the next import and the save see only its own rows.
    ASSERT_EQ(importFile(g, write("good.txt", text::toGbk(u"301\t3\t烟酒\t9\r\n")), FileFormat::Text, Encoding::Gbk), 1);
    // The good import adds its one row after the three existing ones, with nothing left from the
    // refused files.
    EXPECT_EQ(rows(g), before + QStringList{QStringLiteral("301|3|烟酒|9|0")});
}

TEST_F(TransferTest, AQuoteNeverClosedRefusesTheWholeFileAtItsLine) {
    const QStringList before = rows(g);
    const struct {
        FileFormat format;
        const char16_t* content;
        // This is the line where the unclosed quote opens. Blank lines and the lines inside a
        // closed quote are counted too, as the later cases show.
        int line;
    } cases[] = {
        {FileFormat::Csv, u"301,3,\"开了引号\r\n302,3,烟酒,9\r\n303,3,日化,9\r\n", 1},
        {FileFormat::Csv, u"301,3,烟酒,9\r\n302,3,\"开了引号,9\r\n303,3,日化,9\r\n304,3,百货,9", 2},
        // A closed quote over two lines counts both of them.
        {FileFormat::Csv, u"301,3,\"两\r\n行\",9\r\n302,3,\"开了,9\r\n", 3},
        {FileFormat::CsvWithHeaders, u"部柜码,部,部柜名,元/分\r\n301,3,烟酒,\"9", 2},
        {FileFormat::Text, u"301\t3\t烟酒\t9\r\n\r\n302\t3\t\"开了引号\t9\r\n303\t3\t日化\t9\r\n", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.content).toStdString());
        QString why;
        EXPECT_EQ(importFile(g, write("quote.txt", text::toGbk(QString::fromUtf16(c.content))), c.format, Encoding::Gbk, &why),
                  ImportOpenQuote);
        // The message names the line where the quote began, not the end of the file where it was
        // found unclosed.
        EXPECT_TRUE(why.startsWith(QStringLiteral("第 %1 行开始的引号").arg(c.line))) << why.toStdString();
        EXPECT_EQ(rows(g), before);
        EXPECT_EQ(g.modifiedCount(), 3);
    }
}

TEST_F(TransferTest, AHugeValueIsRefusedWithTheStartOfIt) {
    // Five MiB of one letter, far beyond the 20-byte column, to show that the message quotes only
    // the value's start followed by an ellipsis.
    const QByteArray huge(5 * 1024 * 1024, 'x');
    const struct {
        const char* name;
        QByteArray line;
        const char* why;
    } cases[] = {
        {"text", "301\t3\t" + huge + "\t9\r\n", "第 1 行“部柜名”列的“xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx…”超过 20 个字节"},
        {"number", "301\t3\t\t" + huge + "\r\n", "第 1 行“元/分”列的“xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx…”不是整数"},
        {"quoted, second line", "301\t3\t烟酒\t9\r\n302\t3\t\"" + huge + "\"\t9\r\n", "第 2 行“部柜名”列的“xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx…”超过 20 个字节"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString why;
        EXPECT_EQ(importFile(g, write("huge.txt", c.line), FileFormat::Text, Encoding::Gbk, &why), ImportWrongValue);
        // The whole message is compared, so the column title, the line number and the thirty
        // quoted characters must all match.
        EXPECT_EQ(why, QString::fromUtf8(c.why));
        EXPECT_EQ(g.rowCount(), 3);
    }
}

TEST_F(TransferTest, ExportRefusesToLoseText) {
    g.setItem(3, "ms", QStringLiteral("食品😀"));
    QString why;
    // A character with no GBK form makes the export fail with -2, naming the row, the column and
    // the value.
    EXPECT_EQ(exportFile(g, path("e.txt"), FileFormat::Text, Encoding::Gbk, &why), -2);
    EXPECT_EQ(why, QStringLiteral("第 3 行“部柜名”列的“食品😀”没有 GBK 编码，请选 UTF-8 编码下载"));
    // The refused export leaves no partly written file.
    EXPECT_FALSE(QFile::exists(path("e.txt")));
    EXPECT_EQ(exportFile(g, path("e.txt"), FileFormat::Text, Encoding::Utf8), 1);
    // An unwritable path returns -1, which is different from the encoding refusal, and still fills
    // the message.
    EXPECT_EQ(exportFile(g, path("no/such/folder/e.txt"), FileFormat::Text, Encoding::Utf8, &why), -1);
    EXPECT_FALSE(why.isEmpty());
}

}  // namespace
