#include "platform/db/Transaction.h"
#include "support/TestDb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>
#include <gtest/gtest.h>

using db::Transaction;

namespace {

// A database the program did not make: another program's is refused and left as it was; one of
// ours, however old, opens and gains what it lacks.
class ForeignDatabaseTest : public ::testing::TestWithParam<db::Backend> {
protected:
    Transaction t{QStringLiteral("foreign")};
    testdb::Fresh fresh{t};
    QTemporaryDir dir;
    QString othersSchema;
    int asked = 0;

    void TearDown() override {
        if (!othersSchema.isEmpty() && t.connected()) {
            QSqlQuery q(t.database());
            q.exec(QStringLiteral("drop schema %1 cascade").arg(othersSchema));
        }
    }

    Transaction::FirstRows firstRows() {
        return [this](QString&) {
            ++asked;
            return QStringLiteral("insert into jjwtab (\"j#\", \"uig\") values (1, 0);\n");
        };
    }

    // Another program's database with a table, a view and a row: an SQLite file, or a schema beside
    // the fixture's on the PostgreSQL server.
    QString othersDatabase() {
        if (GetParam() == db::Backend::SQLite) {
            const QString file = dir.filePath(QStringLiteral("others.db"));
            testdb::writeOthersFile(file);
            return file;
        }
        EXPECT_TRUE(fresh.open(db::Backend::PostgreSQL));
        othersSchema = QStringLiteral("o_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
        QSqlQuery q(t.database());
        EXPECT_TRUE(q.exec(QStringLiteral("create schema ") + othersSchema));
        for (const QString& sql : testdb::othersStatements())
            EXPECT_TRUE(q.exec(QStringLiteral("set search_path to ") + othersSchema) && q.exec(sql)) << sql.toStdString();
        q.exec(QStringLiteral("reset search_path"));
        QUrl url(testdb::postgresUri());
        QUrlQuery query(url);
        query.addQueryItem(QStringLiteral("schema"), othersSchema);
        url.setQuery(query);
        return url.toString();
    }

    // Everything the other program's database holds: the file's bytes, or the schema's objects.
    QByteArray contents(const QString& target) {
        if (GetParam() == db::Backend::SQLite)
            return testdb::fileState(target);
        QSqlQuery q(t.database());
        EXPECT_TRUE(q.exec(QStringLiteral("select c.relname::text || ':' || c.relkind::text from pg_class c join "
                                          "pg_namespace n on n.oid = c.relnamespace where n.nspname = '%1' union all "
                                          "select p.proname::text from pg_proc p join pg_namespace n on "
                                          "n.oid = p.pronamespace where n.nspname = '%1' order by 1")
                               .arg(othersSchema)))
            << q.lastError().text().toStdString();
        QByteArray out;
        while (q.next())
            out += q.value(0).toString().toUtf8() + ' ';
        return out;
    }
};

TEST_P(ForeignDatabaseTest, AnotherProgramsDatabaseIsRefusedAndLeftAsItWas) {
    if (GetParam() == db::Backend::PostgreSQL && testdb::postgresUri().isEmpty())
        GTEST_SKIP() << "BACKOFFICE_TEST_PG names no PostgreSQL server";
    const QString others = othersDatabase();
    const QByteArray before = contents(others);
    ASSERT_FALSE(before.isEmpty());
    for (const bool create : {false, true}) {
        Transaction program(QStringLiteral("program"));
        EXPECT_FALSE(program.connect(others, create, firstRows()));
        EXPECT_FALSE(program.connected());
        EXPECT_TRUE(program.sqlerrtext.contains(QStringLiteral("已有别的表，却没有本系统的表")))
            << program.sqlerrtext.toStdString();
        EXPECT_EQ(program.execute(QStringLiteral("delete customers where id = 1")), Transaction::Error);
    }
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(contents(others), before);
}

// An older database of ours lacks a table the schema has since gained and holds one of somebody
// else's: it opens, gets the missing table and no first rows.
TEST_P(ForeignDatabaseTest, OurOlderDatabaseOpensAndGainsWhatItLacks) {
    BACKOFFICE_OPEN_OR_SKIP(fresh, GetParam());
    QSqlQuery q(t.database());
    ASSERT_TRUE(q.exec(QStringLiteral("drop table jhltab")));
    ASSERT_TRUE(q.exec(QStringLiteral("create table customers (id int)")));
    q.finish();
    const QString target = fresh.target();
    Transaction program(QStringLiteral("program"));
    ASSERT_TRUE(program.connect(target, false, firstRows())) << program.sqlerrtext.toStdString();
    EXPECT_TRUE(program.hasTable(QStringLiteral("jhltab")));
    EXPECT_EQ(asked, 0);
    QVariant n;
    program.selectValue(QStringLiteral("select count(*) into :n from jjwtab"), {}, n);
    EXPECT_EQ(n.toInt(), 0);
}

BACKOFFICE_BOTH_BACKENDS(ForeignDatabaseTest);

// Without a schema in the address the tables are in "public" of the store's database. A schema
// named like the login, which the server's search path puts first, later gets a table of one of
// our names: no connection reads or writes it in place of ours.
TEST(OurSchemaPostgres, AConnectionKeepsToTheSchemaThatHoldsOurTables) {
    if (testdb::postgresUri().isEmpty())
        GTEST_SKIP() << "BACKOFFICE_TEST_PG names no PostgreSQL server";
    testdb::OwnDatabase store;
    const QString& login = store.login;
    Transaction t{QStringLiteral("store")};
    ASSERT_TRUE(t.connect(store.uri())) << t.sqlerrtext.toStdString();
    testdb::Admin inStore{store.database};
    const int ours = inStore.value(QStringLiteral("select count(*) from public.jjwtab")).toInt();
    const auto namesake = [&] {
        inStore.exec(QStringLiteral("create table %1.jjwtab (\"j#\" int, uig int)").arg(login));
        inStore.exec(QStringLiteral("insert into %1.jjwtab select g, 0 from generate_series(1, 5) g").arg(login));
        inStore.exec(QStringLiteral("alter table %1.jjwtab owner to %1").arg(login));
    };
    const auto count = [](Transaction& on, const char* how) {
        // A statement of its own each time, so that no prepared plan of an earlier one is reused.
        QVariant n;
        EXPECT_EQ(on.selectValue(QStringLiteral("select count(*) into :n from jjwtab where '%1' <> ''").arg(QLatin1String(how)),
                                 {}, n),
                  Transaction::Success)
            << on.sqlerrtext.toStdString();
        return n.toInt();
    };

    inStore.exec(QStringLiteral("create schema %1 authorization %1").arg(login));
    namesake();
    EXPECT_EQ(count(t, "open session"), ours);

    // A new connection cannot tell which of the two is the store's: it is refused, nothing written.
    Transaction again{QStringLiteral("again")};
    EXPECT_FALSE(again.connect(store.uri()));
    EXPECT_TRUE(again.sqlerrtext.contains(QStringLiteral("都有本系统的表"))) << again.sqlerrtext.toStdString();
    EXPECT_TRUE(again.sqlerrtext.contains(login) && again.sqlerrtext.contains(QStringLiteral("public")));
    EXPECT_EQ(inStore.value(QStringLiteral("select count(*) from %1.jjwtab").arg(login)).toInt(), 5);

    // The schema without the table is no rival; the table made again later is not used.
    inStore.exec(QStringLiteral("drop table %1.jjwtab").arg(login));
    ASSERT_TRUE(again.connect(store.uri())) << again.sqlerrtext.toStdString();
    namesake();
    EXPECT_EQ(count(again, "after the namesake"), ours);
    EXPECT_EQ(again.execute(QStringLiteral("insert into jjwtab (\"j#\", uig) values (77, 0)")), Transaction::Success);
    EXPECT_EQ(again.commit(), Transaction::Success);
    EXPECT_EQ(inStore.value(QStringLiteral("select count(*) from public.jjwtab where \"j#\" = 77")).toInt(), 1);
    EXPECT_EQ(inStore.value(QStringLiteral("select count(*) from %1.jjwtab").arg(login)).toInt(), 5);
}

}  // namespace
