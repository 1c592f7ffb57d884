// The editor's limit for the Wayland benchmark: one virtual keyboard sends
// a whole text with the keymaps the backend builds, but without waiting for
// anything between keys, focus checks or progress. Types into whichever
// window is active. Prints started=EPOCH_SECONDS on stderr as it begins.
//   wayland_burst_probe FILE

#include "platform/wayland/typingplan.h"
#include "platform/wayland/virtualkeyboard.h"
#include "platform/wayland/waylandsession.h"

#include <QDateTime>
#include <QFile>
#include <cstdio>

using namespace Tavix::Wayland;

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: wayland_burst_probe FILE\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    const TypingPlan plan = planTyping(QString::fromUtf8(file.readAll()));
    const std::unique_ptr<WaylandSession> session = WaylandSession::connect();
    if (!session || !session->canDeliver())
        return 1;
    std::fprintf(stderr, "started=%.6f\n", double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
    std::fflush(stderr);
    {
        VirtualKeyboard keyboard(session->keyboards, session->seat);
        for (const KeymapPart &part : plan.parts) {
            keyboard.useKeymap(part.keymap);
            session->roundtrip(); // a fresh keymap loses its first key otherwise
            for (const Keystroke &stroke : part.strokes)
                keyboard.tap(stroke.keycode);
        }
        session->roundtrip();
    }
    return session->roundtrip() ? 0 : 1;
}
