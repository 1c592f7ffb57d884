#pragma once
// A delivery stand-in that types in batches and, when armed, waits on a
// latch after each batch until the test lets it go on: a test decides
// exactly where a delivery stands when it stops or fails it.

#include "platform/keyboarddelivery.h"

#include <QList>
#include <QPair>
#include <condition_variable>
#include <mutex>

namespace Tavix {

class LatchedDelivery final : public KeyboardDelivery {
public:
    DeliveryResult deliver(const QString &title, const QString &text, DeliveryMonitor &monitor) override
    {
        {
            std::lock_guard lock(mutex);
            calls.append({ title, text });
        }
        DeliveryResult result;
        qsizetype typed = 0;
        while (typed < text.size()) {
            if (monitor.stopRequested()) {
                result.stopped = true;
                break;
            }
            const qsizetype batch = std::min(batchSize, text.size() - typed);
            if (failAt >= 0 && typed + batch > failAt) {
                typed = failAt;
                result.error = DeliveryError::TypingFailed;
                break;
            }
            typed += batch;
            monitor.progressed(typed);
            waitAtLatch(typed);
        }
        result.typedCharacters = typed;
        return result;
    }
    QStringList windowTitles() override { return {}; }

    // While held, the delivery waits after each batch until release().
    void hold()
    {
        std::lock_guard lock(mutex);
        held = true;
        parkedAt = -1; // where an earlier delivery parked tells nothing now
    }
    void release()
    {
        {
            std::lock_guard lock(mutex);
            held = false;
        }
        wake.notify_all();
    }
    // Waits until the delivery sits at the latch, typed characters in.
    bool waitUntilParked(qsizetype typed)
    {
        std::unique_lock lock(mutex);
        return wake.wait_for(lock, std::chrono::seconds(10), [&] { return parkedAt == typed; });
    }
    QList<QPair<QString, QString>> snapshot()
    {
        std::lock_guard lock(mutex);
        return calls;
    }

    qsizetype batchSize = 100;
    qsizetype failAt = -1;

private:
    void waitAtLatch(qsizetype typed)
    {
        std::unique_lock lock(mutex);
        parkedAt = typed;
        wake.notify_all();
        wake.wait(lock, [this] { return !held; });
    }

    std::mutex mutex;
    std::condition_variable wake;
    QList<QPair<QString, QString>> calls;
    bool held = false;
    qsizetype parkedAt = -1;
};

} // namespace Tavix
