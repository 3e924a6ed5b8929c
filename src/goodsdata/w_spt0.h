#pragma once
#include "sheet/w_1_hs.h"

// The goods recycle bin (jspt0): goods rows removed from jsptab. The un-sign command puts the
// current row's goods item back into jsptab, the delete command empties the bin. By the
// parameter's b the same sheet shows five further lists named in its dw.
class w_spt0 : public w_1_hs {
    Q_OBJECT
public:
    explicit w_spt0(QWidget* parent = nullptr);

    void activate() override;

public slots:
    void ue_insert() override {}
    void ue_sign() {}
    void ue_delete() override;
    void ue_resign();

private:
    void fillQueryFields();
    // The edit right; without it says so.
    bool mayWrite();
    // Moves the bin's row back into jsptab; false, with both tables untouched, when the database
    // refuses (the goods number is in jsptab again, for one).
    bool restore(long goods);
};
