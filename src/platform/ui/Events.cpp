/*
 * Finds a method without arguments by name through the object's meta-object and invokes it
 * directly inside an Action scope, so everything it sets off counts as one user action.
 */
#include "platform/ui/Events.h"

#include "platform/ui/Action.h"

#include <QMetaMethod>
#include <QMetaObject>
#include <QObject>

namespace ui {
namespace {

int indexOf(const QObject* target, const QString& event) {
    if (!target || event.isEmpty())
        return -1;
    // "save" becomes "save()" in the normalized form the meta-object stores, so only methods
    // without parameters match.
    const QByteArray signature = QMetaObject::normalizedSignature((event.toLatin1() + "()").constData());
    return target->metaObject()->indexOfMethod(signature.constData());
}

}  // namespace

bool hasEvent(const QObject* target, const QString& event) { return indexOf(target, event) >= 0; }

int triggerEvent(QObject* target, const QString& event) {
    const int index = indexOf(target, event);
    if (index < 0)
        return -1;
    const QMetaMethod method = target->metaObject()->method(index);
    // A signal of that name is found too, but it is reported as missing rather than emitted.
    if (method.methodType() == QMetaMethod::Signal)
        return -1;
    // A command of the menu or the toolbar, or an event another one triggers on the way.
    const Action action;
    return method.invoke(target, Qt::DirectConnection) ? 1 : -1;
}

int triggerEvent(QObject* target, const char* event) { return triggerEvent(target, QString::fromLatin1(event)); }

QString className(const QObject* target) {
    return target ? QString::fromLatin1(target->metaObject()->className()) : QString();
}

}  // namespace ui
