/*
 * Maps the window ids the rest of the program uses to KWin's own ids, and answers every question
 * by running a script. list() fills the table that activate() and checkActive() look ids up in, so
 * it has to come first. An activation is a request that may take effect late, which is why
 * activate() goes on asking for the active window until it matches or the limit is reached.
 */
#include "platform/kde/kwinwindows.h"

#include "platform/shared/pollwait.h"

namespace Tavix::Kde {

namespace {

constexpr std::chrono::milliseconds FocusPoll(20);

} // namespace

// Keeps a reference to own_, which must outlive this object.
KWinWindows::KWinWindows(std::unique_ptr<KWinScripting> scripting_, const OwnProgram &own_)
    : scripting(std::move(scripting_))
    , own(own_)
{
}

WindowList KWinWindows::list()
{
    WindowList list;
    const std::optional<QString> answer = scripting->run(listWindowsScript);
    const std::optional<std::vector<ScriptWindow>> found = answer ? parseWindowList(*answer) : std::nullopt;
    if (!found) {
        list.failure = answer ? QStringLiteral("KWin's script answered no window list") : scripting->lastError();
        return list;
    }
    for (const ScriptWindow &window : *found) {
        if (own.owns(window.pid, window.appId))
            continue;
        windows.push_back(window);
        // Numbered after the push, so ids start at 1. The table is not emptied between listings:
        // after one that kept 3 windows, the next starts at 4 and ids 1 to 3 still name theirs.
        list.windows.push_back({ WindowId(windows.size()), window.title, true, window.appId });
    }
    return list;
}

StepOutcome KWinWindows::activate(WindowId window, std::chrono::milliseconds limit)
{
    const QString id = listed(window).id;
    const std::optional<QString> answer
        = scripting->run([&](KWinApi api, const AnswerAddress &address) { return activateScript(api, id, address); });
    if (!answer)
        return { StepError::Desktop, scripting->lastError() };
    // An answer that cannot be parsed compares unequal and falls through to the polling.
    if (parseActiveWindow(*answer) == id)
        return {};
    std::optional<QString> active;
    // The poll also ends when the active window cannot be learned; active is empty then, which
    // tells this case from a match.
    if (pollUntil(limit, FocusPoll, [&] { return !(active = activeWindow()) || *active == id; }) && active)
        return {};
    if (!active)
        return { StepError::Desktop, scripting->lastError() };
    return { StepError::NoFocus, QStringLiteral("the window did not take the focus") };
}

StepOutcome KWinWindows::checkActive(WindowId window)
{
    const std::optional<QString> active = activeWindow();
    if (!active)
        return { StepError::Desktop, scripting->lastError() };
    if (*active != listed(window).id)
        return { StepError::NoFocus, QStringLiteral("the window lost the focus") };
    return {};
}

ScriptWindow KWinWindows::listed(WindowId window) const
{
    // With 3 windows, ids 1 to 3 give entries 0 to 2; others give an empty window.
    return window >= 1 && window <= WindowId(windows.size()) ? windows[std::size_t(window - 1)] : ScriptWindow {};
}

std::optional<QString> KWinWindows::activeWindow()
{
    // Nothing means no readable answer; an empty id is an answer and means that no window is
    // active.
    const std::optional<QString> answer = scripting->run(activeWindowScript);
    return answer ? parseActiveWindow(*answer) : std::nullopt;
}

} // namespace Tavix::Kde
