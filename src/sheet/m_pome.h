#pragma once
#include <QObject>
#include <QPointer>
#include <QPoint>
#include <functional>

class QAction;
class QMenu;

// The pop-up column menu of a sheet's grid: its item m_pm1 holds the seven column commands,
// each triggering its event by name on the window the menu belongs to (a window without that
// event ignores it). The menu lives only while it is up.
class m_pome : public QObject {
    Q_OBJECT
public:
    explicit m_pome(QObject* window);
    ~m_pome() override;

    QMenu* m_pm1() const { return m_pm1_; }
    // An item by its name ("m_qxgl"), or null.
    QAction* item(const QString& name) const;

    // Shows the commands at the screen point and runs the one picked; nothing when dismissed.
    void popup(const QPoint& global);

    // Picks an item in place of a person: gets the commands and the point, answers the item or
    // null. Tests install one so that no pop-up waits; an empty function restores the real menu.
    using Chooser = std::function<QAction*(QMenu& commands, const QPoint& global)>;
    static void setChooser(Chooser chooser);

private:
    QPointer<QObject> window_;
    QMenu* m_pm1_;
};
