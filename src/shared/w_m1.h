#pragma once
#include "platform/gridview/GridControl.h"
#include "platform/ui/Message.h"

#include <QDialog>
#include <QList>

class QPushButton;

// The pick list: opened with one text, a pick-list grid definition name directly followed by
// that grid's argument ("d_m1hs%张%"). It shows the rows retrieved on sqlca; Enter, a double
// click or 确定 answers the row's code, "," and the row's other shown values; Esc or 取消
// answers an empty text.
//
// The goods lists (d_m1sp, d_m1sw) also take several rows at once: Space or Ctrl+click marks
// rows, and 多行返回 (F2) answers "_dhfh2" with the goods numbers of the marked rows (the
// current row when none is marked) in the message's record, for the sheet's ue_dhfh2.
class w_m1 : public QDialog {
    Q_OBJECT
public:
    w_m1(ui::Message& parm, QWidget* parent = nullptr);

    // False when the definition could not be read or the retrieval failed; the reason has been
    // shown, and the window is not opened.
    bool ready() const { return ready_; }
    bool goodsList() const { return goods_; }

    grid::GridControl dw_1;
    grid::GridView* dw_1_view = nullptr;  // dw_1's view
    QPushButton* cb_1 = nullptr;  // 确定
    QPushButton* cb_2 = nullptr;  // 取消
    QPushButton* cb_3 = nullptr;  // 多行返回, goods lists only

    // Events of the grid dw_1. ue_key: non-zero when the key was handled.
    void dw_1_doubleclicked(long row);
    int dw_1_ue_key(int keyCode, unsigned long keyflags);
    void dw_1_clicked(long row, Qt::KeyboardModifiers modifiers);
    void dw_1_rowfocuschanged(long row);

    // Marks or unmarks a row for 多行返回.
    void toggleMark(long row);

public slots:
    void cb_1_clicked();
    void cb_2_clicked();
    void cb_3_clicked();
    // Closing without a choice, also by Esc or the title bar, answers an empty text.
    void reject() override;

private:
    void relayDw1();
    bool openList(const QString& parameter);
    void pick(long long row);
    QString answerOf(long long row) const;

    ui::Message& parm_;
    QString refusal_;  // the database's text of the last refused retrieval
    bool ready_ = false;
    bool goods_ = false;
    bool marking_ = false;  // the selection holds the rows marked, not just the current row
};

// The goods numbers that a "_dhfh2" answer of the pick list carries.
QList<qlonglong> pickedCodes(const ui::Message& answer);
