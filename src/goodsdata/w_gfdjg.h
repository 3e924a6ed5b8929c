#pragma once
#include "sheet/w_1_hs.h"

// Prices and stock limits of each branch store per goods item (gfdjg). A row is started by
// choosing the goods item through its number, barcode or internal code, which fills the goods'
// columns and the two starting prices; every other edit stamps the row with the sent mark, the
// employee and the day, packed as 10000 × mark + employee in fry.
class w_gfdjg : public w_1_hs {
    Q_OBJECT
public:
    explicit w_gfdjg(QWidget* parent = nullptr);

    void activate() override;
    int dw_1_itemchanged(long row, const QString& dwo, const QString& data) override;
    void dw_1_doubleclicked(int xpos, int ypos, long row, const QString& dwo) override;

public slots:
    // Works on any station: the row goes to the database with the next save.
    void ue_insert() override;
    void ue_save_0() override;

private:
    // The goods number a typed barcode or internal code stands for; 0 when the column names no
    // goods item, -1 when the typed value is refused.
    long goodsByBarcode(const QString& barcode);
    long goodsByInternalCode(const QString& code);
    // Sent mark 1, this employee, today.
    void stamp(long row);
    void fillGoods(long row, long n);
};
