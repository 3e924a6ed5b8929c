#pragma once
#include "staffdata/w_10_fs.h"

// Nature codes: list kind 0 of jm0tab, three lists in blocks of fifty codes (list n holds
// n * 50 < d_ < (n + 1) * 50). The drop-down list chooses the list; the list number is i_w0.lsh.
class ws_xz : public w_10_fs {
    Q_OBJECT
public:
    explicit ws_xz(QWidget* parent = nullptr);

    void activate() override;
    int dw_1_itemchanged(long row, const QString& dwo, const QString& data) override;
    void ddlb_1_modified() override;

public slots:
    void ue_insert() override;
    void ue_delete_0() override;

protected:
    virtual void ddlb_1_constructor();
};
