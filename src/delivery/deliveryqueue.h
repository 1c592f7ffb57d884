#pragma once
// Orders the deliveries and reports on them. Each text goes to the backend
// whole, as one delivery; the backend types it in batches and, between
// them, reports progress and asks whether to stop. Deliveries queued while
// one runs are typed after it, in order.
//
// The program types on a worker thread, so that the window stays responsive
// and a long delivery can be stopped; tests may type in place, on the
// caller's thread, through the very same path.

#include "platform/keyboarddelivery.h"

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace Tavix {

class DeliveryWays;

class DeliveryQueue : public QObject {
    Q_OBJECT
public:
    enum class Threading { Worker, InPlace };

    // ways, when given, tells keys or paste per window kind; it must outlive
    // the queue.
    explicit DeliveryQueue(KeyboardDelivery &backend, Threading threading = Threading::Worker,
        QObject *parent = nullptr, const DeliveryWays *ways = nullptr);
    ~DeliveryQueue() override;

    void enqueue(const QString &title, const QString &text);
    // Stops the delivery under way after its current batch and drops every
    // text queued so far, wherever the worker stands; texts queued after the
    // call are typed as usual.
    void stop();
    bool isBusy() const { return m_busy.load(); }

signals:
    void deliveryStarted(const QString &title, qsizetype total);
    void progressed(qsizetype typed, qsizetype total);
    // result.typedCharacters tells how much arrived; result.stopped when the
    // user stopped it. dropped counts the deliveries queued behind a failed
    // or stopped one, which were dropped with it. A Stop between two
    // deliveries is told on its own: stopped, with a total of 0.
    void deliveryFinished(const Tavix::DeliveryResult &result, qsizetype total, int dropped);
    void idle();

private:
    struct Job {
        QString title;
        QString text;
    };
    class Monitor;
    void run();
    // Takes the next job, or returns false when there is none (or on quit).
    bool takeJob(Job &job, bool wait);
    // Tells of texts a Stop dropped while no delivery ran; false if none.
    bool reportDroppedByStop(std::unique_lock<std::mutex> &lock);
    void typeJob(const Job &job);

    KeyboardDelivery &m_backend;
    const DeliveryWays *m_ways = nullptr;
    const Threading m_threading;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_quit = false;
    bool m_typingInPlace = false;
    bool m_running = false; // a job is taken and not yet reported
    int m_droppedByStop = 0; // queued texts a Stop dropped, not yet reported
    std::atomic<bool> m_stop { false };
    std::atomic<bool> m_busy { false };
    std::thread m_worker;
};

} // namespace Tavix

Q_DECLARE_METATYPE(Tavix::DeliveryResult)
