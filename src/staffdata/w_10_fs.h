#pragma once
#include "sheet/w_1_hs.h"

class QComboBox;

// Account kinds, account periods and in/out methods: list kind 1 of jm0tab. The drop-down list
// switches between the view of the kinds and periods and that of the methods; the view is the
// code range lsh < d_ <= lsh + jt of the sheet parameter. Built-in codes cannot be deleted, and
// the names of the built-in methods cannot be edited (the grid protects them).
class w_10_fs : public w_1_hs {
    Q_OBJECT
public:
    explicit w_10_fs(QWidget* parent = nullptr);

    void activate() override;
    int dw_1_itemchanged(long row, const QString& dwo, const QString& data) override;
    void dw_1_doubleclicked(int xpos, int ypos, long row, const QString& dwo) override;

    // Picked by the user in ddlb_1: switches the view.
    virtual void ddlb_1_modified();

    QComboBox* ddlb_1 = nullptr;
    QLabel* st_1 = nullptr;

public slots:
    void ue_insert() override;
    void ue_delete_0() override;

protected:
    // Writes `code` into d_ of the row that the base has just appended.
    void numberNewRow(long code);
    // Saves what the view being left (parameter `shown`) has changed and retrieves the view that
    // i_w0 now names. When the database refused that save, its rows stay on screen with their
    // view: i_w0 and the drop-down go back.
    void switchView(const s_w0& shown);

    int shownIndex_ = -1;  // the drop-down's entry for the view on screen
};
