#include "delivery/deliveryqueue.h"

#include "delivery/deliveryways.h"

#include <utility>

namespace Tavix {

// Passes the backend's progress on and tells it when Stop was pressed.
class DeliveryQueue::Monitor final : public DeliveryMonitor {
public:
    Monitor(DeliveryQueue &queue_, qsizetype total_)
        : queue(queue_)
        , total(total_)
    {
    }
    void progressed(qsizetype typed) override { emit queue.progressed(typed, total); }
    bool stopRequested() override { return queue.m_stop.load(); }
    DeliveryWay wayFor(const QString &windowKind) override
    {
        return queue.m_ways ? queue.m_ways->wayFor(windowKind) : defaultWayFor(windowKind);
    }

private:
    DeliveryQueue &queue;
    qsizetype total;
};

DeliveryQueue::DeliveryQueue(
    KeyboardDelivery &backend, Threading threading, QObject *parent, const DeliveryWays *ways)
    : QObject(parent)
    , m_backend(backend)
    , m_ways(ways)
    , m_threading(threading)
{
    qRegisterMetaType<Tavix::DeliveryResult>();
    if (m_threading == Threading::Worker)
        m_worker = std::thread([this] { run(); });
}

DeliveryQueue::~DeliveryQueue()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
        m_jobs.clear();
    }
    m_stop = true;
    m_wake.notify_all();
    if (m_worker.joinable())
        m_worker.join();
}

void DeliveryQueue::enqueue(const QString &title, const QString &text)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back({ title, text });
        m_busy = true;
    }
    if (m_threading == Threading::Worker) {
        m_wake.notify_all();
        return;
    }
    // In place: type now, unless a delivery of this thread is already under
    // way (a text queued from one of its signals), which takes it next.
    if (m_typingInPlace)
        return;
    m_typingInPlace = true;
    Job job;
    while (takeJob(job, false))
        typeJob(job);
    m_typingInPlace = false;
}

void DeliveryQueue::stop()
{
    {
        // The queue is emptied here, not when the worker next looks, so that
        // no moment (the last batch, the gap between two deliveries) lets a
        // queued text through.
        std::lock_guard lock(m_mutex);
        m_droppedByStop += int(m_jobs.size());
        m_jobs.clear();
        m_stop = true;
    }
    m_wake.notify_all();
}

bool DeliveryQueue::reportDroppedByStop(std::unique_lock<std::mutex> &lock)
{
    if (m_running || m_droppedByStop == 0)
        return false;
    const int dropped = std::exchange(m_droppedByStop, 0);
    lock.unlock();
    DeliveryResult result;
    result.stopped = true;
    emit deliveryFinished(result, 0, dropped);
    lock.lock();
    return true;
}

bool DeliveryQueue::takeJob(Job &job, bool wait)
{
    bool nowIdle = false;
    {
        std::unique_lock lock(m_mutex);
        if (wait)
            m_wake.wait(lock, [this] { return m_quit || !m_jobs.empty() || m_droppedByStop > 0; });
        while (!m_quit && reportDroppedByStop(lock)) { }
        if (m_quit)
            return false;
        if (!m_jobs.empty()) {
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
            // Any Stop before this emptied the queue; this text came after.
            m_stop = false;
            m_running = true;
            return true;
        }
        nowIdle = m_busy.exchange(false);
    }
    // Signals go out with the mutex free, so that their slots may queue more.
    if (nowIdle)
        emit idle();
    return false;
}

void DeliveryQueue::run()
{
    Job job;
    for (;;) {
        if (!takeJob(job, false) && !takeJob(job, true))
            return;
        typeJob(job);
    }
}

void DeliveryQueue::typeJob(const Job &job)
{
    const qsizetype total = job.text.size();
    emit deliveryStarted(job.title, total);
    Monitor monitor(*this, total);
    DeliveryResult result;
    if (m_stop)
        result.stopped = true;
    else
        result = m_backend.deliver(job.title, job.text, monitor);
    int dropped = 0;
    {
        std::lock_guard lock(m_mutex);
        m_running = false;
        // A Stop after the last batch still counts: it dropped the texts
        // queued behind, and the user is told so.
        result.stopped = result.stopped || m_stop;
        dropped = std::exchange(m_droppedByStop, 0);
        if (!result.ok() || result.stopped) {
            // The deliveries after a failed or stopped one would meet the
            // same trouble, or the error box that is about to take the focus.
            dropped += int(m_jobs.size());
            m_jobs.clear();
        }
    }
    emit deliveryFinished(result, total, dropped);
}

} // namespace Tavix
