#pragma once
#include "platform/gridview/GridControl.h"
#include "platform/ui/Message.h"
#include "shared/Records.h"

#include <QString>
#include <QVariantList>
#include <QWidget>

class QLabel;

namespace grid {
class DataStore;
class GridView;
}

// The database codes that dw_1_dberror tells apart. The grid reports the kinds from MissingValue
// to Locked with these numbers on every database; the second number of a kind is how another
// database client numbers it.
namespace dbcode {
inline constexpr long MissingValue = 233;      // a required column left empty: the row is unfinished
inline constexpr long MissingValueAlt = -195;
inline constexpr long DuplicateKey = 2601;     // a unique code repeated
inline constexpr long DuplicateKeyAlt = -196;
inline constexpr long RowChanged = -3;         // the row was not found as retrieved: retrieve again
inline constexpr long Contended = -4;          // another station was saving the same rows: save again
inline constexpr long SeveralRows = -5;        // a row's write would have reached others too: nothing written
inline constexpr long Locked = -6;             // another station or program kept the rows or the file: save later
inline constexpr long Untold = 3607;           // shown to nobody; i_xb keeps its value
}  // namespace dbcode

// The base maintenance sheet. Every maintenance sheet inherits it, overrides its events and
// hooks, and calls the ancestor's event explicitly where it extends it (w_1_hs::ue_save()).
//
// User events are public slots, so the menu and other windows trigger them by name
// (ui::triggerEvent); a hook is an empty slot for descendants. The events of the grid controls
// are virtual members named control + "_" + event, called with the system's arguments.
class w_1_hs : public QWidget {
    Q_OBJECT
public:
    explicit w_1_hs(QWidget* parent = nullptr);
    ~w_1_hs() override;

    // Takes the open parameter into the message object and runs open().
    void openWith(const ui::Message& parm);
    const ui::Message& message() const { return message_; }

    // Window events.
    virtual void open();
    virtual void activate();
    // Result 1 keeps the sheet open.
    virtual int closequery();
    virtual void key(int keyCode, unsigned long keyflags);
    using QWidget::resize;
    virtual void resize();

    // Events of the grid dw_1. itemchanged: 0 take the value, 1 refuse and keep the focus in the
    // cell, 2 refuse and let the focus move.
    virtual int dw_1_itemchanged(long row, const QString& dwo, const QString& data);
    // 0 refuse with the grid's own message, 1 refuse silently, 2 take the typed text, 3 refuse
    // and let the focus move.
    virtual int dw_1_itemerror(long row, const QString& dwo, const QString& data);
    virtual long dw_1_dberror(long sqldbcode, const QString& sqlerrtext, const QString& sqlsyntax, grid::Buffer buffer,
                              long row);
    virtual void dw_1_clicked(int xpos, int ypos, long row, const QString& dwo);
    virtual void dw_1_doubleclicked(int xpos, int ypos, long row, const QString& dwo);
    virtual void dw_1_rbuttondown(int xpos, int ypos, long row, const QString& dwo);
    // Non-zero: the key is handled and the grid does nothing more with it.
    virtual int dw_1_ue_key(int keyCode, unsigned long keyflags);
    virtual void dw_1_ue_key_0();
    virtual void dw_1_ue_mouseon(unsigned long flags, int xpos, int ypos);
    // Event of the floating panel.
    virtual void dw_dpl_doubleclicked(int xpos, int ypos, long row, const QString& dwo);

    // What a save did with the changes pending on dw_1.
    enum class SaveOutcome {
        Written,         // every pending change is stored
        Refused,         // the database refused the write or its commit, or a typed value that the
                         // grid refused is still in its cell: rows and statuses are as before
        NothingToWrite,  // nothing was pending
        NotAllowed,      // no station number, a locked document, no edit right, or declined on closing
    };
    // The outcome of the last ue_save of this sheet (a descendant's ue_save calls the base's).
    SaveOutcome lastSave() const { return lastSave_; }

    // What an insert did.
    enum class InsertOutcome {
        Added,       // a new row stands at the end of dw_1, current
        Refused,     // the changes pending on dw_1 could not be written first: no row was added
        NotAllowed,  // no station number, a locked document or no insert right
    };
    // The outcome of the last ue_insert or ue_insert_1 of this sheet (a descendant's insert calls
    // the base's).
    InsertOutcome lastInsert() const { return lastInsert_; }

    // The document is locked for changes: read-only, or the maker rule forbids them.
    bool locked() const;
    // Deleted rows, or rows changed or added and edited, since the last write.
    bool hasChanges() const;
    // The seven retrieval values of the sheet parameter, in the order the definitions take them.
    QVariantList retrievalValues() const;

    // Controls, in creation order. A grid control stands for its data side (the rows, what the
    // sheets work with: dw_1->...); beside it stands the view that shows it on the sheet.
    grid::GridControl dw_dpl;
    grid::GridView* dw_dpl_view = nullptr;
    QLabel* st_help = nullptr;
    grid::GridControl dw_1;
    grid::GridView* dw_1_view = nullptr;

    // Members, in declaration order. Descendants read and write them by these names.
    QString orii;     // the SELECT of dw_1's definition; activate() copies it into g_ori
    QString i_atp;    // the grid object under the pointer, for descendants' pointer hooks
    QString i_oc;     // a typed barcode for ue_qtmlx, replaced by its answer ("0", or "1"/"2" + goods number)
    QString i_ad;     // dw_1's sort order, as "col A,col2 D" (header click, group sort)
    QString i_bbm;    // the sheet's name, set by activate(); in the title and the report title
    QString i_atpp;   // the column under the pointer at the last right click
    QString i_cn;     // the column of the last header-click sort
    int i_n = 0;      // position in the column list of the column under the pointer
    int i_re = 0;     // red, green and blue of the grid colour
    int i_gr = 0;
    int i_bl = 0;
    int i_hs = 0;     // supplier that restricts ue_qtmlx, 0 none
    int i_os = 0;     // direction of the last header-click sort
    long i_row = 0;   // the row ue_insert_1 appended last (-1: it appends none); the row a deletion
                      // hook is asked about, which the hook changes to refuse
    long i_ko = 0;    // anchor row of a range selection: the last clicked data row
    bool i_xb = false;  // ue_insert_1 appended a row, ue_sign_1 was confirmed; false after a
                        // database error of dw_1
    s_j i_j;          // the query fields and the last query
    s_w0 i_w0;        // the open parameter; tbh adjusted by the opening
    s_coln01 i_cl0;   // the print record: the opening fills the columns, ue_print the rest
    double i_dkl = 0; // the rate asked by ue_rate

    // The pick list's last answer; with "_dhfh2" its record holds the goods the user marked,
    // which a descendant's ue_dhfh2 reads (pickedCodes of shared/w_m1.h).
    ui::Message lastPick;

public slots:
    // The commands (menu, keys, pop-up column menu) and hooks, triggered by name. A hook is empty
    // here; a descendant gives it a script.
    virtual void ue_print();     // saves, ue_print_0, the print window with i_cl0, ue_print_1
    virtual void ue_qxgl();      // hides the right-clicked column (i_atpp) for good (layout right)
    virtual void ue_insert();    // ue_insert_1 when this machine has a station number
    virtual void ue_insert_1();  // writes what is pending, appends a row and moves to it, then
                                 // ue_insert_0; reports in i_row and i_xb
    virtual void ue_retrieve();  // builds the SELECT with the current query and retrieves dw_1
    virtual void ue_save();      // stores the column layout, ue_save_0, writes dw_1's changes and
                                 // commits; the outcome in lastSave()
    virtual void ue_delete();    // after a confirmation, removes the selected rows the hooks agree to
    virtual void ue_where();     // the query window (w_tj), a save offer, then ue_retrieve
    virtual void ue_uppage();    // one page back
    virtual void ue_dwpage();    // one page forward
    virtual void ue_tofirst();   // to the first row
    virtual void ue_toend();     // to the last row
    virtual void ue_sign_1();    // the confirm-and-save routine of a descendant's signing
    virtual void ue_hfqbl();     // widths back to 100, stored layout dropped (layout right)
    virtual void ue_zxx();       // adds i_atpp to the group sort i_ad, ascending
    virtual void ue_fxx();       // adds i_atpp to the group sort i_ad, descending
    virtual void ue_xz();        // exports the rows to a file (print right 2 or more)
    virtual void ue_qtmlx();     // resolves the barcode in i_oc into a goods number, in i_oc
    virtual void ue_rate();      // asks for a new i_dkl
    virtual void ue_sz();        // imports rows from a file
    virtual void ue_help();      // the help file at the sheet's topic
    virtual void ue_delete_0();  // hook: asked about the row in i_row before it goes
    virtual void ue_insert_0();  // hook: after ue_insert_1
    virtual void ue_hfwz();      // widths back to 100, stored geometry dropped (hidden columns stay)
    virtual void ue_delete_b();  // hook: the row in i_row is about to go
    virtual void ue_save_0();    // hook: before the write
    virtual void ue_print_0();   // tests the print right; a descendant refuses by setting g_bdy
    virtual void ue_dhfh2();     // hook: a typed name was found as a code (lastPick)
    virtual void ue_qzhx();      // empties the group sort i_ad
    virtual void ue_print_1();   // hook: at the end of ue_print
    virtual void ue_lkds0();     // sets the width of i_atpp to 0

protected:
    // Retrieves dw_1 with the sheet's retrieval values, or the values given. When the database
    // refuses the read, or does not answer and no rows were on screen, the grid holds no rows that
    // could pass for the table's: a notice with the database's text covers it until a retrieval
    // succeeds. A lost connection leaves the rows that were on screen. The row count, or -1.
    long long retrieveRows();
    long long retrieveRows(const QVariantList& values);

    // The steps that every sheet's activate takes: the sheet's name i_bbm, the title (the
    // program's name, the sheet's and the query's description) and the sheet's SELECT as the one
    // the query builder starts from (g_ori).
    void activateAs(const QString& bbm);

    // Steps of the opening and the save.
    bool stationTaken();
    void applyGridColour();
    void restoreLayout();
    void columnWalk();
    void promotionAlarm();
    // False when the database refused the layout; its reason is in sqlca's state.
    bool storeColumnGeometry();
    // Applies the change that hides the column i_atpp, and then its tab order 0; false, with
    // nothing changed, when a text typed into that column was refused.
    bool hideColumn(const QString& change);
    // Triggers ue_save, the descendant's if there is one, and answers what it did.
    SaveOutcome save();
    // The save the user asked for with "Yes": a locked document is not written without a word;
    // `instead` tells him how to go on without saving.
    SaveOutcome saveAsked(const QString& instead);
    // This machine has a station number. Without one nothing of the sheet is written; with tell,
    // the user learns why, once per sheet.
    bool hasStation(bool tell);

    // Makes the row current and scrolls the grid to it.
    void scrollToRow(long row);

    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private slots:
    void subWindowStateChanged(Qt::WindowStates before, Qt::WindowStates now);

private:
    void createControls();
    // Hands dw_1's events to the dw_1_ members.
    void relayDw1();
    void showNotRetrieved(const QString& why);

    ui::Message message_;
    bool active_ = false;  // the active sheet of the frame
    // A restore command ran in this opening: the saves keep an empty geometry, whatever the sign
    // of the sheet number says.
    bool layoutReset_ = false;
    // Shift and Control as they were held at the grid's last click.
    Qt::KeyboardModifiers clickModifiers_;
    SaveOutcome lastSave_ = SaveOutcome::NothingToWrite;
    InsertOutcome lastInsert_ = InsertOutcome::NotAllowed;
    bool noStationTold_ = false;

    SaveOutcome writeChanges();
    bool commitRows(bool written);
    QLabel* notRetrieved_ = nullptr;  // over dw_1 while its rows could not be read
};

namespace sheet {

// Makes a sheet class openable by name (openSheet, ui::createWindow): the window is built and
// opened with the parameter that the opener passes.
template <class Sheet>
void registerSheet(const QString& name);

void registerSheetFactory(const QString& name, w_1_hs* (*make)(QWidget* parent));

template <class Sheet>
void registerSheet(const QString& name) {
    registerSheetFactory(name, [](QWidget* parent) -> w_1_hs* { return new Sheet(parent); });
}

}  // namespace sheet
