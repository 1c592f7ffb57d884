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

    Tavix::frmMain window;
    window.show();
    const int status = QApplication::exec();
    Tavix::setPasteTagBackend(nullptr);
    return status;
}
