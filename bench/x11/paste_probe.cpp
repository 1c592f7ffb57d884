// The other program on the clipboard, for the paste benchmark (paste_table.sh):
//   paste_probe serve FILE  owns CLIPBOARD with FILE's text as any program
//                           that copies would, and once a window has read
//                           all of it prints the time (seconds since the
//                           epoch) and exits;
//   paste_probe watch       owns CLIPBOARD with a text of the user's until
//                           someone takes it, then prints the time the
//                           selection changes hands again (a delivery
//                           by paste puts the user's text back once the
//                           window has read the last character) and exits.
// Both print "ready" once they own the selection.

#include <QFile>

#include "platform/x11/selectionserver.h"
#include "platform/x11/x11clipboardpaste.h"
#include "platform/x11/x11connection.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xfixes.h>
#include <chrono>
#include <cstdio>

using namespace Tavix::X11;

namespace {

void printNow()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::printf("%.6f\n", std::chrono::duration<double>(now).count());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    const bool serve = argc == 3 && qstrcmp(argv[1], "serve") == 0;
    if (!serve && !(argc == 2 && qstrcmp(argv[1], "watch") == 0)) {
        std::fprintf(stderr, "usage: paste_probe serve FILE | paste_probe watch\n");
        return 2;
    }
    QString text = QStringLiteral("the user's own clipboard");
    if (serve) {
        QFile file(QString::fromLocal8Bit(argv[2]));
        if (!file.open(QIODevice::ReadOnly))
            return 2;
        text = QString::fromUtf8(file.readAll());
    }
    const std::unique_ptr<X11Connection> connection = X11Connection::open();
    if (!connection)
        return 1;
    Display *dpy = connection->display();
    XSetWindowAttributes attributes {};
    attributes.event_mask = PropertyChangeMask;
    const Window window = XCreateWindow(dpy, connection->root(), 0, 0, 1, 1, 0, CopyFromParent, InputOnly,
        CopyFromParent, CWEventMask, &attributes);
    XChangeProperty(dpy, window, XA_WM_NAME, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event;
    XWindowEvent(dpy, window, PropertyChangeMask, &event);
    const Atom clipboard = connection->atom("CLIPBOARD");
    // Every change of owner, in order: no change is missed between looks.
    int fixesEvent = 0, fixesError = 0;
    if (!serve) {
        if (!XFixesQueryExtension(dpy, &fixesEvent, &fixesError))
            return 1;
        XFixesSelectSelectionInput(dpy, connection->root(), clipboard, XFixesSetSelectionOwnerNotifyMask);
    }
    SelectionServer server(*connection, window, clipboard, textFormats(*connection, text), textTargets(*connection));
    if (!server.own(event.xproperty.time))
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    // The first owner after us is the delivery; the next one puts ours back.
    Window taker = None;
    for (;;) {
        XNextEvent(dpy, &event);
        server.handle(event);
        if (serve && server.finished())
            break;
        if (!serve && event.type == fixesEvent + XFixesSelectionNotify) {
            const Window owner = reinterpret_cast<const XFixesSelectionNotifyEvent &>(event).owner;
            if (owner == window)
                continue;
            if (taker == None)
                taker = owner;
            else if (owner != taker && owner != None)
                break;
        }
    }
    printNow();
    return 0;
}
