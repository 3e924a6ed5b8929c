#include "platform/db/Maintenance.h"
#include "platform/db/Transaction.h"
#include "support/TestDb.h"

#include <QSqlQuery>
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

TEST(Maintenance, ReportsAConnectionThatIsNotThere) {
    Transaction t{QStringLiteral("maintenance-none")};
    EXPECT_EQ(db::maintain(t), Transaction::Error);
    EXPECT_FALSE(t.sqlerrtext.isEmpty());
}

BACKOFFICE_BOTH_BACKENDS(MaintenanceTest);

}  // namespace
