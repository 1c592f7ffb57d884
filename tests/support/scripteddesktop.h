#pragma once
// A desktop backend for tests of the delivery policy: what goes wrong, and
// when, is set in a script up front; every step the delivery asks of the
// backend is written to a log, so a test sees what was done and in which
// order. Batches are counted from 1; each send is logged as "keys <index
// of its first key input>: <its keys>", Enter written as ⏎.

#include "platform/shared/desktopbackend.h"
#include "platform/shared/desktopdelivery.h"

#include <QStringList>
#include <algorithm>

namespace Tavix {

struct DesktopScript {
    std::vector<DesktopWindow> windows; // bottom to top
    QString openFailure; // no session at all
    QString listFailure;
    bool activates = true;
    QString cannotType; // the desktop refuses the text
    TypingSteps steps { 4, 4, 4 };
    bool watchesWindow = false; // the pacer sees how far the window is behind
    std::size_t batchEndsAt = 0; // the backend ends a batch at this key input
    int focusLostBeforeBatch = 0; // the check right before this batch fails
    int focusLostAfterBatch = 0; // the check right after this batch fails
    int stopKeyDuringBatch = 0; // the desktop's stop key is down from then on
    int stalledBeforeBatch = 0; // the pacing gives up waiting
    int stopDuringBatch = 0; // the user presses Stop while it is sent
    int stopWhileWaitingBefore = 0; // ... while the pacing waits for it
    int stopHalfwayThroughBatch = 0; // ... while the pacer waits within the batch
    int stopClickTakesFocusInBatch = 0; // the click on Stop moves the focus first
    int failsSendingBatch = 0;
    bool failsAtEnd = false;

    // The clipboard lent for a delivery by paste; without it the desktop
    // offers none.
    bool offersClipboard = false;
    int readsToFinish = 3; // waits until the window has read the offer
    int stopWhileReading = 0; // the user presses Stop during this wait
    int focusLostWhileReading = 0; // the focus check after this wait fails
    bool focusLostBeforeChord = false;
    QString readingFails; // the offer is lost during the first wait
};

// What the user has pressed: the test's monitor reads it.
struct StopButton {
    bool pressed = false;
};

class ScriptedDesktop final : public DesktopBackend {
public:
    ScriptedDesktop(const DesktopScript &script_, QStringList &log_, StopButton &stop_)
        : script(script_)
        , log(log_)
        , stop(stop_)
    {
    }

    OpenedSession open() override
    {
        log << QStringLiteral("open");
        if (!script.openFailure.isEmpty())
            return { nullptr, script.openFailure };
        return { std::make_unique<Session>(script, log, stop), {} };
    }

private:
    class Session final : public DesktopSession {
    public:
        Session(const DesktopScript &script_, QStringList &log_, StopButton &stop_)
            : script(script_)
            , log(log_)
            , stop(stop_)
        {
        }
        ~Session() override { log << QStringLiteral("closed"); }

        WindowList windows() override { return { script.windows, script.listFailure }; }
        StepOutcome activate(WindowId window, std::chrono::milliseconds) override
        {
            log << QStringLiteral("activate %1").arg(window);
            if (!script.activates)
                return { StepError::NoFocus, QStringLiteral("did not take the focus") };
            return {};
        }
        StepOutcome checkFocus(WindowId) override
        {
            if (lent)
                return checkPasteFocus(*lent);
            const bool lost
                = sentSinceCheck ? sent == script.focusLostAfterBatch : sent + 1 == script.focusLostBeforeBatch;
            sentSinceCheck = false;
            if (sent == script.stopClickTakesFocusInBatch && sent > 0) {
                stop.pressed = true; // reaches the button just after the focus moved
                return FocusMoved;
            }
            return lost ? FocusMoved : StepOutcome();
        }
        bool stopKeyHeld() override { return script.stopKeyDuringBatch > 0 && sent >= script.stopKeyDuringBatch; }
        QString cannotType(const KeyInputs &) override { return script.cannotType; }
        StepOutcome strokesFor(const KeyInputs &keys_) override
        {
            log << QStringLiteral("begin");
            keys = keys_;
            return {};
        }
        KeyPacer &pacer() override { return scriptedPacer; }
        std::size_t batchEnd(std::size_t begin, std::size_t end) override
        {
            return begin < script.batchEndsAt && script.batchEndsAt < end ? script.batchEndsAt : end;
        }
        StepOutcome send(KeyRange range) override
        {
            if (!sentSinceCheck)
                ++sent;
            sentSinceCheck = true;
            QString typed;
            for (std::size_t i = range.begin; i < range.end; ++i)
                typed += keys[i].kind == KeyInput::Kind::Enter ? QStringLiteral("⏎")
                                                                : QString::fromUcs4(&keys[i].character, 1);
            log << QStringLiteral("keys %1: %2").arg(range.begin).arg(typed);
            stop.pressed = stop.pressed || sent == script.stopDuringBatch;
            if (sent == script.failsSendingBatch)
                return { StepError::Desktop, QStringLiteral("keys not sent") };
            return {};
        }
        StepOutcome endTyping() override
        {
            log << QStringLiteral("end");
            if (script.failsAtEnd)
                return { StepError::Desktop, QStringLiteral("not handed over") };
            return {};
        }
        std::unique_ptr<ClipboardPaste> clipboardPaste() override
        {
            if (!script.offersClipboard)
                return nullptr;
            auto clipboard = std::make_unique<Clipboard>(*this);
            lent = clipboard.get();
            return clipboard;
        }

    private:
        inline static const StepOutcome FocusMoved { StepError::NoFocus, QStringLiteral("focus moved") };

        // Asked before every step: before the first of a batch, for the
        // batch after the last one sent; within one, for that one.
        class Pacer final : public KeyPacer {
        public:
            explicit Pacer(Session &session_)
                : session(session_)
            {
            }
            Verdict ready(std::size_t, const StopProbe &stopAsked) override
            {
                const DesktopScript &script = session.script;
                const int coming = session.sentSinceCheck ? session.sent : session.sent + 1;
                if (!session.sentSinceCheck && coming == script.stalledBeforeBatch)
                    return Verdict::Stalled;
                const bool stopsHere = session.sentSinceCheck ? coming == script.stopHalfwayThroughBatch
                                                              : coming == script.stopWhileWaitingBefore;
                if (stopsHere) {
                    session.stop.pressed = true;
                    if (stopAsked())
                        return Verdict::Stopped;
                }
                return Verdict::Go;
            }
            bool watchesWindow() const override { return session.script.watchesWindow; }

        private:
            Session &session;
        };

        // Logs "offer", "chord", "read <n>" and "restore"; the focus checks
        // of the paste go through the session's, scripted below.
        class Clipboard final : public ClipboardPaste {
        public:
            explicit Clipboard(Session &session_)
                : session(session_)
            {
            }
            ~Clipboard() override
            {
                session.lent = nullptr;
                if (!restored)
                    restore();
            }
            StepOutcome offer(const QString &text, const PasteChord &chord) override
            {
                session.log << QStringLiteral("offer %1 on %2")
                                   .arg(text, chord.selection == PasteChord::Selection::Primary ? "primary" : "clipboard");
                bytes = text.toUtf8().size();
                return {};
            }
            StepOutcome pressChord(const PasteChord &chord) override
            {
                session.log << QStringLiteral("chord %1%2%3")
                                   .arg(chord.control ? "ctrl+" : "", chord.shift ? "shift+" : "",
                                       chord.key == PasteChord::Key::V ? "v" : "insert");
                chordPressed = true;
                return {};
            }
            PasteReading waitForReading(std::chrono::milliseconds) override
            {
                ++waits;
                session.log << QStringLiteral("read %1").arg(waits);
                if (waits == 1 && !session.script.readingFails.isEmpty())
                    return { 0, false, session.script.readingFails };
                session.stop.pressed = session.stop.pressed || waits == session.script.stopWhileReading;
                const int steps = std::max(session.script.readsToFinish, 1);
                return { bytes * std::min(waits, steps) / steps, waits >= steps, {} };
            }
            StepOutcome restore() override
            {
                restored = true;
                session.log << QStringLiteral("restore");
                return {};
            }

            Session &session;
            qint64 bytes = 0;
            int waits = 0;
            bool chordPressed = false;
            bool restored = false;
        };

        StepOutcome checkPasteFocus(const Clipboard &clipboard)
        {
            if (!clipboard.chordPressed)
                return script.focusLostBeforeChord ? FocusMoved : StepOutcome();
            return clipboard.waits == script.focusLostWhileReading ? FocusMoved : StepOutcome();
        }

        const DesktopScript &script;
        QStringList &log;
        StopButton &stop;
        KeyInputs keys;
        Pacer scriptedPacer { *this };
        int sent = 0; // batches begun
        bool sentSinceCheck = false;
        Clipboard *lent = nullptr;
    };

    const DesktopScript &script;
    QStringList &log;
    StopButton &stop;
};

} // namespace Tavix
