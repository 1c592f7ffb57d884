#include "platform/kde/kdedelivery.h"

#include "platform/kde/kwinpacer.h"
#include "platform/kde/kwintypist.h"
#include "platform/kde/kwinwindows.h"
#include "platform/shared/sessiondesktop.h"
#include "platform/shared/wayland/datacontrolpaste.h"

#include <QFile>
#include <QStandardPaths>

namespace Tavix::Kde {

namespace {

// KWin's windows by its scripts, keys by its fake input, paced by its
// clients' backlog and the editor's rest.
class KdeSession final : public DesktopSession {
public:
    KdeSession(std::unique_ptr<FakeInput> input, std::unique_ptr<KWinScripting> scripting, const OwnProgram &own,
        SelectionKeeper &keeper_)
        : kwin(std::move(scripting), own)
        , typist(std::move(input))
        , keeper(keeper_)
    {
    }

    WindowList windows() override { return kwin.list(); }

    StepOutcome activate(WindowId window, std::chrono::milliseconds limit) override
    {
        editorPid = KWinPacer::editorToWaitFor(kwin.pidOf(window));
        return kwin.activate(window, limit);
    }

    // The focus as KWin has it once it has read every key sent so far.
    StepOutcome checkFocus(WindowId window) override
    {
        const StepOutcome read = typist.keysRead();
        return read.ok() ? kwin.checkActive(window) : read;
    }

    QString cannotType(const KeyInputs &keys) override { return typist.cannotType(keys); }

    StepOutcome strokesFor(const KeyInputs &keys) override
    {
        const StepOutcome planned = typist.plan(keys);
        if (planned.ok())
            keyPacer.emplace(ClientBacklog::watch(ClientBacklog::compositorSocketPath(), typist.fd()), editorPid);
        return planned;
    }

    KeyPacer &pacer() override { return *keyPacer; }
    // Returns once KWin has read the keys: the editor's answers to them are
    // then in view of the pacer.
    StepOutcome send(KeyRange range) override { return typist.send(range); }
    StepOutcome endTyping() override { return typist.end(); }

    // KWin offers data control to every client, with no desktop entry
    // asking for it.
    std::unique_ptr<ClipboardPaste> clipboardPaste() override
    {
        return DataControlPaste::open(keeper, [this](const PasteChord &chord) { return typist.pressChord(chord); });
    }

private:
    KWinWindows kwin;
    KWinTypist typist;
    long editorPid = 0; // the process typed into, when keys wait for it to rest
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
