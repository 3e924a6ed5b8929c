// The base sheet driven through the frame's menu on the demo database.
#include "FrameFixture.h"
#include "frame/m_menu.h"
#include "platform/db/Schema.h"
#include "platform/grid/DataStore.h"
#include "sheet/w_1_hs.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>

namespace {

// The staff grid as a sheet of its own, with nothing but the base sheet's scripts.
class w_demo_hs : public w_1_hs {
    Q_OBJECT
public:
    explicit w_demo_hs(QWidget* parent = nullptr) : w_1_hs(parent) { dw_1->setDefinition(QStringLiteral("dw_6_yg")); }
};

class SheetInFrameTest : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(t().runScript(db::Schema::demoScript())) << t().sqlerrtext.toStdString();
        g().g_yxh = 1;
        g().g_jh = 1;
    }
    void click(const char* item) {
        QAction* a = frame->menu()->item(QString::fromLatin1(item));
        ASSERT_TRUE(a) << item;
        a->trigger();
    }
    int staffCount() { return value(QStringLiteral("select count(*) from jygtab where yx# > 0")).toInt(); }
};

TEST_P(SheetInFrameTest, RetrievesInsertsSavesDeletesAndClosesFromTheMenuAndEsc) {
    auto* sheet = new w_demo_hs;
    s_w0 parm;
    parm.q1 = true;
    parm.tbh = 6;
    sheet::open(sheet, parm);
    grid::DataStore& dw = *sheet->dw_1;
    const int staff = staffCount();
    ASSERT_GT(staff, 0);
    EXPECT_EQ(dw.rowCount(), staff);

    click("m_insert");
    ASSERT_TRUE(sheet->i_xb);
    EXPECT_EQ(dw.currentRow(), staff + 1);
    dw.setItem(sheet->i_row, QStringLiteral("yx_"), 9001);
    dw.setItem(sheet->i_row, QStringLiteral("xm"), QStringLiteral("试用"));
    click("m_save");
    EXPECT_EQ(value(QStringLiteral("select xm from jygtab where yx# = 9001")).toString(), QStringLiteral("试用"));

    click("m_retrieve");
    EXPECT_EQ(dw.rowCount(), staff + 1);
    const long long row = dw.find(QStringLiteral("yx_ = 9001"));
    ASSERT_GT(row, 0);
    dw.setRow(row);
    dw.selectRow(row, true);
    ui->answer(1);
    click("m_d");
    EXPECT_EQ(dw.rowCount(), staff);
    click("m_save");
    EXPECT_EQ(staffCount(), staff);

    const QVariant first = dw.item(1, QStringLiteral("yx_"));
    const QString name = dw.item(1, QStringLiteral("xm")).toString();
    dw.setItem(1, QStringLiteral("xm"), QStringLiteral("改名"));
    ui->answerWindow(QString());  // the demo holds unread messages for employee 1
    ui->answer(2);                // do not save
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(sheet, &esc);
    EXPECT_EQ(ui->count(ui::ScriptedService::Kind::Window), 1);
    EXPECT_TRUE(frame->mdi_1()->subWindowList().isEmpty());
    EXPECT_EQ(value(QStringLiteral("select xm from jygtab where yx# = :n"), {{"n", first}}).toString(), name);
    EXPECT_EQ(boxTexts(), (QStringList{"删除确认/你真要删除吗？", "确认/数据已有改变，确认是否存盘？"}));
}

BACKOFFICE_BOTH_BACKENDS(SheetInFrameTest);

}  // namespace

#include "SheetInFrameTest.moc"
