#pragma once
#include "sheet/w_1_hs.h"

// The currencies sheet: the fixed rows of jhltab. Which names and rates can be typed over goes
// by the currency number, through the grid's protection expressions.
class w_11_hl : public w_1_hs {
    Q_OBJECT
public:
    explicit w_11_hl(QWidget* parent = nullptr);

    void activate() override;
    int dw_1_itemchanged(long row, const QString& dwo, const QString& data) override;
    void dw_1_doubleclicked(int xpos, int ypos, long row, const QString& dwo) override;

public slots:
    // The set of currencies is fixed and there is nothing to query.
    void ue_insert() override;
    void ue_delete() override;
    void ue_where() override;
};
