#pragma once
// A desktop backend for tests of the delivery policy: what goes wrong, and
// when, is set in a script up front; every step the delivery asks of the
// backend is written to a log, so a test sees what was done and in which
// order. Batches are counted from 1.

#include "platform/shared/desktopbackend.h"

#include <QStringList>
#include <algorithm>

namespace Tavix {

struct DesktopScript {
    std::vector<DesktopWindow> windows; // bottom to top
    QString openFailure; // no session at all
    QString listFailure;
    bool activates = true;
    QString cannotType; // the desktop refuses the text
    qsizetype batchSize = 4; // in UTF-16 units, as a backend might count
    int focusLostBeforeBatch = 0; // the check right before this batch fails
    int focusLostAfterBatch = 0; // the check right after this batch fails
    int stopKeyDuringBatch = 0; // the desktop's stop key is down from then on
    int stalledBeforeBatch = 0; // the pacing gives up waiting
    int stopDuringBatch = 0; // the user presses Stop while it is sent
    int stopWhileWaitingBefore = 0; // ... while the pacing waits for it
    int stopHalfwayThroughBatch = 0; // ... while the batch waits for the editor partway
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
            return { script.activates ? QString() : QStringLiteral("did not take the focus") };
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
                return { QStringLiteral("focus moved") };
            }
            return { lost ? QStringLiteral("focus moved") : QString() };
        }
        bool stopKeyHeld() override { return script.stopKeyDuringBatch > 0 && sent >= script.stopKeyDuringBatch; }
        QString cannotType(const QString &) override { return script.cannotType; }
        StepOutcome beginTyping(const QString &) override
        {
            log << QStringLiteral("begin");
            return {};
        }
        BatchReady nextBatch(qsizetype begin, const StopProbe &stopAsked) override
        {
            if (sent + 1 == script.stalledBeforeBatch)
                return { begin, false, QStringLiteral("stalled") };
            if (sent + 1 == script.stopWhileWaitingBefore) {
                stop.pressed = true;
                if (stopAsked())
                    return { begin, true, {} };
            }
            return { begin + script.batchSize, false, {} };
        }
        StepOutcome sendBatch(const TextBatch &batch) override
        {
            ++sent;
            sentSinceCheck = true;
            log << QStringLiteral("batch %1: %2").arg(batch.begin).arg(batch.text.toString());
            stop.pressed = stop.pressed || sent == script.stopDuringBatch;
            if (sent == script.stopHalfwayThroughBatch)
                return StepOutcome::stoppedAfter(batch.begin + batch.text.size() / 2);
            return { sent == script.failsSendingBatch ? QStringLiteral("keys not sent") : QString() };
        }
        StepOutcome endTyping() override
        {
            log << QStringLiteral("end");
            return { script.failsAtEnd ? QStringLiteral("not handed over") : QString() };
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
                return { script.focusLostBeforeChord ? QStringLiteral("focus moved") : QString() };
            return { clipboard.waits == script.focusLostWhileReading ? QStringLiteral("focus moved") : QString() };
        }

        const DesktopScript &script;
        QStringList &log;
        StopButton &stop;
        int sent = 0;
        bool sentSinceCheck = false;
        Clipboard *lent = nullptr;
    };

    const DesktopScript &script;
    QStringList &log;
    StopButton &stop;
};

} // namespace Tavix
