#include "GridFixture.h"

#include "platform/grid/Transfer.h"

#include <QFile>
#include <QTemporaryDir>

using namespace grid;
using gridtest::define;

namespace {

class TransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fresh.open(db::Backend::SQLite));
        gridtest::addDepartments(t);
        g.setTransaction(&t);
        g.setDefinition(define(gridtest::kDepartments));
        ASSERT_EQ(g.retrieve(), 3);
        // Unsaved values are exported too, awkward characters included.
        g.setItem(2, "ms", QStringLiteral("甲\t乙,\"丙\"\n丁"));
        g.setItem(3, "tc", QVariant());
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    void write(const QString& file, const QByteArray& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray read(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    db::Transaction t{QStringLiteral("grid")};
    testdb::Fresh fresh{t};
    QTemporaryDir dir;
    DataStore g;
};

TEST_F(TransferTest, RoundTripKeepsChineseTextInBothEncodings) {
    const struct {
        FileFormat format;
        text::Encoding encoding;
        const char* file;
    } cases[] = {
        {FileFormat::Text, text::Encoding::Gbk, "a.txt"},
        {FileFormat::TextWithHeaders, text::Encoding::Utf8, "b.txt"},
        {FileFormat::Csv, text::Encoding::Utf8, "c.csv"},
        {FileFormat::CsvWithHeaders, text::Encoding::Gbk, "d.csv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_EQ(exportFile(g, path(c.file), c.format, c.encoding), 1);
        const QByteArray bytes = read(path(c.file));
        if (c.encoding == text::Encoding::Gbk)
            EXPECT_TRUE(bytes.contains(text::toGbk(u"食品")));
        else
            EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));

        DataStore copy;
        copy.setDefinition(define(gridtest::kDepartments));
        QString why;
        ASSERT_EQ(importFile(copy, path(c.file), c.format, &why), 3) << why.toStdString();
        for (long long r = 1; r <= 3; ++r) {
            EXPECT_EQ(copy.rowStatus(r), RowStatus::NewModified);
            for (const char* col : {"gz", "c_2", "ms", "tc"})
                EXPECT_EQ(copy.item(r, col), g.item(r, col)) << col << " of row " << r;
        }
        EXPECT_EQ(copy.item(1, "xz").toInt(), 0);  // not in the file: the initial value
    }
}

TEST_F(TransferTest, ImportTakesAllColumnsInColumnOrder) {
    write(path("all.txt"), text::toGbk(u"301\t3\t烟酒\t9\t4\r\n"));
    EXPECT_EQ(importFile(g, path("all.txt"), FileFormat::Text), 1);
    EXPECT_EQ(g.rowCount(), 4);
    EXPECT_EQ(g.item(4, "ms").toString(), QStringLiteral("烟酒"));
    EXPECT_EQ(g.item(4, "xz").toInt(), 4);
}

TEST_F(TransferTest, BadFilesLeaveTheGridUnchanged) {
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
        {"neither UTF-8 nor GBK", QByteArray("301\t3\t\x81 \t9\r\n"), ImportUnreadable},
    };
    for (const auto& c : cases) {
        write(path("bad.txt"), c.bytes);
        QString why;
        EXPECT_EQ(importFile(g, path("bad.txt"), FileFormat::Text, &why), c.code) << c.name;
        EXPECT_FALSE(why.isEmpty()) << c.name;
        EXPECT_EQ(g.rowCount(), 3) << c.name;
        EXPECT_EQ(g.modifiedCount(), 2) << c.name;
    }
    EXPECT_EQ(importFile(g, path("missing.txt"), FileFormat::Text), ImportUnreadable);
    DataStore none;
    EXPECT_EQ(importFile(none, path("bad.txt"), FileFormat::Text), ImportNoColumns);
}

TEST_F(TransferTest, ExportRefusesToLoseText) {
    g.setItem(1, "ms", QStringLiteral("食品😀"));
    EXPECT_EQ(exportFile(g, path("e.txt"), FileFormat::Text, text::Encoding::Gbk), -2);
    EXPECT_FALSE(QFile::exists(path("e.txt")));
    EXPECT_EQ(exportFile(g, path("e.txt"), FileFormat::Text, text::Encoding::Utf8), 1);
    EXPECT_EQ(exportFile(g, path("no/such/folder/e.txt"), FileFormat::Text, text::Encoding::Utf8), -1);
}

}  // namespace
