#pragma once
#include "platform/db/Transaction.h"
#include "platform/grid/DataStore.h"
#include "platform/grid/Definition.h"
#include "support/TestDb.h"

#include <QSqlQuery>
#include <functional>
#include <gtest/gtest.h>

namespace gridtest {

// A definition given inline; the test fails when it does not load.
inline grid::Definition define(const char* json) {
    QString error;
    grid::Definition d = grid::Definition::fromJson(QByteArray(json), QStringLiteral("fixture.json"), &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    d.name = QStringLiteral("fixture");
    return d;
}

// Departments and counters: a small updatable grid over jmgtab with a display-only computed
// column, a protected column and a hidden one.
inline const char* kDepartments = R"j({
  "select": "SELECT gz, gz/100, ms, tc, xz FROM jmgtab where gz>=100 order by gz",
  "table": "jmgtab",
  "columns": [
    {"name": "gz", "type": "long", "key": true, "update": true, "header": "部柜码", "x": 9, "width": 200, "tab": 10, "initial": 0},
    {"name": "c_2", "db": "gz/100", "type": "long", "header": "部", "x": 218, "width": 100},
    {"name": "ms", "type": "char(20)", "update": true, "header": "部柜名", "x": 327, "width": 400, "tab": 20},
    {"name": "tc", "type": "long", "update": true, "header": "元/分", "x": 736, "width": 200, "tab": 30,
     "protect": "if(ms='锁定',1,0)"},
    {"name": "xz", "type": "long", "update": true, "visible": false, "tab": 40, "initial": 0}
  ]})j";

// Inserts rows the test needs, through the transaction, committed.
inline void exec(db::Transaction& t, const QString& sql, const db::Params& p = {}) {
    const int code = t.execute(sql, p);
    ASSERT_GE(code, 0) << sql.toStdString() << ": " << t.sqlerrtext.toStdString();
    ASSERT_EQ(t.commit(), 0) << t.sqlerrtext.toStdString();
}

inline void addDepartments(db::Transaction& t) {
    exec(t, QStringLiteral("insert into jmgtab (gz, ms, tc, xz) values (101, '食品', 5, 1)"));
    exec(t, QStringLiteral("insert into jmgtab (gz, ms, tc, xz) values (102, '日化', 6, 2)"));
    exec(t, QStringLiteral("insert into jmgtab (gz, ms, tc, xz) values (201, '家电', 7, 3)"));
}

// The departments as stored, "code:name:counter" in the order of their codes, committed.
inline QString departments(db::Transaction& t) {
    QList<db::Row> rows;
    t.selectRows(QStringLiteral("select gz, ms, tc from jmgtab order by gz"), {}, rows);
    t.commit();
    QStringList out;
    for (const db::Row& r : rows)
        out << QStringLiteral("%1:%2:%3").arg(r[0].toString(), r[1].toString(), r[2].isNull() ? QString() : r[2].toString());
    return out.join(QLatin1Char(','));
}

inline QVariant value(db::Transaction& t, const QString& sql) {
    QVariant v;
    t.selectValue(sql, {}, v);
    t.commit();
    return v;
}

// Records the grid's events and answers with queued numbers.
class Recorder : public grid::GridEvents {
public:
    QList<grid::ItemEvent> errors, changes;
    QList<grid::DbError> dbErrors;
    int errorAnswer = 0;
    int changeAnswer = 0;
    std::function<void(grid::DataStore&, const grid::ItemEvent&)> onChange, onError;

    int itemError(grid::DataStore& g, const grid::ItemEvent& e) override {
        errors << e;
        if (onError)
            onError(g, e);
        return errorAnswer;
    }
    int itemChanged(grid::DataStore& g, const grid::ItemEvent& e) override {
        changes << e;
        if (onChange)
            onChange(g, e);
        return changeAnswer;
    }
    int dbError(grid::DataStore&, const grid::DbError& e) override {
        dbErrors << e;
        return 1;
    }
};

}  // namespace gridtest
