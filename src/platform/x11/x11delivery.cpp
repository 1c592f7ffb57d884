#include "platform/x11/x11delivery.h"

#include <QApplication>
#include <QThread>
#include <QWidget>

#include "platform/x11/keyplan.h"
#include "platform/x11/clipboardkeeper.h"
#include "platform/x11/x11clipboardpaste.h"
#include "platform/x11/x11activation.h"
#include "platform/x11/x11connection.h"
#include "platform/x11/x11grabs.h"
#include "platform/x11/x11keymapreader.h"
#include "platform/x11/x11keysender.h"
#include "platform/x11/x11lockrestore.h"
#include "platform/x11/x11windows.h"

#include <X11/keysym.h>
#include <set>

namespace Tavix {

namespace X11 {

namespace {

// Layout changes one delivery follows before it gives up.
constexpr int MaxReplans = 20;

const StepOutcome ConnectionLost { StepError::ConnectionLost, QStringLiteral("connection to the display lost") };

// The user holds Escape down to stop typing.
bool escapeDown(Display *dpy)
{
    return !keysDown(dpy, { XKeysymToKeycode(dpy, XK_Escape) }).empty();
}

} // namespace

std::vector<unsigned long> ownTopLevelWindows()
{
    std::vector<unsigned long> windows;
    // Widgets may only be asked on their own thread; from a worker the
    // _NET_WM_PID test alone keeps our windows out.
    QCoreApplication *app = QCoreApplication::instance();
    if (!qobject_cast<QApplication *>(app) || QThread::currentThread() != app->thread()
        || QGuiApplication::platformName() != QLatin1String("xcb"))
        return windows;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->testAttribute(Qt::WA_WState_Created) && widget->internalWinId())
            windows.push_back(widget->internalWinId());
    return windows;
}

namespace {

class X11Session final : public DesktopSession {
public:
    X11Session(std::shared_ptr<X11ConnectionPool> pool_, std::unique_ptr<X11Connection> connection_,
        KeyboardGuard &guard_, std::shared_ptr<ClipboardKeeper> keeper_)
        : pool(std::move(pool_))
        , connection(std::move(connection_))
        , guard(guard_)
        , keeper(std::move(keeper_))
    {
    }

    ~X11Session() override
    {
        // Everything that uses the connection goes before it is given back.
        sender.reset();
        keyPacer.reset();
        focus.reset();
        pool->giveBack(std::move(connection));
    }

    WindowList windows() override
    {
        WindowList list;
        for (const TopLevelWindow &window : listTopLevelWindows(*connection, ownTopLevelWindows()))
            list.windows.push_back({ window.window, window.title, window.mapped, window.kind });
        connection->takeError(); // a window may vanish while we look
        if (connection->lost())
            list.failure = ConnectionLost.failure;
        return list;
    }

    StepOutcome activate(WindowId window, std::chrono::milliseconds limit) override
    {
        FocusCheck &check = focusOn(window);
        requestActivation(*connection, Window(window));
        // The window manager and the window take their time to move the
        // focus; what typing needs first is fetched meanwhile, so that no
        // round trip of ours is left between the focus and the first key.
        prefetchKeyboard();
        if (check.waitForFocus(limit))
            return {};
        return lostOr(StepError::NoFocus, QStringLiteral("the window did not take the focus"));
    }

    StepOutcome checkFocus(WindowId window) override
    {
        if (focusOn(window).focusIsInTarget())
            return {};
        return lostOr(StepError::NoFocus, QStringLiteral("focus left the window"));
    }

    bool stopKeyHeld() override { return escapeDown(connection->display()); }

    StepOutcome strokesFor(const KeyInputs &keys_) override
    {
        keys = &keys_;
        keyPacer.emplace(*connection, Window(focusTarget));
        return planFrom(0);
    }

    KeyPacer &pacer() override { return *keyPacer; }

    std::size_t batchEnd(std::size_t, std::size_t end) override
    {
        return std::min(end, planStart + nextRebinding(plan, position));
    }

    StepOutcome send(KeyRange range) override
    {
        // A layout switched by the user since the last run: the rest is
        // planned again on the new keyboard.
        if (range.begin > planStart && sender->keyboardChangedByOthers()) {
            if (++replans > MaxReplans)
                return { StepError::Desktop, QStringLiteral("the keyboard layout changed") };
            if (const StepOutcome planned = planFrom(range.begin); !planned.ok())
                return planned;
        }
        if (planStart + plan.plannedUpTo < range.end)
            return { StepError::Untypeable, QStringLiteral("no spare keycode for a character") };
        return sender->sendBatch(plan, position, range.end - planStart);
    }

    std::unique_ptr<ClipboardPaste> clipboardPaste() override
    {
        // A connection of its own: the selection's events stay apart from
        // the focus checks on ours.
        std::unique_ptr<X11Connection> own = pool->take();
        if (!own)
            return nullptr;
        return std::make_unique<X11ClipboardPaste>(
            std::move(own), keeper, [this] { return Window(focusTarget); }, &guard, pool);
    }

private:
    StepOutcome lostOr(StepError error, const QString &failure) const
    {
        return connection->lost() ? ConnectionLost : StepOutcome(error, failure);
    }

    FocusCheck &focusOn(WindowId window)
    {
        if (!focus || focusTarget != window) {
            focus.emplace(*connection, Window(window));
            focusTarget = window;
        }
        return *focus;
    }

    void prefetchKeyboard()
    {
        Display *dpy = connection->display();
        guard.start();
        xkbEventBase = watchKeyboardChanges(dpy);
        if (xkbEventBase >= 0)
            prefetched = readKeymap(dpy);
    }

    // The prefetched map, unless the keyboard has changed since.
    std::optional<KeymapModel> takePrefetched()
    {
        std::optional<KeymapModel> map = std::exchange(prefetched, std::nullopt);
        bool changed = false;
        XEvent event;
        XSync(connection->display(), False);
        while (xkbEventBase >= 0 && XCheckTypedEvent(connection->display(), xkbEventBase, &event))
            changed = true;
        return changed ? std::nullopt : std::move(map);
    }

    // Plans the key inputs from begin on the keyboard as it is now.
    StepOutcome planFrom(std::size_t begin)
    {
        const bool first = !sender;
        sender.reset(); // puts back what the old plan changed
        keymap = first ? takePrefetched() : std::nullopt;
        if (!keymap)
            keymap = readKeymap(connection->display());
        if (!keymap)
            return { StepError::Desktop, QStringLiteral("cannot read the keyboard map") };
        const KeyboardState state = readKeyboardState(connection->display());
        plan = planKeysLendingWhereNeeded(std::span(*keys).subspan(begin), *keymap, state.group);
        planStart = begin;
        position = {};
        sender = std::make_unique<KeySender>(*connection, *keymap, state, *keyPacer, &guard);
        if (first)
            sender->neutraliseHeldModifiers();
        return {};
    }

    // Keys are lent only where the spare keycodes alone would have to be
    // rebound during the text, and only those no other client has grabbed.
    KeyPlan planKeysLendingWhereNeeded(std::span<const KeyInput> rest, KeymapModel &map, int group)
    {
        std::vector<int> lendable;
        std::swap(lendable, map.borrowableKeycodes);
        KeyPlan spareOnly = planKeys(rest, map, group);
        if (lendable.empty() || (spareOnly.steps.size() <= 1 && spareOnly.plannedUpTo == rest.size()))
            return spareOnly;
        // More keys than the text has missing characters would lie idle.
        std::set<Keysym> missing;
        for (const PlanStep &step : spareOnly.steps)
            for (const SpareBinding &binding : step.bindings)
                missing.insert(binding.keysym);
        const std::size_t wanted = spareOnly.plannedUpTo == rest.size() ? missing.size() : lendable.size();
        map.borrowableKeycodes = keysNobodyGrabs(*connection, lendable, wanted);
        return planKeys(rest, map, group);
    }

    // Destroyed in reverse: the sender before what it uses.
    std::shared_ptr<X11ConnectionPool> pool;
    std::unique_ptr<X11Connection> connection;
    KeyboardGuard &guard;
    std::shared_ptr<ClipboardKeeper> keeper;
    std::optional<FocusCheck> focus;
    WindowId focusTarget = 0;
    const KeyInputs *keys = nullptr; // the delivery's, from strokesFor() on
    std::optional<KeymapModel> keymap;
    std::optional<KeymapModel> prefetched; // read while the focus moved
    int xkbEventBase = -1;
    KeyPlan plan;
    std::size_t planStart = 0; // the key input the plan begins with
    PlanPosition position;
    int replans = 0;
    std::optional<TargetPacer> keyPacer; // from strokesFor() on
    std::unique_ptr<KeySender> sender;
};

} // namespace

X11Backend::X11Backend()
    : keeper(std::make_shared<ClipboardKeeper>())
    , connections(std::make_shared<X11ConnectionPool>())
{
}

X11Backend::~X11Backend() = default;

OpenedSession X11Backend::open()
{
    std::unique_ptr<X11Connection> connection = connections->take();
    if (!connection)
        return { nullptr, QStringLiteral("cannot open the X display") };
    if (!connection->hasXTest())
        return { nullptr, QStringLiteral("the X server has no XTEST extension") };
    if (!hasXkb(connection->display()))
        return { nullptr, QStringLiteral("the X server has no XKEYBOARD extension") };
    std::call_once(guardMade, [this] {
        // The guard program is installed beside ours.
        QCoreApplication *app = QCoreApplication::instance();
        guard.emplace(app ? (QCoreApplication::applicationDirPath() + QStringLiteral("/tavix-keyboardguard")).toStdString()
                          : std::string());
    });
    return { std::make_unique<X11Session>(connections, std::move(connection), *guard, keeper), {} };
}

} // namespace X11

} // namespace Tavix
