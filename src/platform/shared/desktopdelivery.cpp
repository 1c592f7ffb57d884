#include "platform/shared/desktopdelivery.h"

#include "platform/shared/keyinput.h"
#include "platform/shared/titlematch.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace Tavix {

namespace {

DeliveryResult failed(DeliveryError error, const QString &detail, qsizetype typed = 0)
{
    return { error, typed, detail, false };
}

DeliveryResult stoppedAt(qsizetype typed)
{
    DeliveryResult result;
    result.typedCharacters = typed;
    result.stopped = true;
    return result;
}

// Clicking Stop in the tool's own window moves the focus there on desktops
// that focus on click, a moment before the click itself reaches the button:
// a Stop that follows a lost focus this closely is the reason for it.
constexpr std::chrono::milliseconds StopAfterFocusGrace(500);

bool stopFollows(const StopProbe &stop)
{
    const auto deadline = std::chrono::steady_clock::now() + StopAfterFocusGrace;
    while (!stop()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Types the text in batches into the window, which holds the focus.
DeliveryResult typeInBatches(DesktopSession &session, WindowId window, const QString &text, DeliveryMonitor &monitor)
{
    const StopProbe stop = [&] { return monitor.stopRequested() || session.stopKeyHeld(); };
    const auto typingFailed
        = [](const QString &why, qsizetype typed) { return failed(DeliveryError::TypingFailed, why, typed); };
    const auto focusLost = [&](const QString &why, qsizetype typed) {
        return stopFollows(stop) ? stoppedAt(typed) : typingFailed(why, typed);
    };
    if (const StepOutcome begun = session.beginTyping(text); !begun.ok())
        return typingFailed(begun.failure, 0);
    qsizetype typed = 0; // arrived: sent, with the focus on the window after it
    while (typed < text.size()) {
        monitor.progressed(typed);
        if (stop())
            return stoppedAt(typed);
        const BatchReady ready = session.nextBatch(typed, stop);
        if (ready.stopped)
            return stoppedAt(typed);
        if (!ready.failure.isEmpty())
            return typingFailed(ready.failure, typed);
        const qsizetype end = keyInputBoundary(text, std::clamp(ready.end, typed + 1, text.size()));
        if (const StepOutcome focus = session.checkFocus(window); !focus.ok())
            return focusLost(focus.failure, typed);
        const StepOutcome sent = session.sendBatch({ QStringView(text).sliced(typed, end - typed), typed });
        if (!sent.ok())
            return typingFailed(sent.failure, typed);
        if (sent.stoppedAt)
            return stoppedAt(std::clamp(*sent.stoppedAt, typed, end));
        if (const StepOutcome focus = session.checkFocus(window); !focus.ok())
            return focusLost(focus.failure, typed);
        typed = end;
    }
    if (const StepOutcome ended = session.endTyping(); !ended.ok())
        return typingFailed(ended.failure, typed);
    monitor.progressed(typed);
    DeliveryResult delivered;
    delivered.typedCharacters = typed;
    return delivered;
}

} // namespace

DesktopDelivery::DesktopDelivery(std::unique_ptr<DesktopBackend> backend_)
    : backend(std::move(backend_))
{
}

DeliveryResult DesktopDelivery::deliver(const QString &windowTitle, const QString &text, DeliveryMonitor &monitor)
{
    if (monitor.stopRequested())
        return stoppedAt(0);
    if (const QString why = untypeableReason(text); !why.isEmpty())
        return failed(DeliveryError::TextRefused, why);

    const OpenedSession opened = backend->open();
    if (!opened.session)
        return failed(DeliveryError::NoDisplay, opened.failure);
    DesktopSession &session = *opened.session;
    if (session.stopKeyHeld())
        return stoppedAt(0);
    if (const QString why = session.cannotType(text); !why.isEmpty())
        return failed(DeliveryError::TextRefused, why);

    const WindowList list = session.windows();
    if (!list.failure.isEmpty())
        return failed(DeliveryError::NoDisplay, list.failure);
    std::vector<QString> titles;
    for (const DesktopWindow &window : list.windows)
        titles.push_back(window.title);
    const qsizetype chosen = chooseByTitle(titles, windowTitle);
    if (chosen < 0)
        return failed(DeliveryError::WindowNotFound, QStringLiteral("no window has that title"));
    const WindowId window = list.windows[std::size_t(chosen)].id;
    if (const StepOutcome activated = session.activate(window, ActivationWait); !activated.ok())
        return failed(DeliveryError::ActivationFailed, activated.failure);

    return typeInBatches(session, window, text, monitor);
}

QStringList DesktopDelivery::windowTitles()
{
    const OpenedSession opened = backend->open();
    if (!opened.session)
        return {};
    const WindowList list = opened.session->windows();
    QStringList titles;
    for (auto it = list.windows.rbegin(); it != list.windows.rend(); ++it)
        if (it->offered && !it->title.isEmpty())
            titles.append(it->title);
    return titles;
}

} // namespace Tavix
