#include "platform/shared/wayland/datacontrolpaste.h"

#include "platform/shared/deliverytrace.h"
#include "platform/shared/wayland/selectionkeeper.h"

#include <unistd.h>

namespace Tavix {

namespace {

// How long the owner of the user's selection gets to hand over all of it.
constexpr std::chrono::milliseconds SavingWait(3000);
// The two waits below are times, not states, because the protocol has no
// state that tells one reading from another: a data-control source's send
// event carries only a format and a pipe, neither the client that asked
// nor the input (serial) its request answers. A round trip after the
// chord does not part them either: a window's look at a new clipboard is
// a receive it sends while handling the selection (or its keyboard enter),
// and a busy window sends it after our round trip has come back as often
// as before, to be followed by the paste's own receive.
// A window may read the offer more than once after the chord: GTK looks
// whether the new clipboard holds text as it changes, and that look may
// come just after the chord. The paste is the last reading: once one ends,
// another that starts this soon after still gets the text.
constexpr std::chrono::milliseconds ReadingSettles(300);
// Other windows (GTK ones, clipboard managers) read a new clipboard as it
// changes, focused or not. Their readings come within moments of the
// offer; the chord waits until none has come for this long, so that none
// is taken for the target's.
constexpr std::chrono::milliseconds EarlyReadersQuiet(100);
constexpr std::chrono::milliseconds EarlyReadersLimit(400);

} // namespace

QByteArray pastedText(const QString &text)
{
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(u'\r', u'\n');
    return lines.toUtf8();
}

std::vector<std::pair<QByteArray, QByteArray>> pasteFormats(const QByteArray &utf8)
{
    return {
        { "text/plain;charset=utf-8", utf8 },
        { "text/plain", utf8 },
        { "UTF8_STRING", utf8 },
        { "TEXT", utf8 },
        { "STRING", utf8 },
        { "x-kde-passwordManagerHint", "secret" },
    };
}

std::unique_ptr<ClipboardPaste> DataControlPaste::open(SelectionKeeper &keeper, ChordPress press)
{
    std::unique_ptr<DataControl> control = DataControl::connect();
    if (!control)
        return nullptr;
    return std::unique_ptr<ClipboardPaste>(new DataControlPaste(std::move(control), keeper, std::move(press)));
}

DataControlPaste::DataControlPaste(std::unique_ptr<DataControl> control_, SelectionKeeper &keeper_, ChordPress press_)
    : control(std::move(control_))
    , keeper(keeper_)
    , press(std::move(press_))
{
}

DataControlPaste::~DataControlPaste() { restore(); }

StepOutcome DataControlPaste::offer(const QString &text, const PasteChord &chord)
{
    selection = chord.selection;
    if (selection == Selection::Primary && !control->hasPrimary())
        return { StepError::Desktop, QStringLiteral("the compositor cannot set the primary selection") };
    auto [contents, failure] = control->read(selection, SavingWait);
    if (!failure.isEmpty())
        return StepOutcome::refusedUnless(failure);
    saved = std::move(contents);
    formats = pasteFormats(pastedText(text));
    std::vector<QByteArray> types;
    for (const auto &[type, bytes] : formats)
        types.push_back(type);
    offered = true;
    source = control->offer(
        selection, types,
        [this](const QByteArray &type, int fd) {
            for (const auto &[offeredType, bytes] : formats)
                if (offeredType == type) {
                    ++readersAsked;
                    writes.add(fd, bytes, pressed);
                    return;
                }
            ::close(fd);
        },
        [this] {
            source = nullptr;
            taken = true;
        });
    if (!control->roundtrip())
        return { StepError::ConnectionLost, QStringLiteral("connection to the compositor lost") };
    const Clock::time_point limit = Clock::now() + EarlyReadersLimit;
    Clock::time_point quietSince = Clock::now();
    for (int asked = readersAsked; Clock::now() < limit && Clock::now() - quietSince < EarlyReadersQuiet;) {
        std::vector<pollfd> fds = writes.pollFds();
        if (!control->dispatch(writes.draining() ? OfferWrites::DrainLook : std::chrono::milliseconds(10), fds))
            return { StepError::ConnectionLost, QStringLiteral("connection to the compositor lost") };
        writes.pump();
        if (readersAsked != asked) {
            asked = readersAsked;
            quietSince = Clock::now();
        }
    }
    if (taken)
        return { StepError::Desktop, QStringLiteral("another program took the clipboard over") };
    return {};
}

StepOutcome DataControlPaste::pressChord(const PasteChord &chord)
{
    pressed = true;
    return press(chord);
}

PasteReading DataControlPaste::waitForReading(std::chrono::milliseconds limit)
{
    const Clock::time_point deadline = Clock::now() + limit;
    const qint64 before = writes.read();
    for (;;) {
        std::vector<pollfd> fds = writes.pollFds();
        auto left = std::max(std::chrono::milliseconds(0),
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
        if (writes.draining())
            left = std::min(left, OfferWrites::DrainLook);
        if (readingsSeen > 0)
            left = std::min(left,
                std::max(std::chrono::milliseconds(0),
                    std::chrono::duration_cast<std::chrono::milliseconds>(
                        lastReadingEnded + ReadingSettles - Clock::now())));
        if (!control->dispatch(left, fds))
            return { writes.read(), false, QStringLiteral("connection to the compositor lost") };
        writes.pump();
        if (writes.finishedCount() > readingsSeen) {
            readingsSeen = writes.finishedCount();
            lastReadingEnded = Clock::now();
            traceStep("a reading ended");
        }
        if (readingsSeen > 0 && !writes.counting() && Clock::now() - lastReadingEnded >= ReadingSettles)
            return { writes.read(), true, {} };
        if (taken)
            return { writes.read(), false, QStringLiteral("another program took the clipboard over") };
        if (writes.read() > before || Clock::now() >= deadline)
            return { writes.read(), false, {} };
    }
}

StepOutcome DataControlPaste::restore()
{
    if (restored || !offered)
        return {};
    restored = true;
    writes.closeAll();
    // What another program put there since is the user's newer clipboard.
    if (taken)
        return {};
    StepOutcome outcome;
    if (saved.empty()) {
        control->clear(selection);
    } else {
        outcome = keeper.keep(selection, std::move(saved));
    }
    if (source)
        control->withdraw(source);
    source = nullptr;
    if (!control->roundtrip() && outcome.ok())
        outcome = StepOutcome { StepError::ConnectionLost, QStringLiteral("connection to the compositor lost") };
    return outcome;
}

} // namespace Tavix
