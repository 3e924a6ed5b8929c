#pragma once
#include "sheet/w_1_hs.h"

// The goods category sheet: the rows of jlqtab with lb 1. A code holds up to four levels of two
// digits; the grid shows them split as c_6 to c_9. A picking code typed on a category is stored
// at once on the category and on every category below it.
class w_2_xl : public w_1_hs {
    Q_OBJECT
public:
    explicit w_2_xl(QWidget* parent = nullptr);

    void activate() override;
    int dw_1_itemchanged(long row, const QString& dwo, const QString& data) override;

public slots:
    void ue_insert() override;
    void ue_save_0() override;

private:
    int changeCode(long row, const QString& data);
    int changePickingCode(long row, const QString& data);
};

namespace goodsdata {

// Whether a number is a category code: 2, 4, 6 or 8 digits.
bool isCategoryCode(long long code);

// The code's digit pairs from the left (大, 中, 小, 子); a level beyond the code is empty.
QStringList categoryLevels(long code);

}  // namespace goodsdata
