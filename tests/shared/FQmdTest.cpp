#include "platform/db/Transaction.h"
#include "shared/f_qmd.h"
#include "support/ScriptedUi.h"
#include "support/TestDb.h"

#include <gtest/gtest.h>

namespace {

class FQmdTest : public ::testing::TestWithParam<db::Backend> {
protected:
    testui::Scripted ui;
    testdb::Fresh fresh{db::sqlca()};

    void SetUp() override { BACKOFFICE_OPEN_OR_SKIP(fresh, GetParam()); }
};

TEST_P(FQmdTest, NextStaffNumber) {
    struct Case {
        const char* name;
        QList<int> taken;
        long next;
    };
    QList<int> full;
    for (int n = 1; n <= 9999; ++n)
        if (n != 4711)
            full << n;
    const Case cases[] = {
        {"no staff", {}, 1},
        {"after the highest", {1, 2, 3, 13}, 14},
        {"numbers outside the range do not count", {-5, 0, 7, 10000}, 8},
        {"the last number taken, 1 free", {5, 9999}, 1},
        {"the last number taken, the lowest gap", {1, 2, 3, 5, 9999}, 4},
        {"only one number left", full, 4711},
    };
    db::Transaction& t = db::sqlca();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(t.execute(QStringLiteral("delete from jygtab")), db::Transaction::Error);
        for (int n : c.taken)
            ASSERT_NE(t.execute(QStringLiteral("insert into jygtab (yx#, xm) values (:n, 'x')"), {{"n", n}}),
                      db::Transaction::Error);
        t.commit();
        EXPECT_EQ(f_qmd(3, 0, 0), c.next);
    }
    // Every number taken: nothing to give.
    t.execute(QStringLiteral("insert into jygtab (yx#, xm) values (4711, 'x')"));
    t.commit();
    EXPECT_EQ(f_qmd(3, 0, 0), 0);
}

TEST_P(FQmdTest, UnknownKindAndLostServerGiveNothing) {
    EXPECT_EQ(f_qmd(99, 0, 0), 0);
    db::sqlca().disconnect();
    EXPECT_EQ(f_qmd(3, 0, 0), 0);
}

BACKOFFICE_BOTH_BACKENDS(FQmdTest);

}  // namespace
