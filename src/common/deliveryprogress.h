#pragma once
// Shows a long delivery's progress with a Stop button. It shows itself only
// when a delivery lasts, and never takes the keyboard focus, which belongs
// to the editor being typed into.

#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;
class QTimer;

namespace Tavix {

class DeliveryProgress : public QWidget {
    Q_OBJECT
public:
    enum class Placement {
        // A small window of its own below anchor's frame, for desktops that
        // map a window without giving it the focus (X11).
        OwnWindow,
        // A row along the bottom of anchor itself: a Wayland compositor
        // gives every new window the focus, which would end the delivery.
        InsideAnchor,
    };

    // escapeStops: holding Escape stops the typing on this desktop.
    DeliveryProgress(QWidget *anchor, Placement placement, bool escapeStops);

    void started(const QString &title, qsizetype total);
    void progressed(qsizetype typed, qsizetype total);
    // Nothing more to type: the progress goes away.
    void allDone();

signals:
    void stopClicked();

private:
    void appear();

    QWidget *m_anchor;
    const Placement m_placement;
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
