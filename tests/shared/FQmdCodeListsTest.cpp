// f_qmd for the code lists of jm0tab: methods and periods (kind 6) and nature codes (kind 8).
#include "platform/db/Transaction.h"
#include "shared/f_qmd.h"
#include "support/ScriptedUi.h"
#include "support/TestDb.h"

#include <gtest/gtest.h>

namespace {

class FQmdCodeListsTest : public ::testing::TestWithParam<db::Backend> {
protected:
    testui::Scripted ui;
    testdb::Fresh fresh{db::sqlca()};

    void SetUp() override { BACKOFFICE_OPEN_OR_SKIP(fresh, GetParam()); }

    void codes(int l, const QList<int>& ds) {
        db::Transaction& t = db::sqlca();
        ASSERT_NE(t.execute(QStringLiteral("delete from jm0tab")), db::Transaction::Error);
        for (int d : ds)
            ASSERT_NE(t.execute(QStringLiteral("insert into jm0tab (l_, d_, m_) values (:l, :d, 'x')"), {{"l", l}, {"d", d}}),
                      db::Transaction::Error)
                << t.sqlerrtext.toStdString();
        t.commit();
    }
};

TEST_P(FQmdCodeListsTest, TheLowestFreeOffsetOfTheView) {
    QList<int> full;
    for (int d = 101; d <= 149; ++d)
        full << d;
    struct Case {
        const char* name;
        int l;  // list kind of the rows
        QList<int> taken;
        int kind;
        long base;
        long span;
        long answer;
    };
    const Case cases[] = {
        {"empty periods", 1, {}, 6, 0, 75, 1},
        {"a gap in the kinds", 1, {1, 2, 4, 5}, 6, 0, 75, 3},
        {"methods after the built-in ones", 1, {151, 152, 153}, 6, 150, 50, 4},
        {"codes outside the view do not count", 1, {150, 201}, 6, 150, 50, 1},
        {"a full view", 1, {151, 152}, 6, 150, 2, 0},
        {"the other list kind does not count", 0, {151}, 6, 150, 50, 1},
        {"deduction kinds", 0, {51, 52, 54}, 8, 1, 0, 3},
        {"the block's own first code is none", 0, {50, 100}, 8, 1, 0, 1},
        {"invoice types full", 0, full, 8, 2, 0, 0},
        {"methods do not count", 1, {1, 2}, 8, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        codes(c.l, c.taken);
        EXPECT_EQ(f_qmd(c.kind, c.base, c.span), c.answer);
    }
}

BACKOFFICE_BOTH_BACKENDS(FQmdCodeListsTest);

}  // namespace
