#include "platform/kde/kdedelivery.h"

#include "platform/kde/fakeinput.h"
#include "platform/kde/keyboardlayouts.h"
#include "platform/kde/kwinscripting.h"
#include "platform/shared/clientbacklog.h"
#include "platform/shared/keyinput.h"
#include "platform/shared/backlogpacer.h"
#include "platform/shared/pollwait.h"
#include "platform/shared/processactivity.h"
#include "platform/shared/sessiondesktop.h"
#include "platform/shared/wayland/datacontrolpaste.h"

#include <QFile>
#include <QStandardPaths>
#include <QStringList>
#include <chrono>
#include <xkbcommon/xkbcommon.h>

namespace Tavix::Kde {

namespace {

// Qt reads its Wayland events on a thread of its own and queues them, so
// its socket shows nothing of how far behind it is; toolkits that read on
// their main thread (GTK) show it there, and the socket watch paces them.
bool readsWaylandOnAThread(long pid)
{
    return processLoads(pid, "libQt5WaylandClient.so") || processLoads(pid, "libQt6WaylandClient.so");
}

constexpr std::chrono::milliseconds FocusPoll(20);

// An editor at rest has handled every key it read: probed this often, it
// counts as at rest once it stood still twice running. One that never
// rests is no longer waited for in that delivery.
constexpr std::chrono::milliseconds RestProbe(1);
constexpr std::chrono::milliseconds RestPatience(2000);

const StepOutcome ConnectionLost { StepError::ConnectionLost, QStringLiteral("connection to KWin lost") };
const StepOutcome NoKeymap { StepError::Desktop, QStringLiteral("KWin sent no keymap that can be read") };

// Linux input codes of the paste chord's keys on a US layout; the
// modifiers and Insert sit there on every layout, v only on most.
constexpr std::uint32_t ControlCode = 29;
constexpr std::uint32_t ShiftCode = 42;
constexpr std::uint32_t VCode = 47;
constexpr std::uint32_t InsertCode = 110;

// One key press: a key code of a layout with modifiers (before KWin 6.5),
// or a key symbol.
struct KeyStroke {
    KeyChord chord;
    xkb_keysym_t keysym = XKB_KEY_NoSymbol;
};

// KWin's clients' backlog, and besides an editor that reads on a thread of
// its own, which queues keys faster than it handles them: handling a long
// queue at once, it answers each key (Qt: with text input updates) faster
// than KWin reads its answers, fills its socket and loses its connection.
// Where its process runs here, keys wait for it to rest once it is that
// many keys behind.
class KWinPacer final : public KeyPacer {
public:
    KWinPacer(std::optional<ClientBacklog> backlog_, long editorPid_)
        : backlog(std::move(backlog_))
        , editorPid(editorPid_)
    {
    }

    Verdict ready(std::size_t keys, const StopProbe &stop) override
    {
        if (const Verdict verdict = backlog.ready(keys, stop); verdict != Verdict::Go)
            return verdict;
        if (editorPid == 0 || keysAheadOfEditor < KeysAheadOfEditor)
            return Verdict::Go;
        switch (waitUntilAtRest(editorPid, RestProbe, RestPatience, stop)) {
        case RestWait::AtRest: break;
        case RestWait::Stopped: return Verdict::Stopped;
        case RestWait::Gone:
        case RestWait::OutOfPatience: editorPid = 0; break; // not waited for again
        }
        keysAheadOfEditor = 0;
        return Verdict::Go;
    }
    void sent(std::size_t keys) override { keysAheadOfEditor += keys; }
    bool watchesWindow() const override { return backlog.watchesWindow(); }

private:
    BacklogPacer backlog;
    long editorPid = 0;
    std::size_t keysAheadOfEditor = 0; // sent since it was last seen at rest
};

xkb_keysym_t keysymOf(const KeyInput &input)
{
    switch (input.kind) {
    case KeyInput::Kind::Enter: return XKB_KEY_Return;
    case KeyInput::Kind::Tab: return XKB_KEY_Tab;
    case KeyInput::Kind::Character: return xkb_utf32_to_keysym(input.character);
    case KeyInput::Kind::Untypeable: break;
    }
    return XKB_KEY_NoSymbol;
}

class KdeSession final : public DesktopSession {
public:
    KdeSession(std::unique_ptr<FakeInput> input_, std::unique_ptr<KWinScripting> scripting_, const OwnProgram &own_,
        SelectionKeeper &keeper_)
        : input(std::move(input_))
        , scripting(std::move(scripting_))
        , own(own_)
        , keeper(keeper_)
    {
    }
    // The user's layout back, once KWin has read every key we sent.
    ~KdeSession() override
    {
        if (kwinLayout != userLayout) {
            input->roundtrip();
            switchLayout(userLayout);
        }
    }
    KdeSession(const KdeSession &) = delete;
    KdeSession &operator=(const KdeSession &) = delete;

    WindowList windows() override
    {
        WindowList list;
        const std::optional<QString> answer
            = scripting->run([this](const AnswerAddress &address) { return listWindowsScript(api(), address); });
        const std::optional<std::vector<ScriptWindow>> windows = answer ? parseWindowList(*answer) : std::nullopt;
        if (!windows) {
            list.failure = answer ? QStringLiteral("KWin's script answered no window list") : scripting->lastError();
            return list;
        }
        for (const ScriptWindow &window : *windows) {
            if (own.owns(window.pid, window.appId))
                continue;
            listed.push_back(window);
            list.windows.push_back({ WindowId(listed.size()), window.title, true, window.appId });
        }
        return list;
    }

    StepOutcome activate(WindowId window, std::chrono::milliseconds limit) override
    {
        const QString id = idOf(window);
        const long pid = long(listedWindow(window).pid);
        targetPid = processRuns(pid) && readsWaylandOnAThread(pid) ? pid : 0;
        const std::optional<QString> answer
            = scripting->run([&](const AnswerAddress &address) { return activateScript(api(), id, address); });
        if (!answer)
            return { StepError::Desktop, scripting->lastError() };
        if (parseActiveWindow(*answer) == id)
            return {};
        std::optional<QString> active;
        if (pollUntil(limit, FocusPoll, [&] { return !(active = activeWindow()) || *active == id; }) && active)
            return {};
        if (!active)
            return { StepError::Desktop, scripting->lastError() };
        return { StepError::NoFocus, QStringLiteral("the window did not take the focus") };
    }

    // The focus as KWin has it once it has read every key sent so far.
    StepOutcome checkFocus(WindowId window) override
    {
        if (!input->roundtrip())
            return ConnectionLost;
        const std::optional<QString> active = activeWindow();
        if (!active)
            return { StepError::Desktop, scripting->lastError() };
        if (*active != idOf(window))
            return { StepError::NoFocus, QStringLiteral("the window lost the focus") };
        return {};
    }

    QString cannotType(const KeyInputs &keys) override
    {
        if (input->version() >= FakeInput::KeysymVersion)
            return {};
        userLayout = kwinLayout = currentLayout();
        if (!readKeys())
            return QStringLiteral("KWin sent no keymap that can be read");
        const std::vector<char32_t> missing = layoutKeys->plan(keys, userLayout).missing;
        return missing.empty() ? QString() : missingCharactersText(missing);
    }

    StepOutcome strokesFor(const KeyInputs &keys) override
    {
        strokes.clear();
        if (input->version() >= FakeInput::KeysymVersion) {
            for (const KeyInput &key : keys)
                strokes.push_back({ {}, keysymOf(key) });
        } else {
            // The lock keys and the layout may have changed since the text
            // was looked at.
            if (!input->roundtrip())
                return ConnectionLost;
            userLayout = kwinLayout = currentLayout();
            if (!readKeys())
                return NoKeymap;
            const LayoutPlan plan = layoutKeys->plan(keys, userLayout);
            if (!plan.missing.empty())
                return { StepError::Untypeable, missingCharactersText(plan.missing) };
            for (const KeyChord &chord : plan.chords)
                strokes.push_back({ chord, XKB_KEY_NoSymbol });
        }
        keyPacer.emplace(ClientBacklog::watch(ClientBacklog::compositorSocketPath(), input->fd()), targetPid);
        return {};
    }

    KeyPacer &pacer() override { return *keyPacer; }

    // Returns once KWin has read the keys: the editor's answers to them are
    // then in view of the pacer.
    StepOutcome send(KeyRange range) override
    {
        for (std::size_t key = range.begin; key < range.end; ++key) {
            const KeyStroke &stroke = strokes[key];
            if (stroke.keysym != XKB_KEY_NoSymbol) {
                input->keysym(stroke.keysym, true);
                input->keysym(stroke.keysym, false);
                continue;
            }
            if (stroke.chord.layout != kwinLayout) {
                // Keys sent before the switch are read with the layout before it.
                if (!input->roundtrip())
                    return ConnectionLost;
                if (const QString failed = switchLayout(stroke.chord.layout); !failed.isEmpty())
                    return { StepError::Desktop, failed };
                kwinLayout = stroke.chord.layout;
            }
            input->chord(stroke.chord, *layoutKeys);
        }
        return input->roundtrip() ? StepOutcome() : ConnectionLost;
    }

    StepOutcome endTyping() override
    {
        if (!input->roundtrip())
            return ConnectionLost;
        if (kwinLayout != userLayout) {
            if (const QString failed = switchLayout(userLayout); !failed.isEmpty())
                return { StepError::Desktop, failed };
            kwinLayout = userLayout;
        }
        return {};
    }

    // KWin offers data control to every client, with no desktop entry
    // asking for it.
    std::unique_ptr<ClipboardPaste> clipboardPaste() override
    {
        return DataControlPaste::open(keeper, [this](const PasteChord &chord) { return pressChord(chord); });
    }

private:
    KWinApi api() const { return scripting->api(); }

    // Through fake input, which KWin reads like a keyboard of the seat: its
    // modifiers count. Before KWin 6.5 v is found on the layout in use.
    StepOutcome pressChord(const PasteChord &chord)
    {
        const bool bySymbol = input->version() >= FakeInput::KeysymVersion;
        std::uint32_t code = chord.key == PasteChord::Key::V ? VCode : InsertCode;
        if (!bySymbol && chord.key == PasteChord::Key::V && input->roundtrip() && readKeys()) {
            const std::uint32_t layout = currentLayout();
            const LayoutPlan plan = layoutKeys->plan(keyInputsOf(u"v"), layout);
            if (plan.missing.empty() && plan.chords.size() == 1 && plan.chords[0].layout == layout
                && !plan.chords[0].level3)
                code = plan.chords[0].keycode;
        }
        const auto key = [&](std::uint32_t keyCode, xkb_keysym_t keysym, bool pressed) {
            if (bySymbol)
                input->keysym(keysym, pressed);
            else
                input->key(keyCode, pressed);
        };
        const xkb_keysym_t symbol = chord.key == PasteChord::Key::V ? XKB_KEY_v : XKB_KEY_Insert;
        if (chord.control)
            key(ControlCode, XKB_KEY_Control_L, true);
        if (chord.shift)
            key(ShiftCode, XKB_KEY_Shift_L, true);
        key(code, symbol, true);
        key(code, symbol, false);
        if (chord.shift)
            key(ShiftCode, XKB_KEY_Shift_L, false);
        if (chord.control)
            key(ControlCode, XKB_KEY_Control_L, false);
        return input->roundtrip() ? StepOutcome() : ConnectionLost;
    }

    // The window as the last listing had it; a window never listed has no
    // id and no process.
    ScriptWindow listedWindow(WindowId window) const
    {
        return window >= 1 && window <= WindowId(listed.size()) ? listed[std::size_t(window - 1)] : ScriptWindow {};
    }
    QString idOf(WindowId window) const { return listedWindow(window).id; }

    std::optional<QString> activeWindow()
    {
        const std::optional<QString> answer
            = scripting->run([this](const AnswerAddress &address) { return activeWindowScript(api(), address); });
        return answer ? parseActiveWindow(*answer) : std::nullopt;
    }

    // The keys of KWin's keymap, read anew when the lock keys changed.
    bool readKeys()
    {
        if (!layoutKeys || keysLocks.capsLock != input->locks().capsLock
            || keysLocks.numLock != input->locks().numLock) {
            keysLocks = input->locks();
            layoutKeys = LayoutKeys::fromKeymap(input->keymap(), keysLocks);
        }
        return layoutKeys.has_value();
    }

    std::unique_ptr<FakeInput> input;
    std::unique_ptr<KWinScripting> scripting;
    const OwnProgram &own;
    std::vector<ScriptWindow> listed; // WindowId n is listed[n - 1]
    long targetPid = 0; // the process typed into, when it runs here and reads on a thread
    std::optional<LayoutKeys> layoutKeys;
    LockKeys keysLocks;
    std::uint32_t userLayout = 0;
    std::uint32_t kwinLayout = 0;
    std::vector<KeyStroke> strokes; // one a key input
    std::optional<KWinPacer> keyPacer;
    SelectionKeeper &keeper;
};

} // namespace

bool runsOnPlasmaWayland() { return waylandSessionOf(QStringLiteral("KDE")); }

QString fakeInputMissingText(const QString &programInEntry)
{
    if (programInEntry.isEmpty())
        return QStringLiteral("Under KDE Plasma on Wayland, KWin lets a program type into other windows only when a "
                              "desktop entry asks for that on its behalf, and none of Tavix HTML's is installed. "
                              "Install Tavix HTML from its package (or with cmake --install), run kbuildsycoca5 "
                              "(kbuildsycoca6 on Plasma 6) or log out and in again, and start it from the "
                              "application menu.");
    return QStringLiteral("Under KDE Plasma on Wayland, KWin lets Tavix HTML type into other windows only when it "
                          "runs as %1, the program its desktop entry names. Start Tavix HTML from the application "
                          "menu or as %1. If it was installed since you logged in, run kbuildsycoca5 (kbuildsycoca6 "
                          "on Plasma 6), or log out and in again, first.")
        .arg(programInEntry);
}

namespace {

// The program the installed desktop entry for the app id names in Exec=.
QString programInDesktopEntry(const QString &appId)
{
    const QString path
        = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, appId + QStringLiteral(".desktop"));
    QFile entry(path);
    if (path.isEmpty() || !entry.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    while (!entry.atEnd()) {
        const QString line = QString::fromUtf8(entry.readLine()).trimmed();
        if (line.startsWith(QLatin1String("Exec=")))
            return line.mid(5).section(u' ', 0, 0);
    }
    return {};
}

} // namespace

KdeBackend::KdeBackend(OwnProgram own_)
    : own(std::move(own_))
{
}

OpenedSession KdeBackend::open()
{
    std::unique_ptr<FakeInput> input = FakeInput::connect();
    if (!input)
        return { nullptr, QStringLiteral("cannot connect to the Wayland compositor") };
    if (!input->offered())
        return { nullptr, fakeInputMissingText(programInDesktopEntry(own.appId)) };
    std::unique_ptr<KWinScripting> scripting = KWinScripting::connect();
    if (!scripting)
        return { nullptr, QStringLiteral("KWin's scripting does not answer on the session bus") };
    return { std::make_unique<KdeSession>(std::move(input), std::move(scripting), own, keeper), {} };
}

} // namespace Tavix::Kde
