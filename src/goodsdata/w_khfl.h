#pragma once
#include "goodsdata/w_2_xl.h"

// The customer and supplier category sheet: the rows of jlqtab with lb 4, kept with the goods
// category sheet's code rules. Its grid has no picking code.
class w_khfl : public w_2_xl {
    Q_OBJECT
public:
    explicit w_khfl(QWidget* parent = nullptr);

    void activate() override;

public slots:
    void ue_insert() override;
    void ue_save_0() override;
};
