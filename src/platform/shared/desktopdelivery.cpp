#include "platform/shared/desktopdelivery.h"

#include "platform/shared/deliverytrace.h"
#include "platform/shared/keyinput.h"
#include "platform/shared/pollwait.h"
#include "platform/shared/titlematch.h"

#include <algorithm>
#include <chrono>

namespace Tavix {

namespace {

DeliveryResult failed(DeliveryError error, const QString &detail, qsizetype typed = 0)
{
    DeliveryResult result;
    result.error = error;
    result.typedCharacters = typed;
    result.detail = detail;
    return result;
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
    return pollUntil(StopAfterFocusGrace, std::chrono::milliseconds(10), stop);
}

// The window a delivery to this title goes to, or null; lastTarget is the
// window the last delivery went to.
const DesktopWindow *chooseWindow(
    const std::vector<DesktopWindow> &windows, const QString &windowTitle, std::optional<WindowId> lastTarget)
{
    std::vector<QString> titles;
    qsizetype preferred = -1;
    for (const DesktopWindow &window : windows) {
        if (lastTarget == window.id)
            preferred = qsizetype(titles.size());
        titles.push_back(window.title);
    }
    const qsizetype chosen = chooseByTitle(titles, windowTitle, preferred);
    return chosen < 0 ? nullptr : &windows[std::size_t(chosen)];
}

// Types the key inputs in batches into the window, which holds the focus.
// Between two batches the focus is looked at; within one, the pacer is
// asked before every step of keys, and each step is sent on its own.
DeliveryResult typeKeys(
    DesktopSession &session, WindowId window, const KeyInputs &keys, const TypingSteps &steps, DeliveryMonitor &monitor)
{
    const StopProbe stop = [&] { return monitor.stopRequested() || session.stopKeyHeld(); };
    const auto textAfter = [&](std::size_t count) { return textEndAfter(keys, count); };
    const auto typingFailed = [&](const StepOutcome &why, std::size_t typed) {
        return failed(DeliveryError::TypingFailed, why.failure, textAfter(typed));
    };
    const auto focusLost = [&](const StepOutcome &why, std::size_t typed) {
        return stopFollows(stop) ? stoppedAt(textAfter(typed)) : typingFailed(why, typed);
    };
    if (const StepOutcome planned = session.strokesFor(keys); !planned.ok())
        return typingFailed(planned, 0);
    KeyPacer &pacer = session.pacer();
    std::size_t typed = 0; // arrived: sent, with the focus on the window after it
    while (typed < keys.size()) {
        monitor.progressed(textAfter(typed));
        if (stop())
            return stoppedAt(textAfter(typed));
        const std::size_t wanted
            = std::min(keys.size(), typed + std::max<std::size_t>(1, pacer.watchesWindow() ? steps.watchedBatch : steps.timedBatch));
        const std::size_t end = std::clamp(session.batchEnd(typed, wanted), typed + 1, wanted);
        for (std::size_t begin = typed; begin < end;) {
            const std::size_t stepEnd = std::min(end, begin + std::max<std::size_t>(1, steps.step));
            switch (pacer.ready(stepEnd - begin, stop)) {
            case KeyPacer::Verdict::Go: break;
            // What went out before the wait counts: the user saw it typed.
            case KeyPacer::Verdict::Stopped: return stoppedAt(textAfter(begin));
            case KeyPacer::Verdict::Stalled: return typingFailed(StepError::Stalled, typed);
            }
            // The focus as it is after the progress report and the wait.
            if (begin == typed)
                if (const StepOutcome focus = session.checkFocus(window); !focus.ok())
                    return focusLost(focus, typed);
            if (const StepOutcome sent = session.send({ begin, stepEnd }); !sent.ok())
                return typingFailed(sent, typed);
            pacer.sent(stepEnd - begin);
            begin = stepEnd;
        }
        if (const StepOutcome focus = session.checkFocus(window); !focus.ok())
            return focusLost(focus, typed);
        typed = end;
    }
    if (const StepOutcome ended = session.endTyping(); !ended.ok())
        return typingFailed(ended, typed);
    monitor.progressed(textAfter(typed));
    DeliveryResult delivered;
    delivered.typedCharacters = textAfter(typed);
    return delivered;
}

// How long a window gets to ask for the pasted text after the chord, and
// to go on reading it: an editor busy with a large file answers late, but
// one that never asks has no paste on that chord.
constexpr std::chrono::milliseconds PasteAskWait(5000);
constexpr std::chrono::milliseconds PasteStallWait(10000);
// Stop and the focus are looked at this often while the window reads.
constexpr std::chrono::milliseconds PasteWatchSlice(50);

// The part of the text a reading of its UTF-8 stands for, for progress.
qsizetype charactersRead(const QString &text, qint64 bytesRead, qint64 bytes)
{
    if (bytes <= 0)
        return 0;
    return qsizetype(double(text.size()) * double(std::min(bytesRead, bytes)) / double(bytes));
}

// Offers the text on the clipboard, presses the window's paste chord, and
// waits until the window has read the offer to its end. Nothing counts as
// arrived until then: a window stopped or left mid-read drops what it had.
DeliveryResult pasteInto(DesktopSession &session, ClipboardPaste &clipboard, WindowId window, const QString &text,
    const PasteChord &chord, DeliveryMonitor &monitor)
{
    const StopProbe stop = [&] { return monitor.stopRequested() || session.stopKeyHeld(); };
    const auto pasteFailed = [](const QString &why) { return failed(DeliveryError::TypingFailed, why); };
    const auto focusLost = [&](const QString &why) { return stopFollows(stop) ? stoppedAt(0) : pasteFailed(why); };
    const qint64 bytes = text.toUtf8().size();

    if (const StepOutcome offered = clipboard.offer(text, chord); !offered.ok())
        return pasteFailed(offered.failure);
    traceStep("offered");
    monitor.progressed(0);
    if (stop())
        return stoppedAt(0);
    if (const StepOutcome focus = session.checkFocus(window); !focus.ok())
        return focusLost(focus.failure);
    traceStep("focus checked");
    if (const StepOutcome pressed = clipboard.pressChord(chord); !pressed.ok())
        return pasteFailed(pressed.failure);
    traceStep("chord pressed");

    using Clock = std::chrono::steady_clock;
    qint64 read = 0;
    auto lastNews = Clock::now();
    for (;;) {
        const PasteReading reading = clipboard.waitForReading(PasteWatchSlice);
        if (!reading.failure.isEmpty())
            return pasteFailed(reading.failure);
        if (reading.finished) {
            traceStep("read to its end");
            break;
        }
        if (reading.read > read) {
            read = reading.read;
            lastNews = Clock::now();
            monitor.progressed(charactersRead(text, read, bytes));
        }
        if (stop())
            return stoppedAt(0);
        if (const StepOutcome focus = session.checkFocus(window); !focus.ok())
            return focusLost(focus.failure);
        if (Clock::now() - lastNews > (read == 0 ? PasteAskWait : PasteStallWait))
            return pasteFailed(read == 0 ? QStringLiteral("the window did not ask for the pasted text")
                                         : QStringLiteral("the window stopped reading the pasted text"));
    }
    if (const StepOutcome restored = clipboard.restore(); !restored.ok())
        return failed(DeliveryError::TypingFailed,
            QStringLiteral("the text arrived, but the clipboard could not be put back: ") + restored.failure,
            text.size());
    traceStep("clipboard put back");
    monitor.progressed(text.size());
    DeliveryResult delivered;
    delivered.typedCharacters = text.size();
    return delivered;
}

} // namespace

DesktopDelivery::DesktopDelivery(std::unique_ptr<DesktopBackend> backend_, TypingSteps steps_)
    : backend(std::move(backend_))
    , steps(steps_)
{
}

DeliveryResult DesktopDelivery::deliver(const QString &windowTitle, const QString &text, DeliveryMonitor &monitor)
{
    if (monitor.stopRequested())
        return stoppedAt(0);
    if (const QString why = untypeableReason(text); !why.isEmpty())
        return failed(DeliveryError::TextRefused, why);
    const KeyInputs keys = keyInputsOf(text);

    traceStep("delivery begins");
    const OpenedSession opened = backend->open();
    if (!opened.session)
        return failed(DeliveryError::NoDisplay, opened.failure);
    DesktopSession &session = *opened.session;
    traceStep("session open");
    if (session.stopKeyHeld())
        return stoppedAt(0);

    const WindowList list = session.windows();
    if (!list.failure.isEmpty())
        return failed(DeliveryError::NoDisplay, list.failure);
    const DesktopWindow *target = chooseWindow(list.windows, windowTitle, lastTarget());
    traceStep("windows listed");
    if (!target)
        return failed(DeliveryError::WindowNotFound, QStringLiteral("no window has that title"));
    {
        std::lock_guard lock(m_lastTargetMutex);
        m_lastTarget = target->id;
    }

    DeliveryWay way = monitor.wayFor(target->kind);
    std::unique_ptr<ClipboardPaste> clipboard;
    if (way == DeliveryWay::Paste)
        clipboard = session.clipboardPaste();
    if (!clipboard)
        way = DeliveryWay::Keys; // this desktop offers no clipboard of its own to us
    else
        traceStep("clipboard opened");
    const auto told = [&](DeliveryResult result) {
        result.windowKind = target->kind;
        result.way = way;
        return result;
    };
    if (way == DeliveryWay::Keys)
        if (const QString why = session.cannotType(keys); !why.isEmpty()) {
            // Keys cannot carry this text here (KWin's fake input before 6.5
            // has no key for a character off the layouts); the window's own
            // paste can, whole. Refused only where there is no clipboard.
            clipboard = session.clipboardPaste();
            if (!clipboard)
                return told(failed(DeliveryError::TextRefused, why));
            way = DeliveryWay::Paste;
            traceStep("keys cannot carry the text: by paste");
        }

    const WindowId window = target->id;
    const PasteChord chord = pasteChordFor(target->kind);
    if (clipboard)
        clipboard->prepare(chord);
    if (const StepOutcome activated = session.activate(window, ActivationWait); !activated.ok())
        return told(failed(DeliveryError::ActivationFailed, activated.failure));
    traceStep("activated");

    if (clipboard)
        return told(pasteInto(session, *clipboard, window, text, chord, monitor));
    return told(typeKeys(session, window, keys, steps, monitor));
}

std::optional<WindowId> DesktopDelivery::lastTarget() const
{
    std::lock_guard lock(m_lastTargetMutex);
    return m_lastTarget;
}

QString DesktopDelivery::windowKind(const QString &windowTitle)
{
    const OpenedSession opened = backend->open();
    if (!opened.session)
        return {};
    const WindowList list = opened.session->windows();
    const DesktopWindow *target = chooseWindow(list.windows, windowTitle, lastTarget());
    return target ? target->kind : QString();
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
