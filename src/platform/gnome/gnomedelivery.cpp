#include "platform/gnome/gnomedelivery.h"

#include "platform/gnome/gnomeshellbridge.h"
#include "platform/gnome/gnometext.h"
#include "platform/x11/titlematch.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QStringList>
#include <QThread>

namespace Tavix::Gnome {

namespace {

// How long the window gets to take the focus after we asked for it.
constexpr int FocusWaitMs = 1000;
constexpr int FocusPollMs = 10;
// Keys per call: each call returns once the shell has handed them on, so
// this is how far Stop and a moved focus can lag behind.
constexpr qsizetype KeysPerBatch = 400;

DeliveryResult failure(DeliveryError error, QString detail, qsizetype typed = 0)
{
    return { error, typed, std::move(detail), false };
}

std::vector<ShellWindow> candidates(const std::vector<ShellWindow> &windows, quint32 ownPid, const QString &ownAppId)
{
    std::vector<ShellWindow> others;
    for (const ShellWindow &window : windows)
        if (window.pid != ownPid && window.appId != ownAppId)
            others.push_back(window);
    return others;
}

bool waitForFocus(GnomeShellBridge &shell, quint64 windowId)
{
    QDeadlineTimer deadline(FocusWaitMs);
    while (shell.focusedWindow() != windowId) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(FocusPollMs);
    }
    return true;
}

// The user's keymap goes back however the delivery ends.
class KeyboardRestorer {
public:
    explicit KeyboardRestorer(GnomeShellBridge &shell_)
        : shell(shell_)
    {
    }
    ~KeyboardRestorer() { shell.restoreKeyboard(); }
    KeyboardRestorer(const KeyboardRestorer &) = delete;
    KeyboardRestorer &operator=(const KeyboardRestorer &) = delete;

private:
    GnomeShellBridge &shell;
};

} // namespace

bool runsOnGnomeWayland()
{
    if (qEnvironmentVariable("XDG_SESSION_TYPE") != QLatin1String("wayland")
        || qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return false;
    const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':');
    return desktops.contains(QLatin1String("GNOME"), Qt::CaseInsensitive);
}

QString extensionMissingText()
{
    return QStringLiteral("Under GNOME on Wayland, Tavix HTML types through its GNOME Shell extension, which is not "
                          "running. Enable it with the command\n    gnome-extensions enable %1\nIf Tavix HTML was "
                          "installed since you logged in, log out and in again first: GNOME Shell finds new "
                          "extensions only when it starts.")
        .arg(QLatin1String(ExtensionUuid));
}

GnomeDelivery::GnomeDelivery(quint32 ownPid_, QString ownAppId_)
    : ownPid(ownPid_)
    , ownAppId(std::move(ownAppId_))
{
}

QString GnomeDelivery::limitation() const
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected() && bus.interface()->isServiceRegistered(QStringLiteral("io.github.tavix.Shell")))
        return {};
    return extensionMissingText();
}

QStringList GnomeDelivery::windowTitles()
{
    QStringList titles;
    GnomeShellBridge shell;
    const std::optional<std::vector<ShellWindow>> windows = shell.listWindows();
    if (!windows)
        return titles;
    const std::vector<ShellWindow> others = candidates(*windows, ownPid, ownAppId);
    for (auto it = others.rbegin(); it != others.rend(); ++it)
        if (!it->title.isEmpty())
            titles.append(it->title);
    return titles;
}

DeliveryResult GnomeDelivery::deliver(const QString &windowTitle, const QString &text, DeliveryMonitor &monitor)
{
    DeliveryResult stopped;
    stopped.stopped = true;
    if (monitor.stopRequested())
        return stopped;

    GnomeShellBridge shell;
    const std::optional<std::vector<ShellWindow>> windows = shell.listWindows();
    if (!windows)
        return failure(DeliveryError::NoDisplay, extensionMissingText());
    const std::vector<ShellWindow> others = candidates(*windows, ownPid, ownAppId);
    std::vector<QString> titles;
    for (const ShellWindow &window : others)
        titles.push_back(window.title);
    const qsizetype chosen = X11::chooseByTitle(titles, windowTitle);
    if (chosen < 0)
        return failure(DeliveryError::WindowNotFound, QStringLiteral("no window has that title"));
    const ShellWindow &target = others[std::size_t(chosen)];

    // Refused whole rather than typed in part.
    const QStringList untypable = untypableCharacters(text);
    if (!untypable.isEmpty())
        return failure(DeliveryError::TypingFailed,
            QStringLiteral("the text holds control characters that no key types: %1").arg(untypable.join(u", ")));

    if (!target.focused && !shell.activate(target.id) && !shell.lastError().isEmpty())
        return failure(DeliveryError::ActivationFailed, shell.lastError());
    if (!waitForFocus(shell, target.id))
        return failure(DeliveryError::ActivationFailed, QStringLiteral("the window did not take the focus"));

    qsizetype typed = 0;
    {
        KeyboardRestorer restorer(shell);
        for (const TextBatch &batch : textBatches(text, KeysPerBatch)) {
            monitor.progressed(typed);
            if (monitor.stopRequested()) {
                stopped.typedCharacters = typed;
                return stopped;
            }
            if (shell.focusedWindow() != target.id)
                return failure(DeliveryError::TypingFailed, QStringLiteral("the window lost the focus"), typed);
            if (!shell.typeBatch(batch.keys))
                return failure(DeliveryError::TypingFailed, shell.lastError(), typed);
            typed = batch.textEnd;
        }
    }
    if (!shell.lastError().isEmpty())
        return failure(DeliveryError::TypingFailed, shell.lastError(), typed);
    monitor.progressed(typed);
    return { DeliveryError::None, text.size(), {}, false };
}

} // namespace Tavix::Gnome
