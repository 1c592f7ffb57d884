// What the KDE end-to-end tests ask of KWin besides a delivery, through the
// same scripts and fake input the backend uses:
//
//   kwin_tool windows          one line a window: app id, TAB, 1 if active, TAB, title
//   kwin_tool others           how many other windows KWin lists (menus, popups)
//   kwin_tool activate TITLE   makes the window with that title the active one
//   kwin_tool ctrl LETTER      presses Control and the letter (as on us)
//   kwin_tool alt LETTER       presses Alt and the letter (as on us)
//   kwin_tool key CHORD...     presses each chord in turn: a key (Escape, Tab,
//                              Left, Right, Down, Return, Space, BackSpace,
//                              CapsLock or a letter), after shift+, ctrl+ or
//                              alt+ if held
//   kwin_tool type TEXT        types ASCII text on the layout in use, as a user would
//   kwin_tool layout           the index of the layout in use
//   kwin_tool capslock         1 when CapsLock is on
//   kwin_tool layouts          how many layouts KWin's keymap holds
//   kwin_tool fakeinput        the fake input version KWin offers us, 0 for none
//
// Exit status 1 when KWin did not do it.

#include "platform/kde/fakeinput.h"
#include "platform/kde/keyboardlayouts.h"
#include "platform/kde/kwinscripting.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>
#include <cstdio>
#include <linux/input-event-codes.h>
#include <map>

using namespace Tavix::Kde;

namespace {

std::optional<std::vector<ScriptWindow>> windows(KWinScripting &scripting)
{
    const std::optional<QString> answer = scripting.run(listWindowsScript);
    return answer ? parseWindowList(*answer) : std::nullopt;
}

// Tries for 5 s: a title may change for a moment (an editor marks unsaved
// text in it).
int activate(KWinScripting &scripting, const QString &title)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto list = windows(scripting);
        for (const ScriptWindow &window : list.value_or(std::vector<ScriptWindow>())) {
            if (window.title != title)
                continue;
            const std::optional<QString> answer = scripting.run(
                [&](KWinApi api, const AnswerAddress &address) { return activateScript(api, window.id, address); });
            if (answer && parseActiveWindow(*answer) == window.id)
                return 0;
        }
        QThread::msleep(50);
    }
    return 1;
}

// The key of a letter on us (QWERTY).
std::uint32_t letterKey(char letter)
{
    static const char rows[] = "qwertyuiop\0\0\0\0asdfghjkl\0\0\0\0\0zxcvbnm";
    for (std::size_t i = 0; i < sizeof rows - 1; ++i)
        if (rows[i] == letter)
            return std::uint32_t(KEY_Q + i);
    return 0;
}

// Presses the keys: a modifier (0 for none) held around each of them.
int press(std::uint32_t modifier, const std::vector<std::uint32_t> &codes)
{
    const std::unique_ptr<FakeInput> input = FakeInput::connect();
    if (!input || !input->offered())
        return 1;
    for (const std::uint32_t code : codes) {
        if (modifier)
            input->key(modifier, true);
        input->key(code, true);
        input->key(code, false);
        if (modifier)
            input->key(modifier, false);
    }
    return input->roundtrip() ? 0 : 1;
}

// Chords such as shift+Tab or ctrl+a, pressed in turn on one connection,
// each modifier held around its key.
int pressChords(const QStringList &chords)
{
    static const std::map<QString, std::uint32_t> names { { QStringLiteral("Escape"), KEY_ESC },
        { QStringLiteral("Tab"), KEY_TAB }, { QStringLiteral("Left"), KEY_LEFT }, { QStringLiteral("Right"), KEY_RIGHT },
        { QStringLiteral("Down"), KEY_DOWN }, { QStringLiteral("Return"), KEY_ENTER },
        { QStringLiteral("Space"), KEY_SPACE }, { QStringLiteral("BackSpace"), KEY_BACKSPACE },
        { QStringLiteral("CapsLock"), KEY_CAPSLOCK }, { QStringLiteral("shift"), KEY_LEFTSHIFT },
        { QStringLiteral("ctrl"), KEY_LEFTCTRL }, { QStringLiteral("alt"), KEY_LEFTALT } };
    std::vector<std::vector<std::uint32_t>> plan;
    for (const QString &chord : chords) {
        std::vector<std::uint32_t> keys;
        for (const QString &name : chord.split(QLatin1Char('+'))) {
            const auto found = names.find(name);
            const std::uint32_t code = found != names.end() ? found->second
                : name.size() == 1                          ? letterKey(name[0].toLatin1())
                                                            : 0;
            if (!code)
                return 2;
            keys.push_back(code);
        }
        plan.push_back(keys);
    }
    const std::unique_ptr<FakeInput> input = FakeInput::connect();
    if (!input || !input->offered())
        return 1;
    for (const std::vector<std::uint32_t> &keys : plan) {
        for (const std::uint32_t code : keys)
            input->key(code, true);
        for (auto code = keys.rbegin(); code != keys.rend(); ++code)
            input->key(*code, false);
    }
    return input->roundtrip() ? 0 : 1;
}

int typeText(const QString &text)
{
    const std::unique_ptr<FakeInput> input = FakeInput::connect();
    const std::optional<LayoutKeys> keys
        = input && input->offered() ? LayoutKeys::fromKeymap(input->keymap(), input->locks()) : std::nullopt;
    if (!keys)
        return 1;
    const LayoutPlan plan = keys->plan(Tavix::keyInputsOf(text), currentLayout());
    if (!plan.missing.empty())
        return 1;
    for (const KeyChord &chord : plan.chords) {
        if (chord.shift)
            input->key(keys->shiftKeycode(), true);
        input->key(chord.keycode, true);
        input->key(chord.keycode, false);
        if (chord.shift)
            input->key(keys->shiftKeycode(), false);
    }
    return input->roundtrip() ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const bool modified = args.value(0) == QLatin1String("ctrl") || args.value(0) == QLatin1String("alt");
    if (modified && args.size() == 2 && args[1].size() == 1 && letterKey(args[1][0].toLatin1()))
        return press(
            args[0] == QLatin1String("ctrl") ? KEY_LEFTCTRL : KEY_LEFTALT, { letterKey(args[1][0].toLatin1()) });
    if (args.value(0) == QLatin1String("key") && args.size() >= 2)
        return pressChords(args.mid(1));
    if (args.value(0) == QLatin1String("type") && args.size() == 2)
        return typeText(args[1]);
    if (args.value(0) == QLatin1String("layouts")) {
        const std::unique_ptr<FakeInput> input = FakeInput::connect();
        const std::optional<LayoutKeys> keys = input ? LayoutKeys::fromKeymap(input->keymap(), {}) : std::nullopt;
        if (!keys)
            return 1;
        std::printf("%u\n", keys->layoutCount());
        return 0;
    }
    if (args.value(0) == QLatin1String("capslock")) {
        const std::unique_ptr<FakeInput> input = FakeInput::connect();
        if (!input)
            return 1;
        std::printf("%d\n", int(input->locks().capsLock));
        return 0;
    }
    if (args.value(0) == QLatin1String("layout")) {
        std::printf("%u\n", currentLayout());
        return 0;
    }
    if (args.value(0) == QLatin1String("fakeinput")) {
        const std::unique_ptr<FakeInput> input = FakeInput::connect();
        std::printf("%u\n", input ? input->version() : 0u);
        return 0;
    }
    const std::unique_ptr<KWinScripting> scripting = KWinScripting::connect();
    if (!scripting)
        return 1;
    if (args.value(0) == QLatin1String("windows")) {
        const auto list = windows(*scripting);
        const std::optional<QString> answer = scripting->run(activeWindowScript);
        const std::optional<QString> active = answer ? parseActiveWindow(*answer) : std::nullopt;
        if (!list || !active)
            return 1;
        for (const ScriptWindow &window : *list)
            std::printf("%s\t%d\t%s\n", qPrintable(window.appId), int(window.id == *active), qPrintable(window.title));
        return 0;
    }
    if (args.value(0) == QLatin1String("others")) {
        const std::optional<QString> answer = scripting->run(listWindowsScript);
        const auto all = answer ? QJsonDocument::fromJson(answer->toUtf8()) : QJsonDocument();
        const auto normal = answer ? parseWindowList(*answer) : std::nullopt;
        if (!all.isArray() || !normal)
            return 1;
        std::printf("%d\n", int(all.array().size() - qsizetype(normal->size())));
        return 0;
    }
    if (args.value(0) == QLatin1String("activate") && args.size() == 2)
        return activate(*scripting, args[1]);
    std::fprintf(stderr,
        "usage: kwin_tool windows | others | activate TITLE | ctrl|alt LETTER | key CHORD... | type TEXT | layout | "
        "capslock "
        "| layouts | fakeinput\n");
    return 2;
}
