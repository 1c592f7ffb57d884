#pragma once
// The small window that shows a long delivery's progress with a Stop button.
// It shows itself only when a delivery lasts, and never takes the keyboard
// focus, which belongs to the editor being typed into.

#include <QWidget>

class QLabel;
class QProgressBar;
class QTimer;

namespace Tavix {

class DeliveryProgress : public QWidget {
    Q_OBJECT
public:
    // The window appears below anchor's frame.
    explicit DeliveryProgress(QWidget *anchor);

    void started(const QString &title, qsizetype total);
    void progressed(qsizetype typed, qsizetype total);
    // Nothing more to type: the window goes away.
    void allDone();

signals:
    void stopClicked();

private:
    QWidget *m_anchor;
    QLabel *m_label;
    QProgressBar *m_bar;
    QTimer *m_showLater;
    bool m_busy = false;
};

} // namespace Tavix
