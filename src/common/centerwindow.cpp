#include "common/centerwindow.h"

#include "common/numbers.h"
#include "common/twips.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <limits>

namespace Tavix {

qint16 centerOffsetTwips(double screenTwips, double windowTwips)
{
    const double difference = roundHalfEven(screenTwips - windowTwips);
    // Integer halving drops the remainder, toward zero.
    const double half = std::trunc(difference / 2.0);
    constexpr double low = std::numeric_limits<qint16>::min();
    constexpr double high = std::numeric_limits<qint16>::max();
    return static_cast<qint16>(std::clamp(half, low, high));
}

namespace {

bool framed(const QWidget *form) { return form->frameGeometry().size() != form->size(); }

void centreBy(QWidget *form, QSize outer)
{
    QScreen *screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const double dpiX = form->logicalDpiX();
    const double dpiY = form->logicalDpiY();
    const QRect area = screen->geometry();
    const qint16 left
        = centerOffsetTwips(Twips::fromPixels(area.width(), dpiX), Twips::fromPixels(outer.width(), dpiX));
    const qint16 top
        = centerOffsetTwips(Twips::fromPixels(area.height(), dpiY), Twips::fromPixels(outer.height(), dpiY));
    form->move(area.left() + Twips::toPixels(left, dpiX), area.top() + Twips::toPixels(top, dpiY));
}

// Before a window is first shown the window manager has not framed it, so
// its outer size is only its client size and centring by it lands the
// window off by half its frame. This centres it once more as soon as the
// frame is known: the frame extents come with the move or resize that
// framing the window causes.
class CentreWhenFramed : public QObject {
public:
    explicit CentreWhenFramed(QWidget *form)
        : QObject(form)
    {
        setObjectName(QStringLiteral("centreWhenFramed"));
        form->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *form = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
            if (form->isVisible() && framed(form)) {
                form->removeEventFilter(this);
                deleteLater();
                if (!form->isMinimized() && !form->isMaximized())
                    centreBy(form, form->frameGeometry().size());
            }
            break;
        default: break;
        }
        return false;
    }
};

} // namespace

void centerWindow(QWidget *form)
{
    if (form->isMinimized() || form->isMaximized())
        return;
    centreBy(form, form->frameGeometry().size());
    if (!framed(form) && !form->findChild<QObject *>(QStringLiteral("centreWhenFramed"), Qt::FindDirectChildrenOnly))
        new CentreWhenFramed(form);
}

} // namespace Tavix
