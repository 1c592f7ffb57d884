/*
 * Reads and sets the index of KWin's keyboard layout over the session bus, through one helper that
 * holds the address and a ten second limit.
 */
#include "platform/kde/keyboardlayouts.h"

#include "platform/shared/dbuscall.h"

namespace Tavix::Kde {

namespace {

DBusAnswer callLayouts(const char *method, const QVariantList &arguments)
{
    static const DBusTarget layouts { QStringLiteral("org.kde.keyboard"), QStringLiteral("/Layouts"),
        QStringLiteral("org.kde.KeyboardLayouts") };
    return callOnSessionBus(
        layouts, QLatin1String(method), arguments, 10000, QStringLiteral("KWin did not switch the keyboard layout"));
}

} // namespace

std::uint32_t currentLayout()
{
    const DBusAnswer answer = callLayouts("getLayout", {});
    // Any failed call also gives 0, so the caller cannot tell it from the first layout.
    return answer.ok() ? answer.value().toUInt() : 0;
}

QString switchLayout(std::uint32_t layout)
{
    const DBusAnswer answer = callLayouts("setLayout", { QVariant::fromValue(uint(layout)) });
    if (!answer.ok())
        return QStringLiteral("cannot switch the keyboard layout: %1").arg(answer.failure);
    // KWin can answer the call and still refuse, by replying false; only an empty string means it
    // switched.
    return answer.value().toBool() ? QString() : QStringLiteral("KWin did not switch the keyboard layout");
}

} // namespace Tavix::Kde
