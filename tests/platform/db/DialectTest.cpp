#include "platform/db/Dialect.h"
#include "platform/db/Transaction.h"
#include "support/TestDb.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>
#include <gtest/gtest.h>
#include <memory>

using db::Backend;
using db::translate;

namespace {

const char* const ddl = R"(
create table jygtab (
  "yx#" integer not null,
  "xm" varchar(8),
  "ybm" integer,
  primary key ("yx#")
);
create table jspt0 (
  "sx#" integer not null,
  "tm" varchar(13),
  "na" varchar(50),
  "dl" integer,
  "lsj" numeric(12,2),
  "zjt" date,
  "xgt" timestamp(3),
  "bt" time(0),
  primary key ("sx#")
);
create table jwktab (
  "wk#2" integer not null,
  "mc" varchar(20),
  primary key ("wk#2")
);
)";

const db::Schema& schema() {
    static const db::Schema s = db::Schema::parse(QString::fromUtf8(ddl));
    return s;
}

struct TextCase {
    const char* system;
    const char* sqlite;
    const char* postgres;  // nullptr: the same as for SQLite
};

void expectTranslations(std::initializer_list<TextCase> cases) {
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.system);
        EXPECT_EQ(translate(QString::fromUtf8(c.system), Backend::SQLite, schema()).sql.toStdString(), c.sqlite);
        EXPECT_EQ(translate(QString::fromUtf8(c.system), Backend::PostgreSQL, schema()).sql.toStdString(),
                  c.postgres ? c.postgres : c.sqlite);
    }
}

TEST(Dialect, PortableSqlPassesThroughByteForByte) {
    for (const char* sql : {"SELECT xm, ybm-ybm/10*10, ybm/10 FROM \r\n jygtab where ybm >= 3 order by xm\r\n",
                            "select count(*) from jspt0 , jwktab where dl=jwktab.mc and tm in ('a''b', 'c')",
                            "update jygtab set xm = 'x:y -- z' /* :no */ where ybm between 1 and 2",
                            "select \"yx#\", x::text, 'a:b' from jygtab -- :comment\n"}) {
        SCOPED_TRACE(sql);
        for (Backend b : {Backend::SQLite, Backend::PostgreSQL}) {
            const db::Statement st = translate(QString::fromUtf8(sql), b, schema());
            EXPECT_EQ(st.sql.toStdString(), sql);
            EXPECT_TRUE(st.inputs.isEmpty());
        }
    }
}

TEST(Dialect, QuotesNamesWithHashAndAddsFromToDelete) {
    expectTranslations({
        {"SELECT yx#,xm FROM jygtab where yx#>0", R"(SELECT "yx#",xm FROM jygtab where "yx#">0)", nullptr},
        {"select a.yx#, a.xm from jygtab a where a.YX# = 1", R"(select a."yx#", a.xm from jygtab a where a."yx#" = 1)",
         nullptr},
        {"select wk#2 from jwktab", R"(select "wk#2" from jwktab)", nullptr},
        {"delete jspt0", "delete from jspt0", nullptr},
        {"delete hszsl where hlb =1 and hsl not in ( select gz from jmgtab where gz > 0 )",
         "delete from hszsl where hlb =1 and hsl not in ( select gz from jmgtab where gz > 0 )", nullptr},
        {"delete i_dzbgj where gwn not in ( select q# from jqxtab )",
         R"(delete from i_dzbgj where gwn not in ( select "q#" from jqxtab ))", nullptr},
        {"delete from jspt0 where sx# = 1", R"(delete from jspt0 where "sx#" = 1)", nullptr},
    });
}

TEST(Dialect, HostVariablesBecomeParametersInOrder) {
    const db::Statement st = translate(
        QStringLiteral("select na, tm into :s_na, :ls[2] from jspt0 where sx# = :rec.sx and tm <> ':x' and dl = :arr[3]"),
        Backend::PostgreSQL, schema());
    EXPECT_EQ(st.sql.toStdString(), R"(select na, tm from jspt0 where "sx#" = ? and tm <> ':x' and dl = ?)");
    EXPECT_EQ(st.intos, QStringList({"s_na", "ls[2]"}));
    EXPECT_EQ(st.inputs, QStringList({"rec.sx", "arr[3]"}));
    EXPECT_TRUE(st.isSelect);

    const db::Statement insert =
        translate(QStringLiteral("insert into jygtab (yx#, xm) select :a, xm from jygtab where yx# = :b"), Backend::SQLite,
                  schema());
    EXPECT_EQ(insert.sql.toStdString(), R"(insert into jygtab ("yx#", xm) select ?, xm from jygtab where "yx#" = ?)");
    EXPECT_EQ(insert.inputs, QStringList({"a", "b"}));
    EXPECT_TRUE(insert.intos.isEmpty());
    EXPECT_FALSE(insert.isSelect);
}

TEST(Dialect, RecognisesSelectsAndProcedures) {
    EXPECT_TRUE(translate(QStringLiteral("  ( SELECT 1)"), Backend::SQLite, schema()).isSelect);
    EXPECT_FALSE(translate(QStringLiteral("update jygtab set xm = 'select'"), Backend::SQLite, schema()).isSelect);

    for (Backend b : {Backend::SQLite, Backend::PostgreSQL}) {
        const db::Statement dump = translate(QStringLiteral("execute dumptran"), b, schema());
        EXPECT_TRUE(dump.isProcedure);
        EXPECT_FALSE(dump.isSelect);
        EXPECT_EQ(dump.sql, "select 0");
    }
    const db::Statement pg = translate(QStringLiteral("exec p_fix 1, :x"), Backend::PostgreSQL, schema());
    EXPECT_EQ(pg.sql.toStdString(), "call p_fix(1, ?)");
    EXPECT_EQ(pg.inputs, QStringList{"x"});
    EXPECT_EQ(translate(QStringLiteral("exec p_fix"), Backend::SQLite, schema()).sql.toStdString(), "select p_fix()");
    // Without a name there is nothing to call: the server refuses the text as written.
    EXPECT_EQ(translate(QStringLiteral("execute "), Backend::PostgreSQL, schema()).sql.toStdString(), "execute ");
}

TEST(Dialect, TranslatesFunctions) {
    expectTranslations({
        {"select convert(char(3),wk#2-199) from jwktab",
         R"(select substr(cast("wk#2"-199 as text) || '   ', 1, 3) from jwktab)",
         R"(select rpad(cast("wk#2"-199 as text), 3) from jwktab)"},
        {"select convert(char(4), mc) from jwktab", "select substr(mc || '    ', 1, 4) from jwktab",
         "select rpad(mc, 4) from jwktab"},
        {"select substring(convert(char(8),dl),1,2) from jspt0",
         "select substr(substr(cast(dl as text) || '        ', 1, 8),1,2) from jspt0",
         "select substring(rpad(cast(dl as text), 8) from 1 for 2) from jspt0"},
        {"select substring(dl, 3, 2) from jspt0", "select substr(dl, 3, 2) from jspt0",
         "select substring(cast(dl as text) from 3 for 2) from jspt0"},
        {"select convert(varchar(5), na) from jspt0", "select substr(na, 1, 5) from jspt0",
         "select cast(na as varchar(5)) from jspt0"},
        {"select convert(smallint, ybm/100), convert(int, yx#) from jygtab",
         R"(select cast(ybm/100 as integer), cast("yx#" as integer) from jygtab)",
         R"(select cast(trunc(cast(ybm/100 as numeric)) as smallint), cast("yx#" as integer) from jygtab)"},
        {"select isnull(max(sx#), 0) + 1 from jspt0", R"(select coalesce(max("sx#"), 0) + 1 from jspt0)", nullptr},
        {"update jspt0 set xgt = getdate() where sx# = :n",
         R"(update jspt0 set xgt = strftime('%Y-%m-%d %H:%M:%f','now','localtime') where "sx#" = ?)",
         R"(update jspt0 set xgt = cast(statement_timestamp() as timestamp(3)) where "sx#" = ?)"},
        // Forms that cannot be translated safely are left for the server to refuse.
        {"select convert(datetime, na), isnull(na) from jspt0", "select convert(datetime, na), isnull(na) from jspt0",
         nullptr},
    });
}

TEST(Dialect, PlusJoinsOnlyTexts) {
    expectTranslations({
        {"select na + '/' + tm from jspt0", "select na || '/' || tm from jspt0", nullptr},
        {"select j.na+j.tm nt from jspt0 j", "select j.na||j.tm nt from jspt0 j", nullptr},
        {"select '%' + :x + '%'", "select '%' || ? || '%'", nullptr},
        {"select na + convert(char(2), dl) from jspt0", "select na || substr(cast(dl as text) || '  ', 1, 2) from jspt0",
         "select na || rpad(cast(dl as text), 2) from jspt0"},
        {"select (na + tm) + 'x', isnull(na, '') + tm from jspt0", "select (na || tm) || 'x', coalesce(na, '') || tm from jspt0",
         nullptr},
        {"select dl+0, lsj + dl, :a + :b, :a + 1, na + dl, ybm-ybm/10*10+101 from jspt0, jygtab",
         "select dl+0, lsj + dl, ? + ?, ? + 1, na + dl, ybm-ybm/10*10+101 from jspt0, jygtab", nullptr},
    });
}

TEST(Dialect, ASignNeverFollowsAnOperatorUnspaced) {
    expectTranslations({
        {"select ybm from jygtab where ybm!=-5 and ybm>=-.5e1 or ybm=+3 or (ybm<-2 or ybm>-1)",
         "select ybm from jygtab where ybm!= -5 and ybm>= -.5e1 or ybm= +3 or (ybm< -2 or ybm> -1)", nullptr},
        // A sign after an operand or a bracket, and a list, stay as written.
        {"select ybm-1, -ybm, (-1) from jygtab where ybm in (-5,-3) and ybm != -4",
         "select ybm-1, -ybm, (-1) from jygtab where ybm in (-5,-3) and ybm != -4", nullptr},
    });
}

TEST(Dialect, LikeIgnoresCaseOnPostgres) {
    expectTranslations({
        {"select na from jspt0 where na like '%ab%' and tm NOT LIKE :p",
         "select na from jspt0 where na like '%ab%' and tm NOT LIKE ?",
         "select na from jspt0 where na ilike '%ab%' escape '' and tm NOT ILIKE ? escape ''"},
        {"select na from jspt0 where dl like '12%'", "select na from jspt0 where dl like '12%'",
         "select na from jspt0 where cast(dl as text) ilike '12%' escape ''"},
        // A pattern built of several parts, or with its own escape, is left as written.
        {"select na from jspt0 where na like '%' + :p and tm like 'a!%' escape '!'",
         "select na from jspt0 where na like '%' || ? and tm like 'a!%' escape '!'",
         "select na from jspt0 where na ilike '%' || ? and tm ilike 'a!%' escape '!'"},
    });
}

TEST(Dialect, DateLiteralsTakeTheBackendsForm) {
    expectTranslations({
        {"select 1 from jspt0 where zjt>='20240105' and zjt<'20240106' and zjt !< '20240101'",
         "select 1 from jspt0 where zjt>='2024-01-05' and zjt<'2024-01-06' and zjt >= '2024-01-01'", nullptr},
        {"select 1 from jspt0 where xgt>='20240105 10:30' and xgt<'20240106'",
         "select 1 from jspt0 where xgt>='2024-01-05 10:30:00.000' and xgt<'2024-01-06 00:00:00.000'",
         "select 1 from jspt0 where xgt>=timestamp '2024-01-05 10:30:00.000' and xgt<timestamp '2024-01-06 00:00:00.000'"},
        {"select 1 from jspt0 j where (j.xgt<'20240105 9:05:30' or '2024-01-06' <= j.xgt)",
         "select 1 from jspt0 j where (j.xgt<'2024-01-05 09:05:30.000' or '2024-01-06 00:00:00.000' <= j.xgt)",
         "select 1 from jspt0 j where (j.xgt<timestamp '2024-01-05 09:05:30.000' or timestamp '2024-01-06 00:00:00.000' "
         "<= j.xgt)"},
        {"select 1 from jspt0 where zjt not between '20240101' and '20240131' and zjt in ('20240201', :d)",
         "select 1 from jspt0 where zjt not between '2024-01-01' and '2024-01-31' and zjt in ('2024-02-01', ?)", nullptr},
        // A date compared with a moment keeps the time; written into a date it keeps only the day.
        {"update jspt0 set zjt = '20240105 10:30', bt = '20240105 10:30' where zjt < '20240105 10:30' and bt > '8:00'",
         "update jspt0 set zjt = '2024-01-05', bt = '10:30:00.000' where zjt < '2024-01-05 10:30:00.000' and bt > '08:00:00.000'",
         "update jspt0 set zjt = '2024-01-05', bt = '10:30:00.000' where zjt < timestamp '2024-01-05 10:30:00.000' and bt > "
         "'08:00:00.000'"},
        {"insert into jspt0 (sx#, tm, zjt, xgt) values (1, '20240105', '20240105', '20240105 08:00')",
         R"(insert into jspt0 ("sx#", tm, zjt, xgt) values (1, '20240105', '2024-01-05', '2024-01-05 08:00:00.000'))",
         R"(insert into jspt0 ("sx#", tm, zjt, xgt) values (1, '20240105', '2024-01-05', timestamp '2024-01-05 08:00:00.000'))"},
        {"insert into jspt0 values (2, 't', 'n', 1, 2.5, '20240105', getdate(), '7:15')",
         "insert into jspt0 values (2, 't', 'n', 1, 2.5, '2024-01-05', strftime('%Y-%m-%d %H:%M:%f','now','localtime'), "
         "'07:15:00.000')",
         "insert into jspt0 values (2, 't', 'n', 1, 2.5, '2024-01-05', cast(statement_timestamp() as timestamp(3)), "
         "'07:15:00.000')"},
        // A time keeps its milliseconds, as the program writes times.
        {"select 1 from jspt0 where bt = '8:00:00.250'", "select 1 from jspt0 where bt = '08:00:00.250'", nullptr},
        // Every row of a VALUES list, not only the first.
        {"insert into jspt0 (sx#, zjt, xgt) values (1, '20240105', '20240105 08:00'),(2, getdate(), '20240106') , "
         "(3, '20240107', null)",
         R"(insert into jspt0 ("sx#", zjt, xgt) values (1, '2024-01-05', '2024-01-05 08:00:00.000'),(2, )"
         R"(date('now','localtime'), '2024-01-06 00:00:00.000') , (3, '2024-01-07', null))",
         R"(insert into jspt0 ("sx#", zjt, xgt) values (1, '2024-01-05', timestamp '2024-01-05 08:00:00.000'),(2, )"
         R"(cast(statement_timestamp() as date), timestamp '2024-01-06 00:00:00.000') , (3, '2024-01-07', null))"},
        {"update jspt0 set zjt = getdate()", "update jspt0 set zjt = date('now','localtime')",
         "update jspt0 set zjt = cast(statement_timestamp() as date)"},
        // Not dates, or not compared with a date column: unchanged.
        {"select 1 from jspt0 where tm = '20240105' and zjt = '20241345' and zjt = '2024010' and xgt = '20240105 25:00'",
         "select 1 from jspt0 where tm = '20240105' and zjt = '20241345' and zjt = '2024010' and xgt = '20240105 25:00'",
         nullptr},
    });
}

TEST(Dialect, MalformedTextNeverBreaksTheTranslation) {
    const QString deep = QString(5000, '(') + "select 1" + QString(5000, ')');
    for (const QString& sql : {QString(), QStringLiteral("((("), QStringLiteral(")))"), QStringLiteral("select 'open"),
                               QStringLiteral("select \"open"), QStringLiteral("select 1 /* open"), QStringLiteral(": :: ."),
                               QStringLiteral("select convert("), QStringLiteral("select isnull(a,"), QStringLiteral("delete"),
                               QStringLiteral("select 1 + + * / from"), QStringLiteral("select t. from t"),
                               QStringLiteral("select into : from"), QStringLiteral("insert into t ( values ("), deep}) {
        SCOPED_TRACE(sql.left(40).toStdString());
        for (Backend b : {Backend::SQLite, Backend::PostgreSQL})
            EXPECT_EQ(translate(sql, b, schema()).sql, sql);
    }
    const db::Statement st = translate(QStringLiteral("select isnull(:a, 'x'"), Backend::SQLite, schema());
    EXPECT_EQ(st.sql, "select coalesce(?, 'x'");
    EXPECT_EQ(st.inputs, QStringList{"a"});
}

// A date or time column compared with a host variable becomes a condition that names the value
// more than once; anything else compared stays as written.
TEST(Dialect, AMomentComparedWithAHostVariableNamesItInPlace) {
    for (Backend b : {Backend::SQLite, Backend::PostgreSQL}) {
        SCOPED_TRACE(b == Backend::SQLite ? "SQLite" : "PostgreSQL");
        const db::Statement st =
            translate(QStringLiteral("update jspt0 set xgt = :x, na = :n where sx# = :k and (xgt = :t or :u = jspt0.xgt)"), b,
                      schema());
        EXPECT_TRUE(st.sql.startsWith(QStringLiteral("update jspt0 set xgt = ?, na = ? where \"sx#\" = ? and (")));
        EXPECT_FALSE(st.sql.contains(QStringLiteral("xgt = ?)")));
        const auto k = st.inputs.indexOf(QStringLiteral("k"));
        ASSERT_EQ(st.inputs.mid(0, k + 1), QStringList({"x", "n", "k"}));
        const QStringList rest = st.inputs.mid(k + 1);
        const auto u = rest.indexOf(QStringLiteral("u"));
        ASSERT_GT(u, 1);
        EXPECT_EQ(rest.mid(0, u), QStringList(u, QStringLiteral("t")));
        EXPECT_EQ(rest.mid(u), QStringList(rest.size() - u, QStringLiteral("u")));
        EXPECT_EQ(st.sql.count(QLatin1Char('?')), st.inputs.size());
    }
    expectTranslations({
        {"select 1 from jspt0 where lsj = :p and xgt + 1 = :t and zjt = '20240105' and xgt = xgt",
         "select 1 from jspt0 where lsj = ? and xgt + 1 = ? and zjt = '2024-01-05' and xgt = xgt", nullptr},
        // A column of a table the statement does not name is not known to be a moment.
        {"select 1 from jygtab where xgt = :t", "select 1 from jygtab where xgt = ?", nullptr},
        {"select 1 from jspt0 where zjt = :d",
         "select 1 from jspt0 where (zjt >= substr(?, 1, 10) and zjt < date(substr(?, 1, 10), '+1 day') and "
         "date(substr(zjt, 1, instr(zjt || '.', '.') + 3)) = date(substr(?, 1, instr(? || '.', '.') + 3)))",
         "select 1 from jspt0 where zjt = ?"},
    });
}

// The translated statements run on a real database and give the results the system's SQL means.
class DialectRun : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        connection_ = QStringLiteral("dialect-") + QUuid::createUuid().toString(QUuid::Id128);
        if (GetParam() == Backend::SQLite) {
            dir_ = std::make_unique<QTemporaryDir>();
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
            db.setDatabaseName(dir_->filePath(QStringLiteral("dialect.db")));
            ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        } else {
            const QString uri = testdb::postgresUri();
            if (uri.isEmpty())
                GTEST_SKIP() << "BACKOFFICE_TEST_PG names no PostgreSQL server";
            const QUrl url(uri);
            const QUrlQuery query(url);
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection_);
            db.setDatabaseName(url.path().mid(1));
            db.setUserName(url.userName());
            db.setHostName(url.host().isEmpty() ? query.queryItemValue(QStringLiteral("host")) : url.host());
            const int port = url.port(query.queryItemValue(QStringLiteral("port")).toInt());
            if (port > 0)
                db.setPort(port);
            ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
            pgSchema_ = QStringLiteral("dialect_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
            plain(QStringLiteral("set client_min_messages to warning"));
            plain(QStringLiteral("create schema ") + pgSchema_);
            plain(QStringLiteral("set search_path to ") + pgSchema_);
        }
        for (const QString& create : QString::fromUtf8(ddl).split(';'))
            if (!create.trimmed().isEmpty())
                plain(create);
        ASSERT_EQ(exec("insert into jspt0 (sx#, tm, na, dl, lsj, zjt, xgt, bt) "
                       "values (1, '123', 'Apple', 12345678, 12.70, '20240105', '20240105 10:30', '8:15')"),
                  1);
        ASSERT_EQ(exec("insert into jygtab values (7, null, 123)"), 1);
        ASSERT_EQ(exec("insert into jwktab values (201, 'x')"), 1);
    }

    void TearDown() override {
        {
            QSqlDatabase db = QSqlDatabase::database(connection_, false);
            if (db.isOpen() && !pgSchema_.isEmpty())
                QSqlQuery(db).exec(QStringLiteral("drop schema ") + pgSchema_ + QStringLiteral(" cascade"));
            db.close();
        }
        QSqlDatabase::removeDatabase(connection_);
    }

    void plain(const QString& sql) {
        QSqlQuery q(QSqlDatabase::database(connection_));
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    }

    // Runs a statement of the system's SQL; returns the rows affected, -1 on failure.
    int exec(const char* systemSql, const QVariantMap& params = {}) {
        QSqlQuery q(QSqlDatabase::database(connection_));
        return run(q, systemSql, params) ? q.numRowsAffected() : -1;
    }

    QVariant value(const char* systemSql, const QVariantMap& params = {}) {
        QSqlQuery q(QSqlDatabase::database(connection_));
        if (!run(q, systemSql, params) || !q.next())
            return QStringLiteral("<no row>");
        return q.value(0);
    }

    bool run(QSqlQuery& q, const char* systemSql, const QVariantMap& params) {
        const db::Statement st = translate(QString::fromUtf8(systemSql), GetParam(), schema());
        if (!q.prepare(st.sql)) {
            ADD_FAILURE() << st.sql.toStdString() << ": " << q.lastError().text().toStdString();
            return false;
        }
        for (const QString& name : st.inputs)
            q.addBindValue(params.value(name));
        if (!q.exec()) {
            ADD_FAILURE() << st.sql.toStdString() << ": " << q.lastError().text().toStdString();
            return false;
        }
        return true;
    }

    std::unique_ptr<QTemporaryDir> dir_;
    QString connection_;
    QString pgSchema_;
};

TEST_P(DialectRun, ConvertPadsCutsAndTruncates) {
    EXPECT_EQ(value("select convert(char(5), dl/1000000) from jspt0"), "12   ");
    EXPECT_EQ(value("select convert(char(3), dl) from jspt0"), "123");
    EXPECT_EQ(value("select convert(char(3),wk#2-199) + '|' from jwktab"), "2  |");
    EXPECT_EQ(value("select substring(convert(char(8),dl),5,2) from jspt0"), "56");
    EXPECT_EQ(value("select convert(varchar(3), na) from jspt0"), "App");
    EXPECT_EQ(value("select convert(int, lsj) from jspt0").toInt(), 12);
    EXPECT_EQ(value("select convert(smallint, :t) from jspt0", {{"t", " 42 "}}).toInt(), 42);
    EXPECT_TRUE(value("select convert(char(3), xm) from jygtab").isNull());
}

TEST_P(DialectRun, IsnullPlusAndIntegerDivision) {
    EXPECT_EQ(value("select isnull(xm, 'none') from jygtab"), "none");
    EXPECT_EQ(value("select isnull(max(sx#), 0) + 1 from jspt0").toInt(), 2);
    EXPECT_EQ(value("select na + '-' + tm + :s from jspt0", {{"s", "!"}}), "Apple-123!");
    EXPECT_EQ(value("select dl + 1 from jspt0").toInt(), 12345679);
    EXPECT_EQ(value("select ybm-ybm/10*10 from jygtab").toInt(), 3);
    EXPECT_EQ(value("select ybm/10 from jygtab").toInt(), 12);
    EXPECT_EQ(value("select yx# from jygtab where yx# = :k", {{"k", 7}}).toInt(), 7);
}

TEST_P(DialectRun, LikeIgnoresCase) {
    EXPECT_EQ(value("select count(*) from jspt0 where na like 'app%'").toInt(), 1);
    EXPECT_EQ(value("select count(*) from jspt0 where na not like '%PL%'").toInt(), 0);
    EXPECT_EQ(value("select count(*) from jspt0 where dl like '1234%'").toInt(), 1);
    // A backslash is a plain character in a pattern, as on the original server.
    EXPECT_EQ(value("select count(*) from jspt0 where na + '\\x' like :p", {{"p", "%e\\x"}}).toInt(), 1);
}

TEST_P(DialectRun, DateLiteralsCompareAndStoreLikeBoundValues) {
    EXPECT_EQ(value("select count(*) from jspt0 where zjt = '20240105'").toInt(), 1);
    EXPECT_EQ(value("select count(*) from jspt0 where xgt >= '20240105 10:30' and xgt < '20240106'").toInt(), 1);
    EXPECT_EQ(value("select count(*) from jspt0 where xgt >= '20240105 10:31' or xgt < '20240105'").toInt(), 0);
    EXPECT_EQ(value("select count(*) from jspt0 where xgt = '20240105 10:30'").toInt(), 1);
    EXPECT_EQ(value("select count(*) from jspt0 where zjt between '20240101' and '20240131' and bt = '8:15'").toInt(), 1);
    EXPECT_EQ(value("select count(*) from jspt0 where zjt in ('20240104', '20240105')").toInt(), 1);
    // Written by a literal and found again by a bound value in the backend's storage form.
    const QVariant moment = GetParam() == Backend::SQLite ? QVariant(QStringLiteral("2024-01-05 10:30:00.000"))
                                                          : QVariant(QDateTime(QDate(2024, 1, 5), QTime(10, 30)));
    const QVariant day = GetParam() == Backend::SQLite ? QVariant(QStringLiteral("2024-01-05")) : QVariant(QDate(2024, 1, 5));
    EXPECT_EQ(value("select count(*) from jspt0 where xgt = :t and zjt = :d", {{"t", moment}, {"d", day}}).toInt(), 1);
    EXPECT_EQ(exec("update jspt0 set zjt = '20240107 23:00' where sx# = 1"), 1);
    EXPECT_EQ(db::toDate(value("select zjt from jspt0")), QDate(2024, 1, 7));
}

TEST_P(DialectRun, EveryRowOfAValuesListIsFoundByItsMoment) {
    ASSERT_EQ(exec("insert into jspt0 (sx#, zjt, xgt) values (2, '20240201', '20240201 9:00'), (3, '20240201', "
                   "'20240201 9:00'), (4, '20240202', '20240201 9:00')"),
              3);
    EXPECT_EQ(value("select count(*) from jspt0 where xgt = '20240201 9:00'").toInt(), 3);
    EXPECT_EQ(value("select count(*) from jspt0 where zjt = '20240201'").toInt(), 2);
}

TEST_P(DialectRun, GetdateIsTheCurrentTimeInTimestampForm) {
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
    ASSERT_EQ(exec("insert into jspt0 (sx#, xgt, zjt) values (2, getdate(), getdate())"), 1);
    const QDateTime stored = db::toDateTime(value("select xgt from jspt0 where sx# = 2"));
    EXPECT_GE(stored, before);
    EXPECT_LE(stored, QDateTime::currentDateTime().addSecs(2));
    EXPECT_EQ(db::toDate(value("select zjt from jspt0 where sx# = 2")), QDate::currentDate());
    EXPECT_EQ(value("select count(*) from jspt0 where xgt <= getdate()").toInt(), 2);
    EXPECT_EQ(value("select count(*) from jspt0 where xgt < '20240106' and getdate() > '20240106'").toInt(), 1);
}

TEST_P(DialectRun, DeleteWithoutFromSelectIntoAndProcedure) {
    QSqlQuery q(QSqlDatabase::database(connection_));
    ASSERT_TRUE(run(q, "select na, tm into :a, :b from jspt0 where sx# = :k", {{"k", 1}}));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1), "123");
    QSqlQuery dump(QSqlDatabase::database(connection_));
    EXPECT_TRUE(run(dump, "execute dumptran", {}));
    EXPECT_EQ(exec("delete jspt0 where sx# = :k", {{"k", 1}}), 1);
    EXPECT_EQ(exec("delete jygtab"), 1);
}

TEST_P(DialectRun, NegatedNegativeNumbersCompare) {
    EXPECT_EQ(value("select count(*) from jygtab where ybm!=-5").toInt(), 1);
    EXPECT_EQ(value("select count(*) from jygtab where ybm!=-.5e1 and ybm>=-123 and ybm<=+123").toInt(), 1);
    EXPECT_EQ(value("select count(*) from jygtab where ybm!=123").toInt(), 0);
}

// Another program may hold a moment in any form the database keeps: a host variable finds every
// row that the program reads as that moment, and none that it reads as another.
TEST_P(DialectRun, AHostVariableFindsAMomentInWhateverFormItIsHeld) {
    const bool pg = GetParam() == Backend::PostgreSQL;
    if (pg)
        plain(QStringLiteral("alter table jspt0 alter column xgt type timestamp(6), alter column bt type time(6)"));
    const struct {
        int id;
        const char* sqlite;    // xgt as another program wrote it
        const char* postgres;
    } rows[] = {
        {2, "2024-08-01 00:00:00", "2024-08-01 00:00:00"},
        {3, "2030-02-01", "2030-02-01"},
        {4, "2030-03-01T08:00:00", "2030-03-01 08:00:00.000499"},
        {5, "2030-03-01 08:00:00.123456", "2030-03-01 08:00:00.1225"},
        {6, "2030-03-01 08:00:00.1239", "2030-03-01 08:00:00.123499"},
        {7, "2030-03-01 23:59:59.9996", "2030-03-01 23:59:59.999499"},
        {8, "2030-03-02 00:00:00.000", "2030-03-01 23:59:59.9995"},
        {9, "2030-03-01 08:00:00.124", "2030-03-01 08:00:00.1235"},
    };
    for (const auto& r : rows)
        plain(QStringLiteral("insert into jspt0 (\"sx#\", xgt) values (%1, '%2')").arg(r.id).arg(QLatin1String(pg ? r.postgres : r.sqlite)));
    const struct {
        const char* moment;
        const char* found;
    } cases[] = {
        {"2024-08-01 00:00:00.000", "2"},
        {"2030-02-01 00:00:00.000", "3"},
        {"2030-03-01 08:00:00.000", "4"},
        {"2030-03-01 08:00:00.123", "5,6"},
        {"2030-03-01 08:00:00.124", "9"},
        {"2030-03-01 08:00:00.122", ""},
        {"2030-03-01 23:59:59.999", "7"},
        {"2030-03-02 00:00:00.000", "8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moment);
        const QVariant t = db::Transaction::toDb(
            QDateTime::fromString(QString::fromLatin1(c.moment), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
        for (const char* sql : {"select sx# from jspt0 where xgt = :t order by sx#", "select sx# from jspt0 where :t = xgt order by sx#"}) {
            QSqlQuery q(QSqlDatabase::database(connection_));
            ASSERT_TRUE(run(q, sql, {{"t", t}}));
            QStringList found;
            while (q.next())
                found << q.value(0).toString();
            EXPECT_EQ(found.join(QLatin1Char(',')).toStdString(), c.found);
        }
    }
    // A day and a time of day too, and a write finds them as a read does.
    plain(pg ? QStringLiteral("update jspt0 set zjt = '2030-02-01', bt = '08:15:00.000300' where \"sx#\" = 3")
             : QStringLiteral("update jspt0 set zjt = '2030-02-01 00:00:00', bt = '08:15' where \"sx#\" = 3"));
    EXPECT_EQ(exec("update jspt0 set na = 'x' where zjt = :d and bt = :b",
                   {{"d", db::Transaction::toDb(QDate(2030, 2, 1))}, {"b", db::Transaction::toDb(QTime(8, 15))}}),
              1);
    EXPECT_EQ(value("select sx# from jspt0 where na = 'x'").toInt(), 3);
}

BACKOFFICE_BOTH_BACKENDS(DialectRun);

}  // namespace
