#pragma once
#include "goodsdata/ws_sp1_1.h"

// The fees charged to one supplier (c_hsfyb). A new fee takes the next sequence number of the
// supplier; the count and the basis of a fee live packed in the hidden cbl, shown as c_5 and
// c_6; a settled fee (cdh above 0) stays; an unsettled one can be collected in cash. A new fee
// whose number another station has stored in the meantime takes the next free one when saved.
class w_hskken : public ws_sp1_1 {
    Q_OBJECT
public:
    // The settlement number of a fee collected in cash.
    static constexpr long kCashSettlement = 999999999;

    explicit w_hskken(QWidget* parent = nullptr);

    void activate() override;
    int dw_1_itemchanged(long row, const QString& dwo, const QString& data) override;
    void dw_1_doubleclicked(int xpos, int ypos, long row, const QString& dwo) override;

public slots:
    void ue_insert() override;
    void ue_delete_0() override;
    void ue_save_0() override;

private:
    long nextSequence();
    void renumberNewFees();
    void packNewFees();
    void collectInCash(long row);
};
