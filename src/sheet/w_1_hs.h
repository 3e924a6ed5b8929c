#pragma once
#include "platform/grid/GridControl.h"
#include "platform/ui/Message.h"
#include "shared/Records.h"

#include <QString>
#include <QVariantList>
#include <QWidget>

class QLabel;

// A record of another library of the application; this module only declares it.
struct s_dxxy {};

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

    // Members, in declaration order.
    QString orii;
    QString i_atp;
    QString i_oc;
    QString i_ad;
    QString i_bbm;
    QString i_atpp;
    QString i_p1h;
    QString i_cn;
    int i_n = 0;
    int i_re = 0;
    int i_gr = 0;
    int i_bl = 0;
    int i_lsn = 0;
    int i_hs = 0;
    int i_co = 0;
    int i_os = 0;
    long i_row = 0;
    long i_or = 0;
    long i_ko = 0;
    bool i_xb = false;
    s_j i_j;
    s_dxxy i_d;
    s_w0 i_w0;
    s_coln01 i_cl0;
    double i_dkl = 0;

    // The pick list's last answer; with "_dhfh2" its record holds the goods the user marked,
    // which a descendant's ue_dhfh2 reads (pickedCodes of shared/w_m1.h).
    ui::Message lastPick;

public slots:
    virtual void ue_print();
    virtual void ue_qxgl();
    virtual void ue_insert();
    virtual void ue_insert_1();
    virtual void ue_retrieve();
    virtual void ue_save();
    virtual void ue_delete();
    virtual void ue_where();
    virtual void ue_uppage();
    virtual void ue_dwpage();
    virtual void ue_tofirst();
    virtual void ue_toend();
    virtual void ue_sign_1();
    virtual void ue_hfqbl();
    virtual void ue_zxx();
    virtual void ue_fxx();
    virtual void ue_xz();
    virtual void ue_qtmlx();
    virtual void ue_rate();
    virtual void ue_sz();
    virtual void ue_help();
    virtual void ue_delete_0();
    virtual void ue_insert_0();
    virtual void ue_hfwz();
    virtual void ue_delete_b();
    virtual void ue_save_0();
    virtual void ue_print_0();
    virtual void ue_dhfh2();
    virtual void ue_qzhx();
    virtual void ue_print_1();
    virtual void ue_lkds0();

protected:
    // Retrieves dw_1 with the sheet's retrieval values, or the values given. When the database
    // does not answer, the grid holds no rows that could pass for the table's: a notice with the
    // database's text covers it until a retrieval succeeds. The row count, or -1.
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

// Opens the sheet inside the frame g().w_m_mdi: adds it to the client area, runs its opening
// with the parameter, then shows it maximised and active. Without a frame the sheet opens as a
// window of its own.
void open(w_1_hs* sheet, const s_w0& parm);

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
