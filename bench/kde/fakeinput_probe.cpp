// The bare speed of KWin's fake input: the key codes the backend would send
// for a text (on KWin's keymap, the layout in use), in the backend's steps
// with a round trip after each, each step once the sockets of KWin's
// clients have room, nothing else: no window looked for, no focus checked,
// no scripts, no wait for the editor to rest (so a Qt editor, which reads
// keys faster than it handles them, may lose its connection). Prints
// started=EPOCH_SECONDS on stderr as it connects.
//   kde_fakeinput_probe TEXT_FILE

#include "platform/kde/fakeinput.h"
#include "platform/kde/kdedelivery.h"
#include "platform/kde/keyboardlayouts.h"
#include "platform/shared/backlogpacer.h"
#include "platform/shared/clientbacklog.h"
#include "platform/shared/desktopdelivery.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <cstdio>

using namespace Tavix::Kde;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    const QString text = QString::fromUtf8(file.readAll());
    std::fprintf(stderr, "started=%.6f\n", double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
    std::fflush(stderr);
    const std::unique_ptr<FakeInput> input = FakeInput::connect();
    const std::optional<LayoutKeys> keys
        = input && input->offered() ? LayoutKeys::fromKeymap(input->keymap(), input->locks()) : std::nullopt;
    if (!keys)
        return 1;
    const LayoutPlan plan = keys->plan(Tavix::keyInputsOf(text), currentLayout());
    if (!plan.missing.empty())
        return 1;
    using Tavix::BacklogPacer, Tavix::ClientBacklog, Tavix::KeyPacer;
    BacklogPacer pacer(ClientBacklog::watch(ClientBacklog::compositorSocketPath(), input->fd()));
    const std::size_t keysPerStep = Tavix::TypingSteps {}.step;
    for (std::size_t i = 0; i < plan.chords.size(); ++i) {
        if (i % keysPerStep == 0 && pacer.ready(keysPerStep, [] { return false; }) != KeyPacer::Verdict::Go)
            return 1;
        const KeyChord &chord = plan.chords[i];
        if (chord.layout != plan.chords.front().layout)
            return 1; // one layout only: no switching in a bare probe
        input->chord(chord, *keys);
        if ((i + 1) % keysPerStep == 0 && !input->roundtrip())
            return 1;
    }
    return input->roundtrip() ? 0 : 1;
}
