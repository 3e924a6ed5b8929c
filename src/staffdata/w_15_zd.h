#pragma once
#include "sheet/w_1_hs.h"

// The stations sheet: the rows of jjwtab with their machine addresses and the employee logged
// on. Only the supervisor edits; 附单 and 销柜 live packed in the hidden column xsb (附单 × 10000
// + 销柜), shown split as c_10 and c_11. Stations are bound to machines elsewhere.
class w_15_zd : public w_1_hs {
    Q_OBJECT
public:
    explicit w_15_zd(QWidget* parent = nullptr);

    void activate() override;
    int dw_1_itemchanged(long row, const QString& dwo, const QString& data) override;
    // A double click on 工号 of a till station logs its employee out once the sheet is saved.
    void dw_1_doubleclicked(int xpos, int ypos, long row, const QString& dwo) override;

public slots:
    void ue_insert() override;
    void ue_delete() override;
    void ue_where() override;

private:
    long packed(long row) const;
};
