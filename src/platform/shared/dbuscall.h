#pragma once
// One blocking method call on the session bus, from any thread, for the
// backends that talk to their desktop over D-Bus.

#include <QDBusMessage>
#include <QString>
#include <QVariantList>

namespace Tavix {

struct DBusTarget {
    QString service;
    QString path;
    QString interface;
};

struct DBusAnswer {
    QDBusMessage reply;
    // Empty when the call was answered; otherwise why not, in the bus's
    // words, or silence when no answer came in time.
    QString failure;
    bool ok() const { return failure.isEmpty(); }
    QVariant value(int index = 0) const { return reply.arguments().value(index); }
};

DBusAnswer callOnSessionBus(const DBusTarget &target, const QString &method, const QVariantList &arguments,
    int timeoutMs, const QString &silence);

} // namespace Tavix
