#pragma once
#include "sheet/w_1_hs.h"

// One partner's scale of amount limits and rates (hsdkb): the supplier deduction or rebate scale
// or the customer commission scale. The parameter's lsh is the partner, jt the scale kind kept in
// the rows, b only names the sheet.
class w_hsdkb : public w_1_hs {
    Q_OBJECT
public:
    explicit w_hsdkb(QWidget* parent = nullptr);

    void activate() override;

public slots:
    void ue_insert() override;
};
