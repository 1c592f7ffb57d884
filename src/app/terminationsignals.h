#pragma once
// SIGTERM, SIGINT and SIGHUP end the program as the user's own Stop and
// Exit would: the delivery under way stops after its batch and puts the
// keyboard back (repeat, locks, the keys it bound), and the program quits.
// Without this the default action would kill it mid-delivery, with the
// keyboard left as the delivery had it.

#include <QObject>

class QSocketNotifier;

namespace Tavix {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

signals:
    // On the thread that made the object, never inside the signal handler.
    void received(int signalNumber);

private:
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace Tavix
