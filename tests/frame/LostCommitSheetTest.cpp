// F1 on a sheet when the connection breaks while the commit's answer is awaited: the rows the
// server stored count as saved, the rows it did not store stay to be written, and when nobody
// can tell yet, the rows stay and the next save finds out before it writes anything.
#include "FrameFixture.h"
#include "frame/m_menu.h"
#include "platform/db/Schema.h"
#include "platform/grid/DataStore.h"
#include "shared/OpenSheet.h"
#include "sheet/w_1_hs.h"
#include "support/ServerRelay.h"

#include <QAction>

namespace {

class w_lost_hs : public w_1_hs {
    Q_OBJECT
public:
    explicit w_lost_hs(QWidget* parent = nullptr) : w_1_hs(parent) { dw_1->setDefinition(QStringLiteral("dw_6_yg")); }
};

class LostCommitSheetTest : public RelayFrameFixture {
protected:
    void SetUp() override {
        RelayFrameFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        g().g_yxh = 1;
        g().g_jh = 1;
        sheet::registerSheet<w_lost_hs>(QStringLiteral("w_lost_hs"));
        s_w0 parm;
        parm.q1 = true;
        parm.tbh = 6;
        sheet = qobject_cast<w_lost_hs*>(openSheet(QStringLiteral("w_lost_hs"), parm));
        ASSERT_TRUE(sheet);
    }
    void save() {
        ui->clear();
        frame->menu()->item(QStringLiteral("m_save"))->trigger();
    }
    // A new employee typed into a new row.
    void typeNewRow(int number, const QString& name) {
        frame->menu()->item(QStringLiteral("m_insert"))->trigger();
        ASSERT_TRUE(sheet->i_xb);
        sheet->dw_1->setItem(sheet->i_row, QStringLiteral("yx_"), number);
        sheet->dw_1->setItem(sheet->i_row, QStringLiteral("xm"), name);
    }
    // Staff rows the server holds.
    int stored(const QString& where) {
        return RelayFrameFixture::stored(QStringLiteral("select count(*) into :n from jygtab where ") + where).toInt();
    }
    long long rowOf(int number) {
        return sheet->dw_1->find(QStringLiteral("yx_ = %1").arg(number));
    }

    w_lost_hs* sheet = nullptr;
};

using Commit = testdb::ServerRelay::Commit;

// The server can be reached at once: what it did is found out before anything is said.
TEST_P(LostCommitSheetTest, AnAnswerLostOnTheWayIsFoundOutAtOnce) {
    for (const Commit commit : {Commit::Pass, Commit::HoldBack}) {
        const bool committed = commit == Commit::Pass;
        SCOPED_TRACE(committed ? "committed" : "not committed");
        const int number = committed ? 9101 : 9102;
        typeNewRow(number, QStringLiteral("新人"));
        // The column layout's commit goes first; the rows' is the one cut.
        relay.cutAtCommit(commit, false, 1);
        save();
        ASSERT_TRUE(relay.commitCut());
        EXPECT_EQ(stored(QStringLiteral("yx# = %1").arg(number)), committed ? 1 : 0);
        if (committed) {
            EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('\n').toStdString();
            EXPECT_FALSE(sheet->hasChanges());
        } else {
            ASSERT_EQ(boxes().size(), 1);
            EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral("这次的修改没有存盘"))) << boxes()[0].text.toStdString();
            EXPECT_TRUE(sheet->hasChanges());
            save();
            EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('\n').toStdString();
            EXPECT_FALSE(sheet->hasChanges());
            EXPECT_EQ(stored(QStringLiteral("yx# = %1").arg(number)), 1);
        }
    }
}

// The server cannot be reached after the cut: the save says that nobody knows yet and keeps the
// rows; the user goes on working, and the next F1, with the server back, finds out first. Rows
// the server had stored are not written again, what the user changed since is written, and a row
// it had stored that the user deleted meanwhile is deleted.
TEST_P(LostCommitSheetTest, AnOutcomeNotKnownYetIsFoundOutBeforeTheRowsAreWrittenAgain) {
    for (const Commit commit : {Commit::Pass, Commit::HoldBack}) {
        const bool committed = commit == Commit::Pass;
        SCOPED_TRACE(committed ? "committed" : "not committed");
        const int base = committed ? 9200 : 9300;
        grid::DataStore& dw = *sheet->dw_1;
        typeNewRow(base + 1, QStringLiteral("甲"));
        typeNewRow(base + 2, QStringLiteral("乙"));
        typeNewRow(base + 3, QStringLiteral("丙"));
        const QVariant first = dw.item(1, QStringLiteral("yx_"));
        dw.setItem(1, QStringLiteral("xm"), QStringLiteral("改%1").arg(base));
        relay.cutAtCommit(commit, true, 1);
        save();
        ASSERT_TRUE(relay.commitCut());
        ASSERT_EQ(boxes().size(), 1) << boxTexts().join('\n').toStdString();
        EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral("还不知道这次的修改是否已经存盘"))) << boxes()[0].text.toStdString();
        EXPECT_TRUE(sheet->hasChanges());

        // Meanwhile: 乙 renamed, 丙 deleted, the first employee changed once more.
        dw.setItem(rowOf(base + 2), QStringLiteral("xm"), QStringLiteral("乙二"));
        ASSERT_TRUE(dw.deleteRow(rowOf(base + 3)));
        dw.setItem(1, QStringLiteral("ybz"), QStringLiteral("备注%1").arg(base));

        // Still out of reach: said again, nothing written.
        save();
        ASSERT_EQ(boxes().size(), 1) << boxTexts().join('\n').toStdString();
        EXPECT_TRUE(sheet->hasChanges());

        relay.refuse(false);
        save();
        EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('\n').toStdString();
        EXPECT_FALSE(sheet->hasChanges());
        EXPECT_EQ(dw.deletedCount(), 0);
        EXPECT_EQ(stored(QStringLiteral("yx# = %1 and xm = '甲'").arg(base + 1)), 1);
        EXPECT_EQ(stored(QStringLiteral("yx# = %1 and xm = '乙二'").arg(base + 2)), 1);
        EXPECT_EQ(stored(QStringLiteral("yx# = %1").arg(base + 3)), 0);
        EXPECT_EQ(stored(QStringLiteral("yx# = %1 and xm = '改%2' and ybz = '备注%2'").arg(first.toInt()).arg(base)),
                  1);

        // Nothing left over: the next save writes nothing and says nothing.
        save();
        EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('\n').toStdString();
    }
}

// An SQLite commit is made in the program's own process.
INSTANTIATE_TEST_SUITE_P(Backends, LostCommitSheetTest, ::testing::Values(db::Backend::PostgreSQL), testdb::backendName);

}  // namespace

#include "LostCommitSheetTest.moc"
