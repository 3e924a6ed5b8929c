// The condition window's field click, its five editors and their commits.
#include "platform/db/Transaction.h"
#include "platform/grid/DataStore.h"
#include "platform/gridview/GridView.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Units.h"
#include "query/BarcodeList.h"
#include "query/NameLookup.h"
#include "query/w_tj.h"

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTextBlock>

using namespace query;

namespace {

const QString kFuzzyHint = QStringLiteral("请输入模糊查找串");

}  // namespace

Field w_tj::field() const {
    const int k = int(i_r) - 1;
    return {i_j.m.value(k), i_j.c.value(k)};
}

int w_tj::currentKind() const { return i_r < 1 ? 0 : i_j.g.value(int(i_r) - 1); }

void w_tj::setCondition(const Condition& c) {
    if (i_r < 1 || i_r > i_s.size())
        return;
    // A field shows a description exactly when it has a term.
    i_s[i_r - 1] = c.term;
    i_m[i_r - 1] = c.term.isEmpty() ? QString() : c.description;
    xsms();
}

bool w_tj::apply(const Checked& c) {
    if (c.result == Checked::Result::Refuse) {
        refused_ = true;
        showNotice(c.message);
        QLineEdit* box = c.box == 2 ? sle_2 : sle_1;
        moveFocus(box);
        box->selectAll();
        return false;
    }
    refused_ = false;
    showNotice({});
    if (!c.fromText.isEmpty())
        sle_1->setText(c.fromText);
    if (!c.toText.isEmpty())
        sle_2->setText(c.toText);
    setCondition(c.condition);
    return true;
}

void w_tj::showNotice(const QString& text) {
    const Editor editor = editorFor(currentKind());
    QPalette p = st_4->palette();
    p.setColor(QPalette::WindowText, text.isEmpty() ? palette().color(QPalette::WindowText) : QColor(Qt::red));
    st_4->setPalette(p);
    // The hint line stands right above the box; a longer notice grows upwards into the picker's
    // place, which is free while the boxes or the list are shown.
    st_4->setGeometry(editor == Editor::List ? ui::unitsRect(681, 124, 658, 88) : ui::unitsRect(617, 216, 905, 492));
    if (!text.isEmpty()) {
        st_4->setText(text);
        st_4->setVisible(true);
    } else if (editor == Editor::Text && sle_1->isVisible()) {
        st_4->setText(kFuzzyHint);
        st_4->setVisible(true);
    } else {
        st_4->setVisible(false);
    }
}

bool w_tj::commit(Part part, QWidget* next) {
    switch (part) {
    case Part::From: return sle_1_losefocus(next);
    case Part::To: return sle_2_losefocus();
    case Part::Choice: return rb_losefocus();
    case Part::List: return mle_1_losefocus();
    case Part::Picker: return dw_2_losefocus();
    case Part::None: break;
    }
    return true;
}

void w_tj::dw_1_clicked(long row) {
    if (row < 1 || row > i_j.m.size())
        return;
    // The editor open for the previous field commits to that field before the field changes.
    if (const Part open = partOf(focusWidget()); open != Part::None)
        commit(open, dw_1_view);
    refused_ = false;
    i_r = row;
    while (i_s.size() < row)
        i_s << QString();
    while (i_m.size() < row)
        i_m << QString();
    i_s[row - 1].clear();
    i_m[row - 1] = i_j.m.value(row - 1);
    listRow_ = 0;

    const int k = currentKind();
    switch (editorFor(k)) {
    case Editor::Range: ue_2h(); break;
    case Editor::Text: ue_1h(); break;
    case Editor::Choice: {
        const bool sex = k == kind::Sex;
        rb_1->setText(sex ? QStringLiteral("男") : QStringLiteral("有"));
        rb_2->setText(sex ? QStringLiteral("女") : QStringLiteral("无"));
        rb_3->setText(sex ? QStringLiteral("男女") : QStringLiteral("有无"));
        ue_sex();
        break;
    }
    case Editor::Picker:
        dw_2->setDefinition(pickerFor(k));
        ue_dw();
        break;
    case Editor::List: ue_nh(); break;
    case Editor::None:
        // No editor of another field stays on screen to write into this one.
        hideEditors();
        i_m[row - 1].clear();
        break;
    }
}

void w_tj::hideEditors() {
    for (QWidget* w : {dw_2_frame_, static_cast<QWidget*>(sle_1), static_cast<QWidget*>(sle_2), static_cast<QWidget*>(st_2),
                       static_cast<QWidget*>(st_3), static_cast<QWidget*>(st_4), static_cast<QWidget*>(rb_1),
                       static_cast<QWidget*>(rb_2), static_cast<QWidget*>(rb_3), static_cast<QWidget*>(mle_1)})
        w->setVisible(false);
}

void w_tj::ue_2h() {
    hideEditors();
    for (QWidget* w : {static_cast<QWidget*>(sle_1), static_cast<QWidget*>(sle_2), static_cast<QWidget*>(st_2),
                       static_cast<QWidget*>(st_3)})
        w->setVisible(true);
    sle_1->clear();
    sle_2->clear();
    moveFocus(sle_1);
    if (currentKind() == kind::Day) {
        const QString today = QDate::currentDate().toString(QStringLiteral("yy-MM-dd"));
        sle_1->setText(today);
        sle_1->selectAll();
        sle_2->setText(today);
        sle_2->selectAll();
    }
}

void w_tj::ue_1h() {
    hideEditors();
    sle_1->setVisible(true);
    sle_1->clear();
    showNotice({});
    moveFocus(sle_1);
}

void w_tj::ue_sex() {
    hideEditors();
    rb_1->setVisible(true);
    rb_2->setVisible(true);
    rb_3->setVisible(true);
    // The field starts without a condition, and the buttons say so.
    rb_3->setChecked(true);
    moveFocus(rb_3);
}

void w_tj::ue_dw() {
    dw_2_frame_->setVisible(true);
    dw_2->setTransaction(&db::sqlca());
    dw_2->retrieve();
    for (QWidget* w : {static_cast<QWidget*>(sle_1), static_cast<QWidget*>(sle_2), static_cast<QWidget*>(st_2),
                       static_cast<QWidget*>(st_3), static_cast<QWidget*>(st_4), static_cast<QWidget*>(rb_1),
                       static_cast<QWidget*>(rb_2), static_cast<QWidget*>(rb_3), static_cast<QWidget*>(mle_1)})
        w->setVisible(false);
    const long long row = dw_2->insertRow(0);
    dw_2_view->setCurrentCell(row, 1);
    moveFocus(dw_2_view);
}

void w_tj::ue_nh() {
    hideEditors();
    mle_1->setVisible(true);
    mle_1->clear();
    moveFocus(mle_1);
}

bool w_tj::sle_1_losefocus(QWidget* next) {
    if (i_r < 1)
        return true;
    const int k = currentKind();
    const bool negated = i_not == 1;
    if (k == kind::MonthDay || k == kind::Time) {
        // No single value: the range is written when the pair of boxes is left.
        if (next == sle_2)
            return true;
        return apply(range(k, field(), sle_1->text(), sle_2->text(), negated));
    }
    return apply(singleValue(k, field(), sle_1->text(), negated));
}

bool w_tj::sle_2_losefocus() {
    if (i_r < 1)
        return true;
    const int k = currentKind();
    const bool negated = i_not == 1;
    // Without a to-value a number or a day keeps the from-value's own condition.
    if (sle_2->text().isEmpty() && (k == kind::Number || k == kind::Day))
        return apply(singleValue(k, field(), sle_1->text(), negated));
    return apply(range(k, field(), sle_1->text(), sle_2->text(), negated));
}

bool w_tj::rb_losefocus() {
    if (i_r < 1)
        return true;
    refused_ = false;
    if (rb_1->isChecked())
        setCondition(choice(field(), 1));
    else if (rb_2->isChecked())
        setCondition(choice(field(), 0));
    else
        setCondition({});
    return true;
}

bool w_tj::mle_1_losefocus() {
    if (i_r < 1)
        return true;
    refused_ = false;
    const bool negated = i_not == 1;
    const QString text = mle_1->toPlainText();
    if (currentKind() == kind::NumberList) {
        QStringList dropped;
        setCondition(numberList(field(), text, negated, &dropped));
        showNotice(dropped.isEmpty() ? QString() : QStringLiteral("不是数字，已略去：") + dropped.join(QStringLiteral("、")));
        return true;
    }
    if (i_r != listRow_ || text != listText_) {
        listValues_ = resolveBarcodes(text, db::sqlca());
        listText_ = listValues_.join(QLatin1Char('\n'));
        listRow_ = i_r;
        // The box shows the barcodes that the condition holds.
        mle_1->setPlainText(listText_);
    }
    setCondition(barcodeList(field(), listValues_, negated));
    return true;
}

bool w_tj::dw_2_losefocus() {
    if (i_r < 1)
        return true;
    // A name whose pick list was left without a choice stays typed in its cell: the condition
    // and the query wait for it.
    refused_ = dw_2->acceptText() == -1;
    if (refused_)
        return false;
    QList<qint64> codes;
    if (dw_2->rowCount() > 0 && !dw_2->item(1, 1).isNull())
        for (long long r = 1; r <= dw_2->rowCount(); ++r)
            if (const QVariant v = dw_2->item(r, 1); !v.isNull())
                codes << v.toLongLong();
    setCondition(codeList(field(), codes, i_not == 1));
    return true;
}

bool w_tj::sle_1_ue_key(int key) {
    if (key != ui::keys::Enter)
        return false;
    const int k = currentKind();
    if (k == kind::Contains || k == kind::StartsWith)
        commitAndQuery(Part::From);
    else if (commit(Part::From, sle_2))
        moveFocus(sle_2);
    return true;
}

bool w_tj::sle_2_ue_key(int key) {
    if (key != ui::keys::Enter)
        return false;
    commitAndQuery(Part::To);
    return true;
}

bool w_tj::mle_1_ue_key(int key) {
    if (key != ui::keys::Enter || !mle_1->textCursor().block().text().isEmpty())
        return false;
    commitAndQuery(Part::List);
    return true;
}

bool w_tj::dw_2_ue_key(int key) {
    if (key != ui::keys::Enter)
        return false;
    // A code fits the code columns' 32 bits; a longer number is refused by the cell like a name,
    // and the query must not go on with the code the cell held before.
    static const QRegularExpression code(QStringLiteral("^\\s*-?\\d+\\s*$"));
    const QString typed = dw_2_view->editText();
    bool fits = false;
    typed.trimmed().toInt(&fits);
    if (!fits || !code.match(typed).hasMatch())
        return false;
    dw_2->acceptText();
    commitAndQuery(Part::Picker);
    return true;
}

void w_tj::dw_2_clicked(long row) {
    // A name that the pick list left typed keeps the cursor in its cell.
    if (row >= 1 || dw_2->acceptText() == -1)
        return;
    const long long added = dw_2->insertRow(0);
    dw_2_view->scrollToRow(added);
}

void w_tj::dw_2_rbuttondown(long row) {
    if (row < 1)
        return;
    // The editor of a deleted row takes the focus out of the picker as it goes. The picker keeps
    // it for the typing that goes on, and its condition waits until the user leaves it.
    moving_ = true;
    dw_2->deleteRow(row);
    moving_ = false;
    if (partOf(QApplication::focusWidget()) != Part::Picker)
        moveFocus(dw_2_view);
}

int w_tj::dw_2_itemerror(long row, const QString& column, const QString& data) {
    if (!takesNames(column))
        return 3;
    const auto code = lookUpName(column, data, db::sqlca(), this);
    if (!code)
        return 1;  // the pick list left without a choice
    dw_2->setItem(row, column, *code);
    // Unlike a sheet's grid, the picker lets the click or key that asked for the code go on: the
    // condition, and the query that a click on 查询 runs, are built from it as the focus leaves.
    return 3;
}
