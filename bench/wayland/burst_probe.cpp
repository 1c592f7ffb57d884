// The editor's limit for the Wayland benchmark: one virtual keyboard sends
// a whole text with the keymaps the backend builds, but without waiting for
// anything between keys, focus checks or progress. Types into whichever
// window is active. Prints started=EPOCH_SECONDS on stderr as it connects
// and first_key=EPOCH_SECONDS right before its first key, as the driver does.
//   wayland_burst_probe FILE

#include "platform/wayland/typingplan.h"
#include "platform/wayland/virtualkeyboard.h"
#include "platform/wayland/wlrootsconnection.h"

#include <QDateTime>
#include <QFile>
#include <cstdio>

namespace {

void tell(const char *what)
{
    std::fprintf(stderr, "%s=%.6f\n", what, double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
    std::fflush(stderr);
}

} // namespace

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
    const TypingPlan plan = planTyping(Tavix::keyInputsOf(QString::fromUtf8(file.readAll())));
    tell("started");
    const std::unique_ptr<WlrootsConnection> session = WlrootsConnection::connect();
    if (!session || !session->canDeliver())
        return 1;
    {
        VirtualKeyboard keyboard(session->keyboards, session->seat);
        for (const KeymapPart &part : plan.parts) {
            keyboard.useKeymap(part.keymap);
            session->roundtrip(); // a fresh keymap loses its first key otherwise
            if (&part == &plan.parts.front())
                tell("first_key");
            for (const KeyStroke &stroke : part.strokes)
                keyboard.tap(stroke.keycode);
        }
        session->roundtrip();
    }
    return session->roundtrip() ? 0 : 1;
}
