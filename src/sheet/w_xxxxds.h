#pragma once
#include "sheet/w_1_hs.h"

// A second base sheet for sheets that show a strip grid dw_2 above the main grid dw_1. dw_2 is
// read at the opening and at every retrieval with five of the sheet's retrieval values and is
// never written back; every command acts on dw_1 only. Each descendant names dw_2's grid
// definition in its constructor.
class w_xxxxds : public w_1_hs {
    Q_OBJECT
public:
    explicit w_xxxxds(QWidget* parent = nullptr);

    void open() override;
    void activate() override;
    using QWidget::resize;
    void resize() override;

    int dw_1_itemchanged(long row, const QString& dwo, const QString& data) override;
    void dw_1_doubleclicked(int xpos, int ypos, long row, const QString& dwo) override;
    void dw_1_ue_mouseon(unsigned long flags, int xpos, int ypos) override;
    // Raised when the pointer moves over dw_2.
    virtual long dw_2_ue_moson(unsigned long flags, int xpos, int ypos);

    // dw_2's retrieval values: lsh, jt, t1, t2 and dw of the sheet parameter.
    QVariantList stripValues() const;

    grid::GridControl dw_2;
    grid::GridView* dw_2_view = nullptr;  // dw_2's view
    QLabel* st_hel = nullptr;
    int i_zrhs = 0;

public slots:
    void ue_retrieve() override;
    virtual void ue_sign();
};
