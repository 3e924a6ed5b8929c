/*
 * Checks what opening a sheet does with used-up promotions in xltjb. One message listing them all
 * is written to tzygb for each recipient, and the used-up rows are deleted, either both or
 * neither. SetUp adds staff that do and do not qualify as recipients, promotion inserts a row, and
 * promotions and messages read the tables back in a fixed order. The cases cover normal sending,
 * nothing to send, a refused insert and a very long message.
 */
#include "sheet/SheetFixture.h"


namespace {

class PromotionAlarmTest : public SheetFixture {
protected:
    void SetUp() override {
        SheetFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The tests expect this value back as fd0 on every message.
        g().g_sn = 4;
        // Recipients are the staff 1 to 9999 except the front-end post 7 and staff without a post.
        staff(1, QStringLiteral("甲"), 1);
        staff(5, QStringLiteral("乙"), 3);
        staff(2, QStringLiteral("收银"), 7);
        // Staff 10000 lies outside 1 to 9999, and staff 3 is inserted without a post, so neither
        // gets a message.
        staff(10000, QStringLiteral("远"), 1);
        exec(QStringLiteral("insert into jygtab (yx#, xm) values (3, '无岗')"));
    }
    void promotion(int xx, int fd, int up1, double xs1, double bs1) {
        exec(QStringLiteral("insert into xltjb (xx#, fd, up1, xs1, bs1) values (:xx, :fd, :up1, :xs1, :bs1)"),
             {{"xx", xx}, {"fd", fd}, {"up1", up1}, {"xs1", xs1}, {"bs1", bs1}});
    }
    QStringList promotions() {
        QList<db::Row> rows;
        t().selectRows(QStringLiteral("select xx#, fd from xltjb order by xx#"), {}, rows);
        // Ends the read with a commit, so no transaction is left open on t().
        t().commit();
        QStringList out;
        for (const db::Row& r : rows)
            out << r.value(0).toString() + QLatin1Char('/') + r.value(1).toString();
        return out;
    }
    QList<db::Row> messages() {
        QList<db::Row> rows;
        t().selectRows(QStringLiteral("select tzy, tzb, tzt, tz, fxr, fd0 from tzygb order by tzy"), {}, rows);
        t().commit();
        return rows;
    }
};

TEST_P(PromotionAlarmTest, UsedUpPromotionsAreAnnouncedOnceAndRemoved) {
    // Kind 1 with xs1 of 0 or -2 and kind 2 with bs1 of 0 count as used up, while bs1 of 4 does
    // not. They are inserted out of order to show the message lists them sorted by xx#.
    promotion(2002, 5, 2, 7, 0);
    promotion(1001, 3, 1, 0, 5);
    promotion(1500, 2, 1, -2, 0);
    promotion(3003, 1, 2, 0, 4);  // kind 2 counts bs1
    promotion(4004, 1, 3, 0, 0);  // other kinds never run out here
    openSheet();

    const QString text = QStringLiteral(
        "限量促销结束自动短信报警\r\n"
        "货号1001,分店3,已无促销限量,请做相应的工作。\r\n"
        "货号1500,分店2,已无促销限量,请做相应的工作。\r\n"
        "货号2002,分店5,已无促销限量,请做相应的工作。\r\n");
    const QList<db::Row> sent = messages();
    // Two recipients: staff 1 and 5, since staff 2 has post 7.
    ASSERT_EQ(sent.size(), 2);
    for (int i = 0; i < 2; ++i) {
        // tzy matches the recipients' staff numbers, 1 then 5 in the order messages() reads them.
        EXPECT_EQ(sent[i].value(0).toInt(), i == 0 ? 1 : 5);
        EXPECT_EQ(sent[i].value(1).toInt(), 0);
        EXPECT_EQ(sent[i].value(3).toString(), text);
        EXPECT_EQ(sent[i].value(4).toInt(), 5);
        EXPECT_EQ(sent[i].value(5).toInt(), 4);
    }
    // Both messages carry the same valid time.
    EXPECT_EQ(db::toDateTime(sent[0].value(2)), db::toDateTime(sent[1].value(2)));
    EXPECT_TRUE(db::toDateTime(sent[0].value(2)).isValid());
    // Only the rows that were not used up remain.
    EXPECT_EQ(promotions(), (QStringList{"3003/1", "4004/1"}));
    EXPECT_TRUE(boxes().isEmpty());

    // Announced once: the next opening finds nothing.
    openSheet();
    EXPECT_EQ(messages().size(), 2);
}

TEST_P(PromotionAlarmTest, NothingUsedUpSendsNothing) {
    promotion(3003, 1, 2, 0, 4);
    openSheet();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(promotions(), QStringList{"3003/1"});
}

TEST_P(PromotionAlarmTest, MessagesThatCannotBeWrittenKeepThePromotionsAndSaySo) {
    promotion(1001, 3, 1, 0, 5);
    refuse(QStringLiteral("insert"), QStringLiteral("tzygb"), QStringLiteral("拒绝"), QStringLiteral("new.tzy = 5"));
    auto sheet = openSheet();
    // The refusal hits only the second recipient, yet no message is kept: both inserts and the
    // deletion are undone together.
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(promotions(), QStringList{"1001/3"});
    EXPECT_FALSE(t().inTransaction());
    // The sheet still opens with all five staff rows.
    EXPECT_EQ(sheet->dw_1->rowCount(), 5);
    ASSERT_EQ(ui->boxes().size(), 1);
    // The box says the messages will be sent at the next opening and quotes the database's
    // refusal.
    EXPECT_TRUE(ui->boxes().first().text.startsWith(QStringLiteral("限量促销结束的短信没有发出，下次打开时再发：")));
    EXPECT_TRUE(ui->boxes().first().text.contains(QStringLiteral("拒绝"))) << ui->boxes().first().text.toStdString();
}

// Well over a thousand promotions run out at once: the one message lists them all.
TEST_P(PromotionAlarmTest, AMessageOfAnyLengthIsSent) {
    // 1500 kind-1 promotions with xs1 of 0, all used up.
    for (int xx = 10001; xx <= 11500; ++xx)
        t().execute(QStringLiteral("insert into xltjb (xx#, fd, up1, xs1, bs1) values (:xx, 1, 1, 0, 0)"), {{"xx", xx}});
    t().commit();
    openSheet();
    const QList<db::Row> sent = messages();
    ASSERT_EQ(sent.size(), 2);
    const QString text = sent[0].value(3).toString();
    EXPECT_GT(text.size(), 40000);
    EXPECT_TRUE(text.endsWith(QStringLiteral("货号11500,分店1,已无促销限量,请做相应的工作。\r\n")));
    // One line break ends the heading and one ends each of the 1500 lines: 1501.
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), 1501);
    EXPECT_TRUE(promotions().isEmpty());
    EXPECT_TRUE(boxes().isEmpty());
}

BACKOFFICE_BOTH_BACKENDS(PromotionAlarmTest);

}  // namespace
