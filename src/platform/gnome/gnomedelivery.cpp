#include "platform/gnome/gnomedelivery.h"

#include "platform/gnome/gnomeshellbridge.h"
#include "platform/gnome/gnometext.h"
#include "platform/shared/backlogpacer.h"
#include "platform/shared/pollwait.h"
#include "platform/shared/sessiondesktop.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QStringList>
#include <optional>

namespace Tavix::Gnome {

namespace {

constexpr char ServiceName[] = "io.github.tavix.Shell";
constexpr std::chrono::milliseconds FocusPoll(10);

bool extensionAnswers()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.interface()->isServiceRegistered(QLatin1String(ServiceName));
}

// The first version of the extension that delivers by paste; an older one
// (the shell not restarted since an update) types instead.
constexpr quint32 PasteVersion = 2;
// The first that types keys handed over as key symbols; an older one may
// still paste.
constexpr quint32 KeysVersion = 3;

// The clipboard as the extension lends it: it keeps the user's, offers the
// text through a source of its own that sees the window read it, presses
// the chord, and puts the user's back when told, or when we leave the bus.
class GnomeClipboardPaste final : public ClipboardPaste {
public:
    explicit GnomeClipboardPaste(GnomeShellBridge &shell_)
        : shell(shell_)
    {
    }
    ~GnomeClipboardPaste() override { restore(); }
    GnomeClipboardPaste(const GnomeClipboardPaste &) = delete;
    GnomeClipboardPaste &operator=(const GnomeClipboardPaste &) = delete;

    // Line breaks as the editor's own Enter makes them.
    StepOutcome offer(const QString &text, const PasteChord &chord) override
    {
        offered = true;
        read = 0;
        if (!shell.offerPaste(shellKeys(text), chord.selection == PasteChord::Selection::Primary))
            return refused();
        return {};
    }

    StepOutcome pressChord(const PasteChord &chord) override
    {
        if (!shell.pressPasteChord(chordKeys(chord)))
            return refused();
        return {};
    }

    PasteReading waitForReading(std::chrono::milliseconds limit) override
    {
        PasteReading reading;
        const std::optional<GnomeShellBridge::Reading> answer = shell.pasteReading(read, int(limit.count()));
        if (!answer) {
            reading.failure = shell.lastError();
            return reading;
        }
        read = answer->read;
        reading.read = qint64(read);
        reading.finished = answer->finished;
        return reading;
    }

    StepOutcome restore() override
    {
        if (!offered)
            return {};
        offered = false;
        if (!shell.restoreClipboard())
            return refused();
        return {};
    }

private:
    StepOutcome refused() const { return { StepError::Desktop, shell.lastError() }; }

    GnomeShellBridge &shell;
    bool offered = false;
    quint64 read = 0;
};

class GnomeSession final : public DesktopSession {
public:
    explicit GnomeSession(const OwnProgram &own_)
        : own(own_)
    {
    }
    // The user's keymap goes back however the delivery ends.
    ~GnomeSession() override
    {
        if (typing)
            shell.restoreKeyboard();
    }
    GnomeSession(const GnomeSession &) = delete;
    GnomeSession &operator=(const GnomeSession &) = delete;

    WindowList windows() override
    {
        WindowList list;
        const std::optional<std::vector<ShellWindow>> windows = shell.listWindows();
        if (!windows) {
            list.failure = extensionMissingText();
            return list;
        }
        for (const ShellWindow &window : *windows)
            if (!own.owns(window.pid, window.appId))
                list.windows.push_back({ window.id, window.title, true, window.appId });
        return list;
    }

    StepOutcome activate(WindowId window, std::chrono::milliseconds limit) override
    {
        if (shell.focusedWindow() != window && !shell.activate(window) && !shell.lastError().isEmpty())
            return { StepError::Desktop, shell.lastError() };
        if (pollUntil(limit, FocusPoll, [&] { return shell.focusedWindow() == window; }))
            return {};
        return { StepError::NoFocus, QStringLiteral("the window did not take the focus") };
    }

    StepOutcome checkFocus(WindowId window) override
    {
        if (shell.focusedWindow() == window)
            return {};
        if (!shell.lastError().isEmpty())
            return { StepError::Desktop, shell.lastError() };
        return { StepError::NoFocus, QStringLiteral("the window lost the focus") };
    }

    QString cannotType(const KeyInputs &) override
    {
        if (shell.version() >= KeysVersion)
            return {};
        if (!shell.lastError().isEmpty())
            return shell.lastError();
        return QStringLiteral("the GNOME Shell extension that runs is older than Tavix HTML and cannot type; log out "
                              "and in again for GNOME Shell to start the new one");
    }

    // The shell is the compositor: its clients' backlog tells how far the
    // editor is behind with the keys it was handed.
    StepOutcome strokesFor(const KeyInputs &whole) override
    {
        keys = &whole;
        typing = true;
        keyPacer.emplace(ClientBacklog::watchWithOwnConnection(ClientBacklog::compositorSocketPath()));
        return {};
    }

    KeyPacer &pacer() override { return *keyPacer; }

    // Each call returns once the shell has handed the keys on.
    StepOutcome send(KeyRange range) override
    {
        if (shell.typeKeys(shellKeysyms(*keys, range)))
            return {};
        return { StepError::Desktop, shell.lastError() };
    }

    StepOutcome endTyping() override
    {
        typing = false;
        if (shell.restoreKeyboard())
            return {};
        return { StepError::Desktop, shell.lastError() };
    }

    std::unique_ptr<ClipboardPaste> clipboardPaste() override
    {
        if (shell.version() < PasteVersion)
            return nullptr;
        return std::make_unique<GnomeClipboardPaste>(shell);
    }

private:
    GnomeShellBridge shell;
    const OwnProgram &own;
    const KeyInputs *keys = nullptr; // the delivery's, from strokesFor() on
    bool typing = false;
    std::optional<BacklogPacer> keyPacer;
};

} // namespace

bool runsOnGnomeWayland() { return waylandSessionOf(QStringLiteral("GNOME")); }

QString extensionMissingText()
{
    return QStringLiteral("Under GNOME on Wayland, Tavix HTML types through its GNOME Shell extension, which is not "
                          "running. Enable it with the command\n    gnome-extensions enable %1\nIf Tavix HTML was "
                          "installed since you logged in, log out and in again first: GNOME Shell finds new "
                          "extensions only when it starts.")
        .arg(QLatin1String(ExtensionUuid));
}

GnomeBackend::GnomeBackend(OwnProgram own_)
    : own(std::move(own_))
{
}

OpenedSession GnomeBackend::open()
{
    if (!extensionAnswers())
        return { nullptr, extensionMissingText() };
    return { std::make_unique<GnomeSession>(own), {} };
}

} // namespace Tavix::Gnome
