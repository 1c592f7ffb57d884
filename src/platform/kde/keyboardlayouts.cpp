#include "platform/kde/keyboardlayouts.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace Tavix::Kde {

namespace {

constexpr int CallTimeoutMs = 10000;

QDBusMessage callLayouts(const char *method, const QVariantList &arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(QStringLiteral("org.kde.keyboard"),
        QStringLiteral("/Layouts"), QStringLiteral("org.kde.KeyboardLayouts"), QLatin1String(method));
    message.setArguments(arguments);
    return QDBusConnection::sessionBus().call(message, QDBus::Block, CallTimeoutMs);
}

} // namespace

std::uint32_t currentLayout()
{
    const QDBusMessage reply = callLayouts("getLayout", {});
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
        ? reply.arguments().front().toUInt()
        : 0;
}

QString switchLayout(std::uint32_t layout)
{
    const QDBusMessage reply = callLayouts("setLayout", { QVariant::fromValue(uint(layout)) });
    if (reply.type() == QDBusMessage::ErrorMessage)
        return QStringLiteral("cannot switch the keyboard layout: %1").arg(reply.errorMessage());
    if (reply.type() != QDBusMessage::ReplyMessage || !reply.arguments().value(0).toBool())
        return QStringLiteral("KWin did not switch the keyboard layout");
    return {};
}

} // namespace Tavix::Kde
