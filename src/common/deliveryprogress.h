#pragma once
// The small window that shows a long delivery's progress with a Stop button.
// It shows itself only when a delivery lasts, and never takes the keyboard
// focus, which belongs to the editor being typed into.

#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;
class QTimer;

namespace Tavix {

class DeliveryProgress : public QWidget {
    Q_OBJECT
public:
    // The window appears below anchor's frame. escapeStops: holding Escape
    // stops the typing on this desktop.
    DeliveryProgress(QWidget *anchor, bool escapeStops);

    void started(const QString &title, qsizetype total);
    void progressed(qsizetype typed, qsizetype total);
    // Nothing more to type: the window goes away.
    void allDone();

signals:
    void stopClicked();

private:
    QWidget *m_anchor;
    const bool m_escapeStops;
    QLabel *m_label;
    QProgressBar *m_bar;
    QTimer *m_showLater;
    bool m_busy = false;
};

// What the progress says while typing total characters into the window
// with that title.
QString deliveryProgressText(const QString &title, qsizetype total, bool escapeStops);

} // namespace Tavix
