#pragma once
#include "sheet/w_1_hs.h"

// The departments and counters sheet: one row of jmgtab per code gz (department × 100 +
// counter). The counter nature lives in the units digit of xz and the buy-and-give rule packed
// in mds (整送 × 10000 + 买几元); the grid shows them split as c_5, c_9 and c_10 and the sheet
// writes the packed values back when one of them changes.
class w_8_bmgz : public w_1_hs {
    Q_OBJECT
public:
    explicit w_8_bmgz(QWidget* parent = nullptr);

    void activate() override;
    int dw_1_itemchanged(long row, const QString& dwo, const QString& data) override;
    void dw_1_doubleclicked(int xpos, int ypos, long row, const QString& dwo) override;

public slots:
    void ue_insert() override;
    void ue_save_0() override;

private:
    int changeCode(long row, long code);
    int changeNature(long row, long nature);
    void setPacked(long row, const char* column, long value);
    long stored(long row, const char* column) const;
};
