#include "platform/text/Cp936.h"
#include "shared/FrameTitle.h"
#include "shared/Globals.h"

#include <QMainWindow>
#include <gtest/gtest.h>

namespace {

class FrameTitleTest : public ::testing::Test {
protected:
    void SetUp() override {
        g().reset();
        g().g_sn = 3;
        g().g_s2 = 4;
        g().g_jh = 12;
        g().g_g0 = 2;
        g().g_czy = QStringLiteral("张三");
        g().g_yxh = 88;
    }
    void TearDown() override { g().reset(); }
};

TEST_F(FrameTitleTest, TailsCarryTheGlobals) {
    EXPECT_EQ(frameTitleTail(), QStringLiteral("主3从4机12岗2张三"));
    EXPECT_EQ(frameTitleTailWithEmployee(), QStringLiteral("主3从4机12岗2员88"));
    EXPECT_EQ(openingFrameTitle(QStringLiteral("后台")), QStringLiteral("后台        主3从4机12岗2张三"));
}

TEST_F(FrameTitleTest, RebuildKeepsTheFirst62BytesOfTheTitle) {
    const QString oldTail = QStringLiteral("主1从1机0岗2张三");
    struct Case {
        QString head;
        QString kept;  // the head of the rebuilt title
    };
    const QString a54(54, QLatin1Char('a'));
    const QString a60(60, QLatin1Char('a'));
    const QString a70(70, QLatin1Char('a'));
    // 61 ASCII bytes and then a Chinese character: the cut must not take half of it.
    const QString cut = QString(61, QLatin1Char('b')) + QStringLiteral("店铺");
    const Case cases[] = {
        {a54, a54 + QString(8, QLatin1Char(' '))},
        {a60, a60 + QStringLiteral("  ")},
        {a70, a70.left(62)},
        {cut, QString(61, QLatin1Char('b'))},
        // A short head keeps the start of the old tail: the rule as it stands.
        {QStringLiteral("后台"), QStringLiteral("后台        ") + text::left(oldTail, 62 - 12)},
    };
    for (const Case& c : cases) {
        const QString opened = c.head + QString(8, QLatin1Char(' ')) + oldTail;
        const QString rebuilt = rebuiltFrameTitle(opened, frameTitleTail());
        EXPECT_EQ(rebuilt, c.kept + frameTitleTail()) << c.head.toStdString();
        EXPECT_LE(text::byteLength(c.kept), 62);
    }
}

TEST_F(FrameTitleTest, RebuildRewritesTheFrameAndNothingWithoutOne) {
    rebuildFrameTitle();  // no frame: nothing happens
    QMainWindow frame;
    frame.setWindowTitle(QString(54, QLatin1Char('x')) + QString(8, QLatin1Char(' ')) +
                         QStringLiteral("主1从1机0岗2张三"));
    g().w_m_mdi = &frame;
    rebuildFrameTitle(frameTitleTailWithEmployee());
    EXPECT_EQ(frame.windowTitle(),
              QString(54, QLatin1Char('x')) + QString(8, QLatin1Char(' ')) + QStringLiteral("主3从4机12岗2员88"));
    g().w_m_mdi = nullptr;
}

}  // namespace
