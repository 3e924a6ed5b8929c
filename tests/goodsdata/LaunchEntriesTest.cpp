// The menu sheet's entries of the goods and supplier sheets: what each asks and the parameter it
// opens its sheet with.
#include "GoodsFixture.h"

#include "goodsdata/GoodsDataWindows.h"
#include "platform/db/Schema.h"
#include "platform/ui/Events.h"
#include "sheet/w_1_hs.h"
#include "shared/Launcher.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// Opens the menu sheet's launch entries inside a real MDI frame and checks, for each one, the
// window request it scripted, the sheet class that opened, its title and the parameter it holds.
// SetUp loads the demo data, makes the frame the MDI main window and registers the goods windows
// after clearing the entries; TearDown clears them again. Each case queues an answer for the
// scripted window request before the launch. requests() reads the scripted service's recorded
// window calls, and opened() reads the last subwindow.
class LaunchEntriesTest : public GoodsFixture {
protected:
    QMainWindow frame;
    // Owned by frame through its Qt parent, and made the central widget in SetUp.
    QMdiArea* area = new QMdiArea(&frame);

    void SetUp() override {
        GoodsFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(t().runScript(db::Schema::demoScript())) << t().sqlerrtext.toStdString();
        // No message notices when the sheets close.
        exec(QStringLiteral("update tzygb set tzb = 1"));
        frame.setCentralWidget(area);
        g().w_m_mdi = &frame;
        g().g_szg = 1;
        // Clearing first means launchCaption finds only the entries registered here, not ones left
        // by an earlier test.
        clearLaunchEntries();
        goodsdata::registerWindows();
    }
    void TearDown() override { clearLaunchEntries(); }

    void launchCaption(const QString& caption) {
        // The first entry with a matching caption is launched; when none matches, a non-fatal
        // failure is recorded and the test goes on, so the checks that follow fail instead.
        for (const LaunchEntry& e : launchEntries())
            if (e.caption == caption)
                return launch(e);
        ADD_FAILURE() << "no entry " << caption.toStdString();
    }
    // The sheet that the last launch opened, null when none.
    w_1_hs* opened() const {
        const auto subs = area->subWindowList();
        // Null also when the last subwindow's widget is not a w_1_hs.
        return subs.isEmpty() ? nullptr : qobject_cast<w_1_hs*>(subs.last()->widget());
    }
    QStringList requests() {
        QStringList out;
        // Only window calls are kept, each as the requested name plus the first tab-separated
        // field of its string parameter, such as "w_m1 d_m1hs%".
        for (const auto& c : ui->calls())
            if (c.kind == ui::ScriptedService::Kind::Window)
                out << c.name + QLatin1Char(' ') + c.parm.stringparm.section(QLatin1Char('\t'), 0, 0);
        return out;
    }
};

TEST_P(LaunchEntriesTest, EachSheetOpensWithWhatItsOpenerWouldPass) {
    const struct {
        const char* caption;
        const char* answer;  // nullptr: nothing is asked
        const char* request;
        const char* sheet;
        const char* title;
        long lsh;
        int b, jt, hsh;
        long hh;
        int tbh;  // as the opening adjusts it
    } cases[] = {
        {"货品资料回收站", nullptr, nullptr, "w_spt0", "货品资料回收站", 0, 0, 0, 0, 0, 25},
        {"货品机身号录入表", "501，1, 1,1087", "w_etrbox a货品机身号录入表", "w_djsh", "货品机身号录入表", 501, 0, 1, 1,
         1087, 26},
        {"货商费用表", "1,东方粮油", "w_m1 d_m1hs%", "w_hskken", "货商费用表", 1, 0, 0, 0, 0, 27},
        {"货商倒扣表", "2,南方食品", "w_m1 d_m1hs%", "w_hsdkb", "货商倒扣表", 2, 0, 0, 0, 0, 28},
        {"货商返利表", "1,东方粮油", "w_m1 d_m1hs%", "w_hsdkb", "货商返利表", 1, 1, 1, 0, 0, 28},
        {"客户提成表", "10001,客户", "w_m1 d_m1kh%", "w_hsdkb", "客户提成表", 10001, 2, 2, 0, 0, 28},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        // Clears what the scripted service recorded, so requests() and the answers belong to this
        // launch alone.
        ui->clear();
        if (c.answer)
            ui->answerWindow(QString::fromUtf8(c.answer));
        launchCaption(QString::fromUtf8(c.caption));
        // The recycle bin entry asks nothing, so it expects an empty list; the others expect
        // exactly one request.
        EXPECT_EQ(requests(), c.request ? QStringList{QString::fromUtf8(c.request)} : QStringList{});
        w_1_hs* sheet = opened();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(ui::className(sheet), QLatin1String(c.sheet));
        EXPECT_EQ(sheet->i_bbm, QString::fromUtf8(c.title));
        const s_w0& p = sheet->i_w0;
        EXPECT_EQ(p.lsh, c.lsh);
        EXPECT_EQ(p.b, c.b);
        EXPECT_EQ(p.jt, c.jt);
        EXPECT_EQ(p.hsh, c.hsh);
        EXPECT_EQ(p.hh, c.hh);
        EXPECT_EQ(p.tbh, c.tbh);
        // Every entry opens its sheet with q1 set.
        EXPECT_TRUE(p.q1);
        // Closing every window keeps opened() from seeing the previous case's sheet.
        area->closeAllSubWindows();
    }
    // The serial numbers of the document line are the ones shown, whatever another sheet's
    // query left behind.
    g().g_nsql = QStringLiteral(" and 1 = 0");
    ui->answerWindow(QStringLiteral("501,1,1,1087"));
    launchCaption(QStringLiteral("货品机身号录入表"));
    ASSERT_TRUE(opened());
    EXPECT_EQ(opened()->dw_1->rowCount(), 3);
}

TEST_P(LaunchEntriesTest, ACancelOpensNothingAndAWrongValueSaysSo) {
    const struct {
        const char* caption;
        const char* answer;
        const char* message;  // nullptr: none
    } cases[] = {
        {"货品机身号录入表", "", nullptr},
        {"货商费用表", "", nullptr},
        {"客户提成表", "", nullptr},
        {"货品机身号录入表", "501,1,1", "“501,1,1”不是单据行：请输入单据号、第二键、单据类别和货号四个整数，以逗号分开。"},
        {"货品机身号录入表", "501,1,x,1087", "“501,1,x,1087”不是单据行：请输入单据号、第二键、单据类别和货号四个整数，以逗号分开。"},
        {"货品机身号录入表", "0,1,1,1087", "“0,1,1,1087”不是单据行：请输入单据号、第二键、单据类别和货号四个整数，以逗号分开。"},
        {"货品机身号录入表", "501,1,1,4242", "没有货号为 4242 的货品。"},
    };
    for (const auto& c : cases) {
        // The trace names both caption and answer, since the serial number entry appears in five
        // cases.
        SCOPED_TRACE(std::string(c.caption) + " " + c.answer);
        ui->clear();
        // An empty answer stands for a cancelled request; the other answers are typed values.
        ui->answerWindow(QString::fromUtf8(c.answer));
        launchCaption(QString::fromUtf8(c.caption));
        // No case may open a sheet, whether the request was cancelled or the value was refused.
        EXPECT_TRUE(area->subWindowList().isEmpty());
        const QStringList said =
            c.message ? QStringList{QStringLiteral("错误信息/") + QString::fromUtf8(c.message)} : QStringList{};
        EXPECT_EQ(boxes(), said);
    }
}

BACKOFFICE_BOTH_BACKENDS(LaunchEntriesTest);

}  // namespace
