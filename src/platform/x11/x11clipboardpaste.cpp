#include "platform/x11/x11clipboardpaste.h"

#include "platform/shared/deliverytrace.h"
#include "platform/x11/chordplan.h"
#include "platform/x11/x11activation.h"
#include "platform/x11/x11keysender.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>

namespace Tavix::X11 {

namespace {

// How long the present owner gets for each step of handing over what it holds.
constexpr std::chrono::milliseconds SaveStepWait(2000);
// Times the selection is read again when its owner keeps changing it.
constexpr int MaxSelectionReads = 3;

const StepOutcome ConnectionLost { StepError::ConnectionLost, QStringLiteral("connection to the display lost") };

bool isLatin1(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
}

} // namespace

std::vector<SelectionFormat> textFormats(X11Connection &connection, const QString &text)
{
    // CRLF goes first: "a\r\nb\rc" becomes "a\nb\nc", whereas replacing single returns first would
    // turn the CRLF into two line ends.
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QByteArray utf8 = lines.toUtf8();
    std::vector<SelectionFormat> formats;
    const auto add = [&](const char *target, Atom type, const QByteArray &data) {
        formats.push_back({ connection.atom(target), type, 8, data });
    };
    add("UTF8_STRING", connection.atom("UTF8_STRING"), utf8);
    add("text/plain;charset=utf-8", connection.atom("text/plain;charset=utf-8"), utf8);
    add("text/plain", connection.atom("text/plain"), utf8);
    // STRING stands for Latin-1 text. One euro sign (U+20AC) is enough to leave both of these
    // targets out, rather than offer a damaged text.
    if (isLatin1(lines)) {
        const QByteArray latin1 = lines.toLatin1();
        add("STRING", XA_STRING, latin1);
        add("TEXT", XA_STRING, latin1);
    }
    add("x-kde-passwordManagerHint", connection.atom("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    return formats;
}

// The password manager hint is left out on purpose: a clipboard manager that reads only the hint
// must not count as having read the text.
std::set<Atom> textTargets(X11Connection &connection)
{
    return { connection.atom("UTF8_STRING"), connection.atom("text/plain;charset=utf-8"),
        connection.atom("text/plain"), XA_STRING, connection.atom("TEXT") };
}

X11ClipboardPaste::X11ClipboardPaste(std::unique_ptr<X11Connection> connection_,
    std::shared_ptr<ClipboardKeeper> keeper_, std::function<Window()> target_, KeyboardGuard *guard_,
    std::shared_ptr<X11ConnectionPool> pool_)
    : pool(std::move(pool_))
    , connection(std::move(connection_))
    , keeper(std::move(keeper_))
    , target(std::move(target_))
    , guard(guard_)
{
    XSetWindowAttributes attributes {};
    // currentServerTime() and INCR reading both wait for PropertyNotify on this window; without
    // the mask they would run into their time limits.
    attributes.event_mask = PropertyChangeMask;
    window = XCreateWindow(connection->display(), connection->root(), -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
        CopyFromParent, CWEventMask, &attributes);
}

// restore() needs the server and the connection alive, so it runs before they are let go. The
// XFixes mask and the window are removed before the pool gets the connection back, so that its
// next user does not inherit them.
X11ClipboardPaste::~X11ClipboardPaste()
{
    if (keeping.joinable())
        keeping.join();
    restore();
    sender.reset();
    server.reset();
    if (!connection->lost()) {
        if (watchingOwner)
            XFixesSelectSelectionInput(connection->display(), connection->root(), selection, 0);
        XDestroyWindow(connection->display(), window);
    }
    if (pool)
        pool->giveBack(std::move(connection));
}

void X11ClipboardPaste::keepSelection()
{
    Display *dpy = connection->display();
    // Told from now on of every new owner, and of an owner that sets the
    // selection anew: what we read may then be stale.
    if (connection->fixesEventBase() && !watchingOwner) {
        XFixesSelectSelectionInput(dpy, connection->root(), selection,
            XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask
                | XFixesSelectionClientCloseNotifyMask);
        watchingOwner = true;
    }
    const Time before = currentServerTime(*connection, window);
    saved = readSelection(*connection, window, selection, before, SaveStepWait);
}

bool X11ClipboardPaste::ownerChanged()
{
    const int fixesEvent = connection->fixesEventBase();
    if (!watchingOwner || !fixesEvent)
        return false;
    bool changed = false;
    XEvent event;
    // Takes every queued XFixes selection notice, so that the next call reports only later
    // changes.
    while (XCheckTypedEvent(connection->display(), fixesEvent + XFixesSelectionNotify, &event))
        changed = changed || reinterpret_cast<const XFixesSelectionNotifyEvent &>(event).selection == selection;
    return changed;
}

void X11ClipboardPaste::prepare(const PasteChord &chord)
{
    // Without XFIXES a change meanwhile would go unseen: offer() reads then.
    if (keeping.joinable() || !connection->fixesEventBase())
        return;
    // Set before the thread starts, because keepSelection() reads it there.
    selection = chord.selection == PasteChord::Selection::Primary ? XA_PRIMARY : connection->atom("CLIPBOARD");
    keeping = std::thread([this] { keepSelection(); });
}

StepOutcome X11ClipboardPaste::offer(const QString &text, const PasteChord &chord)
{
    const Atom wanted = chord.selection == PasteChord::Selection::Primary ? XA_PRIMARY : connection->atom("CLIPBOARD");
    if (keeping.joinable()) {
        keeping.join();
        if (wanted != selection)
            saved = {};
    }
    if (!watchingOwner || wanted != selection) {
        if (watchingOwner)
            XFixesSelectSelectionInput(connection->display(), connection->root(), selection, 0);
        watchingOwner = false;
        selection = wanted;
        keepSelection();
    }
    if (connection->lost())
        return ConnectionLost;
    // A later timestamp than the ones we read with: ours is the newer
    // owner. Every change of owner before it has been told by then; what
    // changed since the reading began is read again.
    Time now = CurrentTime;
    for (int reads = 1;; ++reads) {
        now = currentServerTime(*connection, window);
        if (now == CurrentTime || !ownerChanged() || reads == MaxSelectionReads)
            break;
        saved = readSelection(*connection, window, selection, now, SaveStepWait);
        if (connection->lost())
            return ConnectionLost;
    }
    traceStep("the user's clipboard kept");
    server.emplace(*connection, window, selection, textFormats(*connection, text), textTargets(*connection));
    restored = false;
    if (now == CurrentTime || !server->own(now))
        return { StepError::Desktop, QStringLiteral("the X server did not give us the clipboard") };
    return {};
}

StepOutcome X11ClipboardPaste::pressChord(const PasteChord &chord)
{
    Display *dpy = connection->display();
    std::optional<KeymapModel> map = readKeymap(dpy);
    if (!map)
        return { StepError::Desktop, QStringLiteral("cannot read the keyboard map") };
    keymap = std::make_unique<KeymapModel>(std::move(*map));
    const KeyboardState state = readKeyboardState(dpy);
    const std::optional<KeyPlan> plan = planChord(chord, *keymap, state.group);
    if (!plan)
        return { StepError::Untypeable, QStringLiteral("the keyboard has no key for the paste chord") };
    // The sender clears locks and latches and lets go of modifiers the user
    // still holds, so that the window sees the chord and nothing else.
    sender = std::make_unique<KeySender>(*connection, *keymap, state, target(), guard);
    sender->neutraliseHeldModifiers();
    PlanPosition position;
    if (const StepOutcome sent = sender->sendBatch(*plan, position, plan->plannedUpTo); !sent.ok())
        return sent;
    XFlush(dpy);
    return {};
}

// Needs a server. XPending() flushes our output and reads what has arrived, so once it returns 0
// the caller can poll the socket without overlooking an event already in Xlib's queue.
void X11ClipboardPaste::serveQueued()
{
    Display *dpy = connection->display();
    while (!connection->lost() && XPending(dpy)) {
        XEvent event;
        XNextEvent(dpy, &event);
        server->handle(event);
    }
}

PasteReading X11ClipboardPaste::waitForReading(std::chrono::milliseconds limit)
{
    if (!server)
        return { 0, false, QStringLiteral("nothing is offered") };
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const qint64 before = server->bytesRead();
    for (;;) {
        serveQueued();
        if (connection->lost())
            return { server->bytesRead(), false, ConnectionLost.failure };
        if (server->finished())
            return { server->bytesRead(), true, {} };
        if (!server->owns())
            return { server->bytesRead(), false, QStringLiteral("another program took the clipboard") };
        if (server->bytesRead() > before)
            return { server->bytesRead(), false, {} };
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return { server->bytesRead(), false, {} };
        pollfd fd { ConnectionNumber(connection->display()), POLLIN, 0 };
        poll(&fd, 1, int(left.count()));
    }
}

StepOutcome X11ClipboardPaste::restore()
{
    if (restored)
        return {};
    restored = true;
    sender.reset(); // the chord is taken: locks, group and keys go back
    if (connection->lost()) {
        server.reset();
        return ConnectionLost;
    }
    serveQueued();
    QString failure;
    // Someone who took the selection meanwhile keeps it: it is the user's now.
    if (server->owns()) {
        if (saved.owned && !saved.formats.empty())
            failure = keeper->keep(selection, std::move(saved.formats));
        else
            server->disown();
    }
    server.reset();
    saved = {};
    connection->takeError();
    return StepOutcome::refusedUnless(failure);
}

} // namespace Tavix::X11
