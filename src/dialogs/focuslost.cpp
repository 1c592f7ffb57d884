/*
 * Runs a handler when a widget loses the focus for a reason other than a window switch or a popup.
 * While the handler runs, a static flag tells whether a mouse press took the focus.
 * dropClickThatMovedFocus reads that flag, so it has an effect only when called from inside a
 * handler.
 */
#include "dialogs/focuslost.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace Tavix {

namespace {

class FocusLostFilter final : public QObject {
public:
    // The filter is a child of the widget and is deleted with it, so onFocusLost need not keep the
    // pointer.
    FocusLostFilter(QWidget *widget, std::function<void()> handler)
        : QObject(widget)
        , m_handler(std::move(handler))
    {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                // The outer value is put back afterwards because a handler can itself cause
                // another focus loss before it returns.
                const bool outer = s_byMouse;
                s_byMouse = reason == Qt::MouseFocusReason;
                m_handler();
                s_byMouse = outer;
            }
        }
        return false;
    }

    // True while a handler runs for a loss caused by a mouse press.
    static bool s_byMouse;

private:
    std::function<void()> m_handler;
};

bool FocusLostFilter::s_byMouse = false;

// Swallows the one press still on its way, then removes itself once the
// event loop is idle again.
class PressDropper final : public QObject {
public:
    PressDropper()
    {
        QCoreApplication::instance()->installEventFilter(this);
        QTimer::singleShot(0, this, [this] { deleteLater(); });
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (m_dropped || event->type() != QEvent::MouseButtonPress)
            return false;
        // A second press gets through even if it arrives before the deletion.
        m_dropped = true;
        return true;
    }

private:
    bool m_dropped = false;
};

} // namespace

void onFocusLost(QWidget *widget, std::function<void()> handler) { new FocusLostFilter(widget, std::move(handler)); }

void dropClickThatMovedFocus()
{
    if (FocusLostFilter::s_byMouse)
        new PressDropper;
}

} // namespace Tavix
