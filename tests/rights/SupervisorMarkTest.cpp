#include "PermissionFixture.h"

#include <QCheckBox>
#include <QLineEdit>

// The bottom row of the permission window: the supervisor and the tens-digit mark in jygtab.ybm.
class SupervisorMarkTest : public PermissionFixture {
protected:
    void SetUp() override {
        PermissionFixture::SetUp();
        if (IsSkipped())
            return;
        // 1 the supervisor, 3 holds the mark, 5 a second supervisor mark left by hand.
        for (const auto& [yx, ybm, ygz] : {std::tuple{0, 0, 0}, std::tuple{1, 102, 0}, std::tuple{3, 11, 105},
                                          std::tuple{4, 2, 345}, std::tuple{5, 301, 0}})
            exec(QStringLiteral("insert into jygtab (yx#, xm, ybm, ygz) values (:y, 'x', :b, :g)"),
                 {{"y", yx}, {"b", ybm}, {"g", ygz}});
        exec(QStringLiteral("insert into hszsl (hsz, hsl, hlb) values (4, 101, 1), (4, 10, 3), (3, 102, 1)"));
        exec(QStringLiteral("insert into jjwtab (j#, uig) values (5, 9)"));
    }
    QMap<int, int> ybm() {
        QList<db::Row> rs;
        t().selectRows(QStringLiteral("select yx#, ybm from jygtab"), {}, rs);
        t().commit();
        QMap<int, int> out;
        for (const auto& r : rs)
            out.insert(r.value(0).toInt(), r.value(1).toInt());
        return out;
    }
    static void type(QLineEdit* edit, const QString& text) {
        edit->setText(text);
        emit edit->textEdited(text);
        emit edit->editingFinished();
    }
};

TEST_P(SupervisorMarkTest, TheWindowShowsTheHighestHolder) {
    {
        w_qxsz w;
        EXPECT_EQ(w.sle_2->text(), QStringLiteral("3"));
        EXPECT_FALSE(w.cbx_1->isChecked());
    }
    // The box follows the highest ybm, which need not be the highest holder's.
    exec(QStringLiteral("update jygtab set ybm = 221 where yx# = 1"));
    exec(QStringLiteral("update jygtab set ybm = 12 where yx# = 4"));
    w_qxsz w;
    EXPECT_EQ(w.sle_2->text(), QStringLiteral("4"));
    EXPECT_TRUE(w.cbx_1->isChecked());
}

TEST_P(SupervisorMarkTest, TheBoxSwitchesTheMarkBetweenOneAndTwo) {
    w_qxsz w;
    w.cbx_1->click();  // ticked
    EXPECT_EQ(ybm().value(3), 21);
    w.cbx_1->click();  // unticked
    EXPECT_EQ(ybm().value(3), 11);
    EXPECT_EQ(ybm().value(1), 102);
}

TEST_P(SupervisorMarkTest, MovingTheMarkLeavesOneHolder) {
    struct Case {
        QString typed;
        QMap<int, int> ybm;
        QString field;
        QStringList boxes;
    };
    const QStringList refused{QStringLiteral("错误/无此工号的员工。")};
    const Case cases[] = {
        {"4", {{0, 0}, {1, 102}, {3, 1}, {4, 12}, {5, 301}}, "4", {}},
        {"0", {{0, 0}, {1, 102}, {3, 1}, {4, 2}, {5, 301}}, "0", {}},
        {"99", {{0, 0}, {1, 102}, {3, 11}, {4, 2}, {5, 301}}, "0", refused},
        {"-1", {{0, 0}, {1, 102}, {3, 11}, {4, 2}, {5, 301}}, "0", refused},
        {"abc", {{0, 0}, {1, 102}, {3, 11}, {4, 2}, {5, 301}}, "0", refused},
    };
    for (const Case& c : cases) {
        exec(QStringLiteral("update jygtab set ybm = 0 where yx# = 0"));
        exec(QStringLiteral("update jygtab set ybm = 11 where yx# = 3"));
        exec(QStringLiteral("update jygtab set ybm = 2 where yx# = 4"));
        ui->clear();
        w_qxsz w;
        type(w.sle_2, c.typed);
        EXPECT_EQ(ybm(), c.ybm) << c.typed.toStdString();
        EXPECT_EQ(w.sle_2->text(), c.field);
        EXPECT_EQ(boxes(), c.boxes);
    }
}

TEST_P(SupervisorMarkTest, NamingASupervisorResetsHimAndStopsTheApplication) {
    w_qxsz w;
    ui->answer(1);  // Yes to the warning
    ui->answer(1);
    type(w.sle_1, QStringLiteral("4"));
    EXPECT_EQ(boxes(), QStringList({QStringLiteral("敬告/如你不知道4号员工的密码，请不要将4号员工设成总管。还要继续吗? "),
                                    QStringLiteral("信息/4号员工成了总管。程序将退出，请重新进入。")}));
    EXPECT_EQ(ui->boxes()[0].defaultButton, 2);
    EXPECT_EQ(ybm(), (QMap<int, int>{{0, 0}, {1, 2}, {3, 11}, {4, 102}, {5, 1}}));
    EXPECT_EQ(rows(QStringLiteral("select ygz into :g from jygtab where yx# = 4")), 300);
    EXPECT_EQ(rows(QStringLiteral("select count(*) into :n from hszsl where hsz = 4")), 0);
    EXPECT_EQ(rows(QStringLiteral("select count(*) into :n from hszsl")), 1);
    EXPECT_EQ(rows(QStringLiteral("select uig into :u from jjwtab where j# = 5")), 0);
    EXPECT_TRUE(ui->halted());
}

TEST_P(SupervisorMarkTest, RefusalsLeaveTheStaffAlone) {
    struct Case {
        QString typed;
        int warningAnswer;  // 0: no warning shown
        QStringList boxes;
        QString field;
    };
    const QString warn0 = QStringLiteral("敬告/如你不知道0号员工的密码，请不要将0号员工设成总管。还要继续吗? ");
    const Case cases[] = {
        {"", 0, {"提示/请输入正确的员工号。"}, ""},
        {"x1", 0, {"提示/请输入正确的员工号。"}, ""},
        {"4", 2, {"敬告/如你不知道4号员工的密码，请不要将4号员工设成总管。还要继续吗? "}, "4"},
        {"0", 1, {warn0, "错误/无此工号的员工。"}, "0"},
        {"99", 1, {"敬告/如你不知道99号员工的密码，请不要将99号员工设成总管。还要继续吗? ", "错误/无此工号的员工。"}, "99"},
    };
    const QMap<int, int> before = ybm();
    for (const Case& c : cases) {
        ui->clear();
        w_qxsz w;
        if (c.warningAnswer)
            ui->answer(c.warningAnswer);
        for (int i = 1; i < c.boxes.size(); ++i)
            ui->answer(1);
        w.sle_1->setText(QStringLiteral("old"));
        type(w.sle_1, c.typed);
        EXPECT_EQ(boxes(), c.boxes) << c.typed.toStdString();
        EXPECT_EQ(w.sle_1->text(), c.field);
        EXPECT_EQ(ybm(), before);
        EXPECT_FALSE(ui->halted());
    }
}

BACKOFFICE_BOTH_BACKENDS(SupervisorMarkTest);
