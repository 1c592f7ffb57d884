#pragma once
// The small window that shows a long delivery's progress with a Stop button,
// and the error box of a delivery that failed. It never takes the keyboard
// focus, which belongs to the editor being typed into.

#include <QWidget>

class QLabel;
class QProgressBar;
class QTimer;

namespace Tavix {

class DeliveryQueue;
struct DeliveryResult;

class DeliveryProgress : public QWidget {
    Q_OBJECT
public:
    DeliveryProgress(DeliveryQueue *queue, QWidget *messageParent);

private:
    void started(const QString &title, qsizetype total);
    void progressed(qsizetype typed, qsizetype total);
    void finished(const DeliveryResult &result, qsizetype total, bool stopped);

    DeliveryQueue *m_queue;
    QWidget *m_messageParent;
    QLabel *m_label;
    QProgressBar *m_bar;
    QTimer *m_showLater;
};

} // namespace Tavix
