// f_qmd for post numbers and department-and-counter codes.
#include "platform/db/Transaction.h"
#include "shared/f_qmd.h"
#include "support/ScriptedUi.h"
#include "support/TestDb.h"

#include <gtest/gtest.h>

namespace {

class FQmdCodesTest : public ::testing::TestWithParam<db::Backend> {
protected:
    testui::Scripted ui;
    testdb::Fresh fresh{db::sqlca()};

    void SetUp() override { BACKOFFICE_OPEN_OR_SKIP(fresh, GetParam()); }

    void fill(const QString& table, const QString& sql, const QList<int>& numbers) {
        db::Transaction& t = db::sqlca();
        ASSERT_NE(t.execute(QStringLiteral("delete from ") + table), db::Transaction::Error);
        for (int n : numbers)
            ASSERT_NE(t.execute(sql, {{"n", n}}), db::Transaction::Error) << t.sqlerrtext.toStdString();
        t.commit();
    }
};

TEST_P(FQmdCodesTest, NextPostNumber) {
    struct Case {
        const char* name;
        QList<int> taken;
        long next;
    };
    QList<int> upTo199;
    for (int n = 1; n <= 199; ++n)
        upTo199 << n;
    QList<int> gapAt50 = upTo199;
    gapAt50.removeOne(50);
    QList<int> oneFree = upTo199;
    oneFree.removeOne(1);
    const Case cases[] = {
        {"no posts", {}, 1},
        {"after the highest", {1, 2, 3, 7}, 8},
        {"200 and above do not count", {1, 2, 200, 500}, 3},
        {"199 taken, the gap", gapAt50, 50},
        {"199 taken, only 1 free", oneFree, 1},
        {"every number taken", upTo199, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill(QStringLiteral("jqxtab"), QStringLiteral("insert into jqxtab (q#, qm, st) values (:n, 'x', 0)"), c.taken);
        // Posts of another system share the numbers without taking them.
        ASSERT_NE(db::sqlca().execute(QStringLiteral("insert into jqxtab (q#, qm, st) values (150, 'y', 1)")),
                  db::Transaction::Error);
        db::sqlca().commit();
        EXPECT_EQ(f_qmd(4, 0, 0), c.next);
    }
}

TEST_P(FQmdCodesTest, DepartmentCodeKeepsAFreeCodeAndMovesATakenOne) {
    struct Case {
        const char* name;
        long typed;
        long own;  // the edited row's stored code
        long stored;
    };
    fill(QStringLiteral("jmgtab"), QStringLiteral("insert into jmgtab (gz, ms) values (:n, 'x')"),
         {100, 305, 306, 310, 398, 399, 500});
    const Case cases[] = {
        {"free", 304, 0, 304},
        {"free department", 700, 0, 700},
        {"taken: next free counter", 305, 0, 307},
        {"taken department code", 100, 0, 101},
        {"taken, no counter left above", 399, 0, 399},
        {"taken, the counters above taken", 398, 0, 398},
        {"the row's own code typed back", 305, 305, 305},
        {"taken by another, the row's own code is the next", 305, 306, 306},
        {"taken by another, the row's own code elsewhere", 305, 500, 307},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(f_qmd(15, c.typed, 0, c.own), c.stored);
    }
}

BACKOFFICE_BOTH_BACKENDS(FQmdCodesTest);

}  // namespace
