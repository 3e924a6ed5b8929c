#pragma once
#include <QString>

class QObject;

namespace ui {

// Triggers an event by name on an object: 1 when the object has the event and it ran, -1 when it
// has no such event (which is silently nothing, as commands a sheet lacks are ignored).
// Events are slots or Q_INVOKABLE members without arguments.
int triggerEvent(QObject* target, const char* event);
int triggerEvent(QObject* target, const QString& event);
bool hasEvent(const QObject* target, const QString& event);
// The class name as the system compares it ("w_menu").
QString className(const QObject* target);

}  // namespace ui
