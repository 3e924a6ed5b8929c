#pragma once
#include <QHash>
#include <QObject>
#include <QString>

class QAction;
class QToolBar;
class w_m_mdi;

// The frame's menu and toolbar. Almost every item hands its command to the active sheet by
// triggering the sheet's event of that name; a sheet without the event ignores it. The items are
// actions named like the system's items ("m_save", "m_关于"); the sheets raise the exit item
// for their Esc key through the slot m_exit_clicked of the global g().m_menu.
class m_menu : public QObject {
    Q_OBJECT
public:
    explicit m_menu(w_m_mdi* frame);
    ~m_menu() override;

    struct Spec;

    QAction* item(const QString& name) const { return items_.value(name); }
    QToolBar* toolbar() const { return toolbar_; }

public slots:
    void m_exit_clicked();
    void m_zc_clicked();
    void m_about_clicked();
    void m_jsq_clicked();
    void m_rqsj_clicked();

private:
    void build();
    void clicked(const Spec& spec);
    // Triggers the event on the active sheet; none: nothing at all.
    void route(const char* event, int btt = -1);

    w_m_mdi* frame_;
    QToolBar* toolbar_ = nullptr;
    QHash<QString, QAction*> items_;
};
