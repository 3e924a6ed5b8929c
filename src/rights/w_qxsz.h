#pragma once
#include "platform/gridview/GridControl.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The permission window: the twenty permission words of one post, shown as a tick per item of
// the running system's catalogue. Choosing a post makes the running application act as it;
// closing puts back the words that were in force before. The bottom row names the supervisor
// and moves the tens-digit mark of the staff table.
class w_qxsz : public QDialog {
    Q_OBJECT
public:
    explicit w_qxsz(QWidget* parent = nullptr);

    // Controls, in creation order.
    QLabel* st_5;
    QCheckBox* cbx_1;
    QLineEdit* sle_2;
    QLabel* st_4;
    QLabel* st_3;
    QLineEdit* sle_1;
    QPushButton* cb_5;
    QLabel* st_2;
    grid::GridControl dw_4;
    grid::GridControl dw_3;
    QPushButton* cb_4;
    QPushButton* cb_3;
    grid::GridControl dw_2;
    grid::GridControl dw_1;
    QPushButton* cb_2;
    QPushButton* cb_1;
    QLabel* st_1;
    grid::GridView* dw_1_view = nullptr;
    grid::GridView* dw_2_view = nullptr;
    grid::GridView* dw_3_view = nullptr;
    grid::GridView* dw_4_view = nullptr;

    int i_rjs = 0;
    int i_qh = 0;

    // 0 takes the chosen post, 2 refuses it.
    int dw_1_itemchanged(long row, const QString& dwo, const QString& data);
    void closequery();

public slots:
    void cb_1_clicked();  // 存盘
    void cb_3_clicked();  // 全无
    void cb_4_clicked();  // 全有
    void cb_5_clicked();  // 复制
    void dw_2_rbuttondown();
    void cbx_1_clicked();
    void sle_1_modified();
    void sle_2_modified();

    void done(int r) override;

private:
    void createControls();
    void open();
    void showMarkHolder();
    void loadPost(const QString& chosen);
    void tickAll(int tick);
    // The word index and bit selector of an item row; false for an address outside the words.
    bool itemBit(long row, long& index, quint32& selector) const;

    std::array<long, 20> kept_{};
    bool sle1Modified_ = false;
    bool sle2Modified_ = false;
};
