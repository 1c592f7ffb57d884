/*
 * Sends one method call, blocks the calling thread until a reply or timeoutMs, and turns the
 * reply's type into success or a failure text.
 */
#include "platform/shared/dbuscall.h"

#include <QDBusConnection>

namespace Tavix {

DBusAnswer callOnSessionBus(const DBusTarget &target, const QString &method, const QVariantList &arguments,
    int timeoutMs, const QString &silence)
{
    QDBusMessage message = QDBusMessage::createMethodCall(target.service, target.path, target.interface, method);
    message.setArguments(arguments);
    DBusAnswer answer { QDBusConnection::sessionBus().call(message, QDBus::Block, timeoutMs), {} };
    // The separator keeps failure non-empty even for an error without text; silence must be
    // non-empty too, or ok() would report success.
    if (answer.reply.type() == QDBusMessage::ErrorMessage)
        answer.failure = answer.reply.errorName() + QStringLiteral(": ") + answer.reply.errorMessage();
    else if (answer.reply.type() != QDBusMessage::ReplyMessage)
        answer.failure = silence;
    return answer;
}

} // namespace Tavix
