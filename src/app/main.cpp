// Start-up: the backend for this desktop, the queue that types on a worker
// thread, the main window, and the delivery's progress beside or inside it.

#include "app/mainwindow.h"
#include "app/terminationsignals.h"
#include "app/version.h"
#include "common/applicationfont.h"
#include "common/deliveryprogress.h"
#include "common/programvalues.h"
#include "delivery/deliveryqueue.h"
#include "delivery/deliveryways.h"
#include "platform/keyboarddelivery.h"
#include "platform/platformchoice.h"

#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    // Answered before QApplication, which would need a display.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("tavix %s\n", TAVIX_VERSION);
        return 0;
    }
    Tavix::choosePlatformBeforeQt();
    QApplication app(argc, argv);
    QApplication::setApplicationName(Tavix::ApplicationTitle);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/tavix.png")));
    QApplication::setDesktopFileName(QStringLiteral("tavix"));
    Tavix::useApplicationFont();

    const std::unique_ptr<Tavix::KeyboardDelivery> delivery = Tavix::createPlatformDelivery();
    Tavix::DeliveryWays ways;
    Tavix::DeliveryQueue queue(*delivery, Tavix::DeliveryQueue::Threading::Worker, nullptr, &ways);

    Tavix::MainWindow window(queue, *delivery, &ways);
    // A Wayland compositor focuses every new window: there the progress
    // shows inside the main window, so that the editor keeps the focus.
    const auto placement = QGuiApplication::platformName().startsWith(QLatin1String("wayland"))
        ? Tavix::DeliveryProgress::Placement::InsideAnchor
        : Tavix::DeliveryProgress::Placement::OwnWindow;
    Tavix::DeliveryProgress progress(&window, placement, delivery->escapeStops());
    QObject::connect(&queue, &Tavix::DeliveryQueue::deliveryStarted, &progress, &Tavix::DeliveryProgress::started);
    QObject::connect(&queue, &Tavix::DeliveryQueue::progressed, &progress, &Tavix::DeliveryProgress::progressed);
    QObject::connect(&queue, &Tavix::DeliveryQueue::idle, &progress, &Tavix::DeliveryProgress::allDone);
    QObject::connect(&progress, &Tavix::DeliveryProgress::stopClicked, &queue, &Tavix::DeliveryQueue::stop);
    // Terminated: stop typing, then leave as Exit does; the queue puts the
    // keyboard back as the delivery under way ends.
    Tavix::TerminationSignals termination;
    QObject::connect(&termination, &Tavix::TerminationSignals::received, &window, [&] {
        queue.stop();
        window.close();
    });
    window.show();
    return QApplication::exec();
}
