#pragma once
#include "platform/gridview/GridControl.h"
#include "platform/ui/Message.h"
#include "query/Conditions.h"
#include "shared/Records.h"

#include <QDialog>
#include <QStringList>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// The condition window of the query builder. Opened with a sheet's query record s_j in the
// message's structure parameter, it lists the record's fields; the user clicks a field and enters
// its condition in the editor of the field's kind. An editor commits its field's term (i_s) and
// description (i_m) when the focus leaves it for another control of the window, so a click on the
// field list, on "非" or on "查询", and the editors' Enter keys, always act on what was typed.
// "查询" joins the terms into the record's where-fragment r and its description s; "关闭" and Esc
// answer r = "-". The answer is written into the message before the window closes.
//
// A commit may wait for the user (the pick list of a name typed into the picker). The click that
// moved the focus still takes effect once the user has answered; a pick list left without a
// choice keeps the name typed in its cell, where the focus goes back, and the query waits for it.
class w_tj : public QDialog {
    Q_OBJECT
public:
    explicit w_tj(ui::Message& parm, QWidget* parent = nullptr);
    ~w_tj() override;

    // Rebuilds the description line sle_3 from i_m.
    void xsms();

    // Events of the controls (control + "_" + event).
    void dw_1_clicked(long row);
    // The commits; false when the value was refused (its box has the focus back and a notice).
    bool sle_1_losefocus(QWidget* next);
    bool sle_2_losefocus();
    bool rb_losefocus();
    bool mle_1_losefocus();
    bool dw_2_losefocus();
    // Key-down events; true when the key was used.
    bool sle_1_ue_key(int key);
    bool sle_2_ue_key(int key);
    bool mle_1_ue_key(int key);
    bool dw_2_ue_key(int key);
    void dw_2_clicked(long row);
    void dw_2_rbuttondown(long row);
    // 3: the typed text is dropped and the cell keeps the value it holds (or was given here).
    int dw_2_itemerror(long row, const QString& column, const QString& data);

    // Controls, in creation order.
    QCheckBox* cbx_1 = nullptr;
    QLineEdit* sle_3 = nullptr;
    QRadioButton* rb_3 = nullptr;
    QRadioButton* rb_2 = nullptr;
    QLabel* st_4 = nullptr;
    QPushButton* cb_2 = nullptr;
    QPushButton* cb_1 = nullptr;
    QLabel* st_3 = nullptr;
    QLabel* st_2 = nullptr;
    QLabel* st_1 = nullptr;
    grid::GridControl dw_1;
    grid::GridView* dw_1_view = nullptr;  // dw_1's view
    QLineEdit* sle_1 = nullptr;
    QLineEdit* sle_2 = nullptr;
    QRadioButton* rb_1 = nullptr;
    QPlainTextEdit* mle_1 = nullptr;
    grid::GridControl dw_2;
    grid::GridView* dw_2_view = nullptr;  // dw_2's view

    // Members, in declaration order. i_s and i_m hold field row k at index k - 1.
    s_j i_j;
    long i_r = 0;
    QStringList i_s;
    QStringList i_m;
    int i_xb = 0;
    int i_not = 0;

public slots:
    void open();
    void cb_1_clicked();
    void cb_2_clicked();
    void cbx_1_clicked();
    void rb_1_clicked();
    void rb_2_clicked();
    // The editors of dw_1: they arrange the window for the current field.
    void ue_2h();
    void ue_1h();
    void ue_sex();
    void ue_dw();
    void ue_nh();

protected:
    void reject() override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Part { None, From, To, Choice, List, Picker };

    void createControls();
    Part partOf(const QWidget* w) const;
    void onFocusChanged(QWidget* old, QWidget* now);
    // Once the press that moved the focus has landed: the click on `pressed`, whose release a
    // window that waited for the user took, and the focus back to the picker `from` when it
    // kept a name typed.
    void afterCommit(Part from, QAbstractButton* pressed);
    // Commits the editor part that the focus leaves for `next`; false when it refused the value.
    bool commit(Part part, QWidget* next);
    // Commits the editor part, moves the focus to cb_1 and runs the query.
    void commitAndQuery(Part part);
    void moveFocus(QWidget* to);

    query::Field field() const;
    int currentKind() const;
    void setCondition(const query::Condition& c);
    bool apply(const query::Checked& c);
    void hideEditors();
    void showNotice(const QString& text);
    void answer();

    ui::Message& parm_;
    QWidget* dw_1_frame_ = nullptr;
    QWidget* dw_2_frame_ = nullptr;
    bool refused_ = false;     // the last commit refused its value: the query waits for it
    bool moving_ = false;      // a commit already ran for the focus change under way
    bool waited_ = false;      // a window waited for the user during the commit under way
    // The kind-22 list as the last commit wrote it back, so that leaving it unchanged again
    // neither looks the codes up again nor expands a group twice.
    long listRow_ = 0;
    QString listText_;
    QStringList listValues_;
};
