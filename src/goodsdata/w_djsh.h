#pragma once
#include "goodsdata/ws_sp1_1.h"

// Serial numbers of one goods item on one document line (sh_djsh). The opener names the
// document (lsh, jt, hsh) and the goods item (hh); a new row takes these as its key columns and
// only the serial number is typed.
class w_djsh : public ws_sp1_1 {
    Q_OBJECT
public:
    explicit w_djsh(QWidget* parent = nullptr);

    void activate() override;

public slots:
    void ue_insert() override;
};
