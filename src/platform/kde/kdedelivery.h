#pragma once
// The keyboard backend for KDE Plasma on Wayland. KWin alone knows the
// windows there: scripts we load into it list and activate them (KWin's
// scripting). Keys go through KWin's fake input, which KWin offers only to
// a program started from the path that a desktop entry asking for it names.
// Before KWin 6.5 fake input takes key codes of the user's own keymap, so
// only what the configured layouts have can be typed, switching among them
// as a character needs; from KWin 6.5 it takes key symbols, and KWin finds
// a key for any of them.

#include "platform/shared/desktopdelivery.h"
#include "platform/shared/wayland/selectionkeeper.h"

namespace Tavix::Kde {

// True in a Plasma session on Wayland.
bool runsOnPlasmaWayland();

class KdeBackend final : public DesktopBackend {
public:
    explicit KdeBackend(OwnProgram own_)
        : own(std::move(own_))
    {
    }

    OpenedSession open() override;

private:
    OwnProgram own;
    // Offers the user's clipboard again after each paste, for as long as
    // the program runs.
    SelectionKeeper keeper;
};

// What the user reads when KWin does not offer its fake input to us:
// programInEntry is the program our desktop entry names, empty when no
// entry is installed.
QString fakeInputMissingText(const QString &programInEntry);

} // namespace Tavix::Kde
