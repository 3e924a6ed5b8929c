#pragma once
#include "sheet/w_1_hs.h"

// The staff sheet: one row of jygtab per employee. The print right and the commission flag and
// day count live packed in the hidden columns ybm and ygz; the grid shows them split as c_5,
// c_6 and c_7, and the sheet writes the packed value back whenever one of them changes.
class w_6_yg : public w_1_hs {
    Q_OBJECT
public:
    explicit w_6_yg(QWidget* parent = nullptr);

    void activate() override;
    int closequery() override;
    int dw_1_itemchanged(long row, const QString& dwo, const QString& data) override;
    void dw_1_doubleclicked(int xpos, int ypos, long row, const QString& dwo) override;

public slots:
    void ue_insert() override;
    void ue_delete_0() override;
    void ue_save_0() override;

private:
    int changeNumber(long n);
    int changePost(long post);
    void packNewRow(long row);
    // Writes the row's packed column from its stored value `a` and the typed part `i`.
    void repack(long row, const char* column, long (*pack)(long a, long i), long i);
};
