#pragma once
// Types deliveries one after another on a worker thread, so that the window
// stays responsive while a long text is typed. A text is handed to the
// backend in slices of about a quarter of a second each: between slices the
// queue reports progress and honours a stop request. Deliveries queued while
// one runs are typed after it, in order.

#include "platform/keyboarddelivery.h"

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace Tavix {

class DeliveryQueue : public QObject {
    Q_OBJECT
public:
    explicit DeliveryQueue(KeyboardDelivery *backend, QObject *parent = nullptr);
    ~DeliveryQueue() override;

    void enqueue(const QString &title, const QString &text);
    // Stops the delivery under way after its current slice and drops the rest.
    void stop();
    bool isBusy() const { return m_busy.load(); }

    // Where a slice may end: never between CR and LF, nor inside a surrogate pair.
    static qsizetype sliceEnd(const QString &text, qsizetype from, qsizetype wanted);

signals:
    void deliveryStarted(const QString &title, qsizetype total);
    void progressed(qsizetype typed, qsizetype total);
    // typed counts the characters that arrived; result.ok() unless it failed or was stopped.
    void deliveryFinished(const Tavix::DeliveryResult &result, qsizetype total, bool stopped);
    void idle();

private:
    struct Job {
        QString title;
        QString text;
    };
    void run();
    void typeJob(const Job &job);

    KeyboardDelivery *m_backend;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_quit = false;
    std::atomic<bool> m_stop { false };
    std::atomic<bool> m_busy { false };
    std::thread m_worker;
};

} // namespace Tavix

Q_DECLARE_METATYPE(Tavix::DeliveryResult)
