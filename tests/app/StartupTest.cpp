#include "app/DeliveredSettings.h"
#include "app/Logon.h"
#include "app/Options.h"
#include "app/Startup.h"
#include "platform/db/Transaction.h"
#include "shared/Connections.h"
#include "shared/Globals.h"
#include "shared/Settings.h"
#include "support/TestDb.h"
#include "support/TestSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

TEST(OptionsTest, CommandLine) {
    const struct {
        QStringList args;
        QString folder, main, second;
        bool error;
    } cases[] = {
        {{}, "", "", "", false},
        {{"--folder", "/d", "--main", "a.db", "--second", "postgresql://u@h/s"}, "/d", "a.db", "postgresql://u@h/s", false},
        {{"-f", "/d", "-m", "a.db"}, "/d", "a.db", "", false},
        {{"stray"}, "", "", "", true},
        {{"--nonsense"}, "", "", "", true},
        {{"--main"}, "", "", "", true},
    };
    for (const auto& c : cases) {
        const Options o = Options::parse(QStringList{"backoffice"} + c.args);
        EXPECT_EQ(!o.error.isEmpty(), c.error) << c.args.join(' ').toStdString();
        if (c.error)
            continue;
        EXPECT_EQ(o.folder, c.folder);
        EXPECT_EQ(o.main, c.main);
        EXPECT_EQ(o.second, c.second);
    }
}

class StartupTest : public ::testing::Test {
protected:
    testsettings::Folder folder;

    void TearDown() override {
        db::sqlca().disconnect();
        db::sqlc2().disconnect();
    }
    static long long count(const QString& sql) {
        QVariant n;
        EXPECT_EQ(db::sqlca().selectValue(sql, {}, n), db::Transaction::Success) << db::sqlca().sqlerrtext.toStdString();
        return n.toLongLong();
    }
};

TEST_F(StartupTest, FirstStartCreatesTheDemoDatabaseAndLaterStartsKeepIt) {
    QString error;
    ASSERT_TRUE(connectServers(Options{}, error)) << error.toStdString();
    EXPECT_EQ(QFileInfo(demoDatabasePath()).dir().path(), QDir(folder.path()).path());
    EXPECT_EQ(count(QStringLiteral("select count(*) from jbrtab where bx# = 20000")), 1);
    EXPECT_EQ(db::sqlc2().target(), db::sqlca().target());
    EXPECT_EQ(serverTarget(kDemoStore), demoDatabasePath());

    ASSERT_NE(db::sqlca().execute(QStringLiteral("delete jygtab where yx# = 1")), db::Transaction::Error);
    db::sqlca().commit();
    const long long staff = count(QStringLiteral("select count(*) from jygtab"));
    db::sqlca().disconnect();
    db::sqlc2().disconnect();

    ASSERT_TRUE(connectServers(Options{}, error)) << error.toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from jygtab")), staff);  // no second load
}

TEST_F(StartupTest, AMissingServerIsNamedAndNothingIsCreated) {
    const QString missing = folder.file(QStringLiteral("nowhere.db"));
    QString error;
    Options o;
    o.main = missing;
    EXPECT_FALSE(connectServers(o, error));
    EXPECT_TRUE(error.contains(QStringLiteral("nowhere.db"))) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(missing));

    error.clear();
    o.main.clear();
    o.second = missing;
    EXPECT_FALSE(connectServers(o, error));
    EXPECT_TRUE(error.contains(QStringLiteral("nowhere.db"))) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(missing));
}

// --main naming another program's SQLite file: refused in the program's words, and the file keeps
// every byte; a password given in the address stays off the screen.
TEST_F(StartupTest, AnotherProgramsDatabaseIsRefusedAndLeftAsItWas) {
    const QString others = folder.file(QStringLiteral("others.db"));
    testdb::writeOthersFile(others);
    const QByteArray before = testdb::fileState(others);
    Options o;
    o.main = others;
    QString error;
    EXPECT_FALSE(connectServers(o, error));
    EXPECT_TRUE(error.contains(QStringLiteral("others.db"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("已有别的表，却没有本系统的表"))) << error.toStdString();
    EXPECT_EQ(testdb::fileState(others), before);

    o.main = QStringLiteral("postgresql://clerk@/nodb?host=/nonexistent&port=1&password=s3cret");
    EXPECT_FALSE(connectServers(o, error));
    EXPECT_TRUE(error.contains(QStringLiteral("password=***"))) << error.toStdString();
    EXPECT_FALSE(error.contains(QStringLiteral("s3cret"))) << error.toStdString();
}

TEST_F(StartupTest, DeliveredSettingsAreCopiedOnceAndNeverOverwritten) {
    QString error;
    ASSERT_TRUE(installDeliveredSettings(error)) << error.toStdString();  // the folder has its own
    QFile own(settingsFile());
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(own.readAll()), QString::fromUtf8(testsettings::kPasswordSection));
    own.close();

    ASSERT_TRUE(QFile::remove(settingsFile()));
    ASSERT_TRUE(installDeliveredSettings(error)) << error.toStdString();
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    EXPECT_TRUE(own.readAll().contains("[password]"));
}

// The logon that the README gives works on a first start with the delivered settings, and the
// demo database knows this machine as a station of its own, so its sheets can write.
TEST_F(StartupTest, TheDocumentedDemoLogonWorksOnAStationOfItsOwn) {
    ASSERT_TRUE(QFile::remove(settingsFile()));
    QString error;
    ASSERT_TRUE(connectServers(Options{}, error)) << error.toStdString();
    EXPECT_EQ(logon(QStringLiteral("1"), QStringLiteral("888888"), error), LogonResult::Ok) << error.toStdString();
    EXPECT_EQ(g().g_yxh, 1);
    EXPECT_EQ(g().g_jh, 4);  // the lowest number the demo's stations leave free
    EXPECT_EQ(count(QStringLiteral("select count(*) from jbrtab where bx# = 20004")), 1);
    EXPECT_EQ(logon(QStringLiteral("1"), QStringLiteral("888887"), error), LogonResult::Refused);
    g().reset();

    // A later start registers nothing more.
    const long long stations = count(QStringLiteral("select count(*) from jjwtab"));
    db::sqlca().disconnect();
    db::sqlc2().disconnect();
    ASSERT_TRUE(connectServers(Options{}, error)) << error.toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from jjwtab")), stations);
}

// A database that the program creates (a 0-byte SQLite file, a new PostgreSQL schema) can be
// logged on to with the initial password of the settings; one that has the tables already keeps
// its rows as they are, even when it has none.
class NewDatabaseTest : public ::testing::TestWithParam<db::Backend> {
protected:
    testsettings::Folder folder;
    db::Transaction existing{QStringLiteral("existing")};
    testdb::Fresh fresh{existing};

    void TearDown() override {
        db::sqlca().disconnect();
        db::sqlc2().disconnect();
        g().reset();
        // The fixture drops a schema that the program made through its own connection.
        if (GetParam() == db::Backend::PostgreSQL && !existing.connected() && !fresh.target().isEmpty())
            existing.connect(fresh.target(), false);
    }
    QString newTarget() {
        if (GetParam() == db::Backend::SQLite) {
            const QString file = folder.file(QStringLiteral("new.db"));
            QFile f(file);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            return file;
        }
        // The fixture's schema is never created by the fixture: the program makes it.
        return fresh.prepare(db::Backend::PostgreSQL);
    }
};

TEST_P(NewDatabaseTest, AFirstLogonFindsTheSupervisorHisPostAndTheStore) {
    if (GetParam() == db::Backend::PostgreSQL && testdb::postgresUri().isEmpty())
        GTEST_SKIP() << "BACKOFFICE_TEST_PG names no PostgreSQL server";
    Options o;
    o.main = newTarget();
    QString error;
    ASSERT_TRUE(connectServers(o, error)) << error.toStdString();
    ASSERT_EQ(logon(QStringLiteral("1"), QStringLiteral("888888"), error), LogonResult::Ok) << error.toStdString();
    const Globals& x = g();
    EXPECT_EQ(x.g_szg, 1);
    EXPECT_EQ(x.g_gw, 1);
    for (long word : x.g_q)
        EXPECT_EQ(word, -1);
    EXPECT_EQ(x.g_sn, 1);
    EXPECT_EQ(x.g_s2, 1);
    EXPECT_EQ(x.g_jfm, QStringLiteral("本店"));
    EXPECT_EQ(logon(QStringLiteral("1"), QStringLiteral("1"), error), LogonResult::Refused);

    // The next start finds the rows there and adds none.
    db::sqlca().disconnect();
    db::sqlc2().disconnect();
    ASSERT_TRUE(connectServers(o, error)) << error.toStdString();
    QVariant n;
    db::sqlca().selectValue(QStringLiteral("select count(*) into :n from jygtab"), {}, n);
    EXPECT_EQ(n.toInt(), 1);
}

TEST_P(NewDatabaseTest, AnExistingDatabaseIsNeverGivenRows) {
    BACKOFFICE_OPEN_OR_SKIP(fresh, GetParam());  // the schema, and no rows
    Options o;
    o.main = fresh.target();
    QString error;
    ASSERT_TRUE(connectServers(o, error)) << error.toStdString();
    EXPECT_EQ(logon(QStringLiteral("1"), QStringLiteral("888888"), error), LogonResult::Refused);
    QVariant n;
    db::sqlca().selectValue(QStringLiteral("select count(*) into :n from jygtab"), {}, n);
    EXPECT_EQ(n.toInt(), 0);
}

BACKOFFICE_BOTH_BACKENDS(NewDatabaseTest);

}  // namespace
