#pragma once
// Types through KWin's fake input. Before KWin 6.5 it takes key codes of
// the user's keymap: the key inputs are planned on KWin's layouts (read anew
// when the lock keys changed), KWin switched to the layout a run of keys
// needs and put back on the user's layout at the end; from KWin 6.5 it
// takes key symbols, one a key input.

#include "platform/kde/fakeinput.h"
#include "platform/shared/desktopbackend.h"

namespace Tavix::Kde {

class KWinTypist {
public:
    explicit KWinTypist(std::unique_ptr<FakeInput> input);
    // The user's layout back, once KWin has read every key we sent.
    ~KWinTypist();

    int fd() const { return input->fd(); }
    // Empty when the keys can be typed; why not otherwise.
    QString cannotType(const KeyInputs &keys);
    // Plans the keys for send(), with the keyboard as it is now.
    StepOutcome plan(const KeyInputs &keys);
    // Returns once KWin has read the keys of the run.
    StepOutcome send(KeyRange range);
    // Returns once KWin has read every key sent so far.
    StepOutcome keysRead();
    // After the last key: the user's layout back.
    StepOutcome end() { return switchTo(userLayout); }
    // The paste chord, with no other modifier, into the focused window.
    StepOutcome pressChord(const PasteChord &chord);

private:
    inline static const StepOutcome ConnectionLost { StepError::ConnectionLost,
        QStringLiteral("connection to KWin lost") };

    bool takesSymbols() const { return input->version() >= FakeInput::KeysymVersion; }
    // On the keymap as last read, from the layout in use.
    StepOutcome planOnKeymap(const KeyInputs &keys);
    // Once KWin has read the keys sent before: they are read with the
    // layout before the switch.
    StepOutcome switchTo(std::uint32_t layout);
    bool readKeys();

    std::unique_ptr<FakeInput> input;
    const KeyInputs *keys = nullptr; // those planned
    std::vector<KeyChord> chords; // one a key input, before KWin 6.5
    std::optional<LayoutKeys> layoutKeys;
    LockKeys keysLocks;
    std::uint32_t userLayout = 0;
    std::uint32_t kwinLayout = 0;
};

} // namespace Tavix::Kde
