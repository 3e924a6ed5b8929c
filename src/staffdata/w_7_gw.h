#pragma once
#include "sheet/w_1_hs.h"

// The posts sheet: the posts of system 0 below 200 in jqxtab. Posts 1 to 7 are built in; their
// permission words are edited by the permission window, not here.
class w_7_gw : public w_1_hs {
    Q_OBJECT
public:
    explicit w_7_gw(QWidget* parent = nullptr);

    void activate() override;
    int closequery() override;
    int dw_1_itemchanged(long row, const QString& dwo, const QString& data) override;
    void dw_1_doubleclicked(int xpos, int ypos, long row, const QString& dwo) override;

public slots:
    void ue_insert() override;
    void ue_delete_0() override;
};
