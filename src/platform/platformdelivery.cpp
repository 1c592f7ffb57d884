// Chooses the delivery backend for the desktop the program runs on.

#include "platform/gnome/gnomedelivery.h"
#include "platform/keyboarddelivery.h"
#include "platform/platformchoice.h"
#include "platform/x11/x11delivery.h"

#ifdef TAVIX_WAYLAND
#include "platform/kde/kdedelivery.h"
#include "platform/wayland/waylanddelivery.h"
#include "platform/wayland/wlrootsconnection.h"
#endif

#include <QGuiApplication>

// Last: Xlib's macros would break Qt's headers.
#include "platform/x11/x11connection.h"

namespace Tavix {

namespace {

// A Wayland desktop that lets no program type into another's windows, with
// no X server beside it for the editor.
class UnsupportedDesktop final : public KeyboardDelivery {
public:
    DeliveryResult deliver(const QString &, const QString &, DeliveryMonitor &) override
    {
        DeliveryResult result;
        result.error = DeliveryError::NoDisplay;
        result.detail = QStringLiteral("This desktop does not let programs type into other windows. Run the "
                                       "editor under XWayland, or use a wlroots desktop (sway, Hyprland, river, "
                                       "labwc, Wayfire).");
        return result;
    }
    QStringList windowTitles() override { return {}; }
};

// The shared delivery on one desktop's backend, in the given steps.
template<typename Backend, typename... Arguments>
std::unique_ptr<KeyboardDelivery> desktopIn(TypingSteps steps, Arguments &&...arguments)
{
    return std::make_unique<DesktopDelivery>(std::make_unique<Backend>(std::forward<Arguments>(arguments)...), steps);
}

template<typename Backend, typename... Arguments>
std::unique_ptr<KeyboardDelivery> desktop(Arguments &&...arguments)
{
    return desktopIn<Backend>(TypingSteps {}, std::forward<Arguments>(arguments)...);
}

// Each step there is one call into the shell, which costs it more than
// the keys it carries: one call a batch, the shell's clients' backlog
// looked at before each.
constexpr TypingSteps ShellSteps { 512, 64, 512 };

bool onPlasmaWayland()
{
#ifdef TAVIX_WAYLAND
    return Kde::runsOnPlasmaWayland();
#else
    return false;
#endif
}

bool waylandDelivers()
{
#ifdef TAVIX_WAYLAND
    return Wayland::compositorLetsUsType();
#else
    return false;
#endif
}

} // namespace

void choosePlatformBeforeQt()
{
    X11::X11Connection::prepareForThreads();
    // Falls back to X11 where Qt has no Wayland plugin.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
        && (Gnome::runsOnGnomeWayland() || onPlasmaWayland() || waylandDelivers()))
        qputenv("QT_QPA_PLATFORM", "wayland;xcb");
}

std::unique_ptr<KeyboardDelivery> createPlatformDelivery()
{
    const OwnProgram own { QCoreApplication::applicationPid(),
        QGuiApplication::desktopFileName().isEmpty() ? QStringLiteral("tavix") : QGuiApplication::desktopFileName() };
    // Only the shell reaches windows there, XWayland's included.
    if (Gnome::runsOnGnomeWayland())
        return desktopIn<Gnome::GnomeBackend>(ShellSteps, own);
#ifdef TAVIX_WAYLAND
    // KWin offers neither of the wlroots protocols; its own scripting and
    // fake input reach its windows, XWayland's included.
    if (Kde::runsOnPlasmaWayland())
        return desktop<Kde::KdeBackend>(own);
    if (Wayland::compositorLetsUsType())
        return desktop<Wayland::WaylandBackend>(own);
#endif
    if (qEnvironmentVariableIsEmpty("DISPLAY") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return std::make_unique<UnsupportedDesktop>();
    return desktop<X11::X11Backend>();
}

} // namespace Tavix
