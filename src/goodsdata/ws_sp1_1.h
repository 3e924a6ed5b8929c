#pragma once
#include "sheet/w_1_hs.h"

// The small lists that hang off one goods item or one supplier, chosen by the parameter's b:
// 0 auxiliary barcodes (s_sp1), 1 certificates, 2 auxiliary suppliers (sc_fzhsb). Lists 1 and 2
// come with the grid definition the opener names in dw.
class ws_sp1_1 : public w_1_hs {
    Q_OBJECT
public:
    explicit ws_sp1_1(QWidget* parent = nullptr);

    void activate() override;
    int dw_1_itemchanged(long row, const QString& dwo, const QString& data) override;

public slots:
    // Works on any station: the row goes to the database with the next save.
    void ue_insert() override;

private:
    int changeBarcode(const QString& barcode);
    int changeSupplierNumber(const QString& data);
};
