#pragma once
#include <QMainWindow>
#include <QString>

class QMdiArea;
class QMdiSubWindow;
class m_menu;

// The frame in which the module runs: its client area holds the sheets, its menu and toolbar
// hand the commands to the active sheet. There is one, reached through g().w_m_mdi.
class w_m_mdi : public QMainWindow {
    Q_OBJECT
public:
    // head: the head text of the title, given by the application's start-up.
    explicit w_m_mdi(const QString& head, QWidget* parent = nullptr);
    ~w_m_mdi() override;

    QMdiArea* mdi_1() const { return mdi_1_; }
    m_menu* menu() const { return menu_; }
    // The sheet that commands go to: the current sheet of the client area, also while the
    // toolbar or a dialog has the focus. Null when no sheet is open.
    QMdiSubWindow* activeSubWindow() const;
    QWidget* activeSheet() const;

    enum class Arrange { Cascade, Layer, Tile };
    void arrangeSheets(Arrange how);

    // The exit confirmation: true keeps the frame open.
    bool closequery();

    // The application's menu sheet, known by its class name.
    static bool isMenuSheet(const QWidget* sheet);

    int i_tjs = 5;

public slots:
    // Title, whole screen and the unread-message notice.
    void open();
    void ue_xgbrmm();
    void ue_ygcsmm();
    void ue_bjjhsz();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void sheetStateChanged(Qt::WindowStates before, Qt::WindowStates now);
    bool closeSheets();
    void keepSheetFocus();

    QString head_;
    QMdiArea* mdi_1_;
    m_menu* menu_;
};
