#pragma once
#include "platform/ui/Message.h"
#include "shared/Records.h"

#include <QDialog>
#include <QHash>
#include <QRect>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace grid {
class DataStore;
class PrintForm;
class PrintView;
struct PrintHit;
}

// The print window "报表打印窗口". A sheet's print command opens it with its print record
// s_coln01; the window builds the printout itself from the print form of the sheet's grid
// definition (its name + "_c"): logo and title, the nested reports retrieved on sqlca with the
// record's values, the sheet's stored column layout, footer texts and sort. The user previews,
// zooms, turns, chooses a copy label and a page range, sets up the printer and prints; each
// print that reaches the printer counts in g_dyc. Nothing is given back.
class w_dwprint : public QDialog {
    Q_OBJECT
public:
    explicit w_dwprint(ui::Message& parm, QWidget* parent = nullptr);
    ~w_dwprint() override;

    // Window functions.
    void wf_getmargins();
    void wf_getorientation();
    void wf_getpapersize();
    void wf_getpagecount();

    // Controls, in creation order.
    QLabel* st_11;
    QLabel* st_10;
    QPushButton* cb_5;
    QComboBox* ddlb_1;
    QLabel* st_7;
    QLabel* st_1;
    QLineEdit* sle_5;
    QPushButton* cb_4;
    QPushButton* cb_3;
    QPushButton* cb_2;
    QPushButton* cb_1;
    QLineEdit* sle_4;
    QLineEdit* sle_3;
    QLineEdit* sle_2;
    QLineEdit* sle_1;
    QCheckBox* cbx_1;
    QComboBox* ddlb_4;
    QComboBox* ddlb_3;
    QComboBox* ddlb_2;
    QLabel* st_9;
    QLabel* st_8;
    QLabel* st_6;
    QLabel* st_5;
    QLabel* st_4;
    QLabel* st_3;
    QLabel* st_2;
    grid::PrintView* dw_1;
    QGroupBox* gb_1;

    // The printout that dw_1 shows.
    grid::PrintForm* printout;

    // Instance variables.
    QString i_unit;
    s_coln01 i_col1;
    // Nested reports of the printout; null when the print form has none of that name.
    grid::DataStore* dw_a = nullptr;
    grid::DataStore* dw_b = nullptr;
    grid::DataStore* dw_v = nullptr;
    grid::DataStore* dw_j = nullptr;

public slots:
    void st_10_clicked();
    void cbx_1_clicked();
    void ddlb_2_selectionchanged(int index);
    void ddlb_3_selectionchanged(int index);
    void ddlb_4_selectionchanged(int index);
    void ddlb_1_selectionchanged(int index);
    void sle_5_modified();
    void cb_2_clicked();
    void cb_3_clicked();
    void cb_5_clicked();
    void cb_4_clicked();
    void cb_1_clicked();
    // dwo: the object under the pointer; a nested report answers with its own name.
    void dw_1_doubleclicked(int xpos, int ypos, long row, const QString& dwo);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The set-up of the printout, the window's open event.
    void opening();
    void createControls();
    void place(QWidget* w, int x, int y, int width, int height);
    void onDoubleClicked(const QPoint& pos, const grid::PrintHit& hit);

    // Steps of the set-up.
    void takeParameter();
    void loadPrintForm();
    void addLogo();
    QString printCountSuffix() const;
    void addTitle();
    void findReports();
    void applySelect();
    void retrieveReports();
    QVariant storedLayout(int kind);
    void applyGeometry();
    void applyHiddenColumns();
    void columnWalk();
    void setFooterTexts();
    void sortData();
    void showPrinterInTitle();

    ui::Message& parm_;
    QHash<QWidget*, QRect> design_;  // control geometry in window units, as designed
};
