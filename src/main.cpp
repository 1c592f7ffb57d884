/*
 * Starts the application and joins the platform's delivery backend, the queue, the main window and
 * the progress display. The paste tag code gets backend and queue as raw pointers, set before the
 * window exists.
 */
#include "core/deliveryprogress.h"
#include "core/deliveryqueue.h"
#include "core/frmmain.h"
#include "core/pastetag.h"
#include "core/programvalues.h"
#include "platform/keyboarddelivery.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(Tavix::ApplicationTitle);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/tavix.png")));
    QApplication::setDesktopFileName(QStringLiteral("tavix"));

    const std::unique_ptr<Tavix::KeyboardDelivery> delivery = Tavix::createPlatformDelivery();
    Tavix::setPasteTagBackend(delivery.get());

    // Typing runs on a worker thread, so the window stays responsive and a
    // long delivery can be stopped.
    Tavix::DeliveryQueue queue(delivery.get());
    Tavix::setPasteTagQueue(&queue);

    Tavix::frmMain window;
    Tavix::DeliveryProgress progress(&queue, &window);
    window.show();
    const int status = QApplication::exec();
    // Cleared while both objects still exist: the locals are destroyed on return, in reverse
    // order, the queue before its backend.
    Tavix::setPasteTagQueue(nullptr);
    Tavix::setPasteTagBackend(nullptr);
    return status;
}
