#include "platform/db/Maintenance.h"
#include "platform/db/Transaction.h"
#include "support/TestDb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>
#include <gtest/gtest.h>

using db::Transaction;

namespace {

class MaintenanceTest : public ::testing::TestWithParam<db::Backend> {
protected:
    Transaction t{QStringLiteral("maintenance")};
    testdb::Fresh fresh{t};
};

TEST_P(MaintenanceTest, RebuildsIndexesInsideTheOpenTransactionAndKeepsTheRows) {
    BACKOFFICE_OPEN_OR_SKIP(fresh, GetParam());
    ASSERT_EQ(t.execute(QStringLiteral("insert into jhltab (bz, bn) values (5, '美元')")), Transaction::Success)
        << t.sqlerrtext.toStdString();
    ASSERT_TRUE(t.inTransaction());

    ASSERT_EQ(db::maintain(t), Transaction::Success) << t.sqlerrtext.toStdString();
    EXPECT_TRUE(t.sqlerrtext.isEmpty());
    ASSERT_EQ(t.commit(), Transaction::Success) << t.sqlerrtext.toStdString();
    QVariant name;
    EXPECT_EQ(t.selectValue(QStringLiteral("select bn into :bn from jhltab where bz = 5"), {}, name), Transaction::Success);
    EXPECT_EQ(name.toString(), QStringLiteral("美元"));

    // Again, with nothing open and (on PostgreSQL) the procedure already there.
    EXPECT_EQ(db::maintain(t), Transaction::Success) << t.sqlerrtext.toStdString();
    if (GetParam() == db::Backend::PostgreSQL) {
        QSqlQuery q(t.database());
        ASSERT_TRUE(q.exec(QStringLiteral("select count(*) from pg_proc p join pg_namespace n on n.oid = p.pronamespace "
                                          "where n.nspname = current_schema() and p.proname = 'dumptran'")));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 1);
    }
}

// The procedure comes with the schema: a login that may not create anything, only run it, does
// the upkeep; one without that right gets the database's reason.
TEST_P(MaintenanceTest, PostgresUpkeepNeedsOnlyTheRightToRunIt) {
    if (GetParam() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "logins and their rights are PostgreSQL's";
    BACKOFFICE_OPEN_OR_SKIP(fresh, GetParam());
    QSqlQuery q(t.database());
    ASSERT_TRUE(q.exec(QStringLiteral("select current_schema()")) && q.next());
    const QString schema = q.value(0).toString();
    const QString role = QStringLiteral("clerk_") + schema;
    const auto plain = [&q](const QString& sql) { ASSERT_TRUE(q.exec(sql)) << sql.toStdString(); };
    plain(QStringLiteral("create role ") + role);
    struct DropRole {
        QSqlQuery& q;
        QString role;
        ~DropRole() {
            q.exec(QStringLiteral("reset role"));
            q.exec(QStringLiteral("drop owned by ") + role);
            q.exec(QStringLiteral("drop role ") + role);
        }
    } dropRole{q, role};
    plain(QStringLiteral("grant usage on schema %1 to %2").arg(schema, role));

    plain(QStringLiteral("set role ") + role);
    EXPECT_EQ(db::maintain(t), Transaction::Error);
    EXPECT_TRUE(t.sqlerrtext.contains(QStringLiteral("dumptran"))) << t.sqlerrtext.toStdString();
    plain(QStringLiteral("reset role"));

    plain(QStringLiteral("grant execute on procedure dumptran() to ") + role);
    plain(QStringLiteral("set role ") + role);
    EXPECT_EQ(db::maintain(t), Transaction::Success) << t.sqlerrtext.toStdString();
    ASSERT_FALSE(q.exec(QStringLiteral("create table upkeep_probe (a int)")));
}

// The store's tables live in "public" of a database of their own, owned by a login that is no
// superuser and found through the default search path. Beside them that schema holds a table of
// another owner, and a schema named like the login (which "$user" finds first) holds a table of
// one of our names. The maintenance does the program's tables of the schema it was made in and
// touches neither; a procedure of an older version is replaced on connecting.
TEST(MaintenancePostgres, KeepsToTheProgramsOwnTablesOfItsOwnSchema) {
    if (testdb::postgresUri().isEmpty())
        GTEST_SKIP() << "BACKOFFICE_TEST_PG names no PostgreSQL server";
    // The stranger's role goes after the database that holds its table.
    const QString stranger = QStringLiteral("stranger_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    testdb::Admin server{QString()};
    ASSERT_TRUE(server.exec(QStringLiteral("create role ") + stranger));
    struct DropStranger {
        testdb::Admin& server;
        QString stranger;
        ~DropStranger() { server.exec(QStringLiteral("drop role if exists ") + stranger); }
    } dropStranger{server, stranger};
    testdb::OwnDatabase store;
    const QString& login = store.login;
    const QUrl url(store.uri());
    Transaction t{QStringLiteral("store")};
    ASSERT_TRUE(t.connect(url.toString())) << t.sqlerrtext.toStdString();
    // What an older version installed: every table of whatever schema its search path finds.
    {
        QSqlQuery q(t.database());
        ASSERT_TRUE(q.exec(QStringLiteral(
            "create or replace procedure dumptran() language plpgsql security definer set search_path from current "
            "as $$ declare t record; begin for t in select tablename from pg_catalog.pg_tables where schemaname = "
            "pg_catalog.current_schema() loop execute pg_catalog.format('reindex table %I.%I', "
            "pg_catalog.current_schema(), t.tablename); end loop; end $$")));
    }
    ASSERT_TRUE(t.connect(url.toString(), false)) << t.sqlerrtext.toStdString();

    testdb::Admin inStore{store.database};
    ASSERT_TRUE(inStore.exec(QStringLiteral("create table public.theirs (a int primary key)")));
    ASSERT_TRUE(inStore.exec(QStringLiteral("alter table public.theirs owner to ") + stranger));
    ASSERT_TRUE(inStore.exec(QStringLiteral("create schema %1 authorization %1").arg(login)));
    ASSERT_TRUE(inStore.exec(QStringLiteral("create table %1.jygtab (a int primary key)").arg(login)));
    ASSERT_TRUE(inStore.exec(QStringLiteral("alter table %1.jygtab owner to %1").arg(login)));
    const auto file = [&inStore](const QString& index) {
        return inStore.value(QStringLiteral("select relfilenode from pg_class where oid = '%1'::regclass").arg(index))
            .toLongLong();
    };
    const long long ours = file(QStringLiteral("public.jygtab_pkey"));
    const long long theirs = file(QStringLiteral("public.theirs_pkey"));
    const long long namesake = file(QStringLiteral("%1.jygtab_pkey").arg(login));

    ASSERT_EQ(db::maintain(t), Transaction::Success) << t.sqlerrtext.toStdString();
    ASSERT_EQ(t.commit(), Transaction::Success) << t.sqlerrtext.toStdString();
    EXPECT_NE(file(QStringLiteral("public.jygtab_pkey")), ours);
    EXPECT_EQ(file(QStringLiteral("public.theirs_pkey")), theirs);
    EXPECT_EQ(file(QStringLiteral("%1.jygtab_pkey").arg(login)), namesake);
    EXPECT_EQ(inStore.value(QStringLiteral("select count(*) from pg_stat_user_tables where schemaname = 'public' "
                                           "and relname = 'jhltab' and last_analyze is not null"))
                  .toInt(),
              1);
}

TEST(Maintenance, ReportsAConnectionThatIsNotThere) {
    Transaction t{QStringLiteral("maintenance-none")};
    EXPECT_EQ(db::maintain(t), Transaction::Error);
    EXPECT_FALSE(t.sqlerrtext.isEmpty());
}

BACKOFFICE_BOTH_BACKENDS(MaintenanceTest);

}  // namespace
