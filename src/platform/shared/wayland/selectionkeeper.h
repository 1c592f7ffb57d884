#pragma once
// Puts the user's clipboard back after a paste of ours and keeps offering
// it, as its owner did, from a thread with a connection of its own: the
// owner's offer is gone once ours replaced it, so somebody must go on
// handing the contents out. It lives as long as the program; the contents
// go once another client sets the selection.

#include "platform/shared/desktopbackend.h"
#include "platform/shared/wayland/datacontrol.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace Tavix {

// Which contents each selection is offered with, and whether an
// announcement that a source was cancelled still concerns them: a late
// one for a source since replaced must not drop the newer contents.
class KeptSelections {
public:
    // The generation the new contents go by.
    std::uint64_t keep(Selection selection, SelectionContents contents);
    // False when the cancelled source was no longer the one kept.
    bool cancelled(Selection selection, std::uint64_t generation);
    // The bytes of a format, or null when that selection keeps none.
    const QByteArray *bytes(Selection selection, const QByteArray &mimeType) const;
    bool keeps(Selection selection) const;

private:
    struct Kept {
        SelectionContents contents;
        std::uint64_t generation = 0;
        bool live = false;
    };
    Kept &slot(Selection selection) { return selection == Selection::Clipboard ? clipboard : primary; }
    const Kept &slot(Selection selection) const { return selection == Selection::Clipboard ? clipboard : primary; }
    Kept clipboard;
    Kept primary;
    std::uint64_t generations = 0;
};

class SelectionKeeper {
public:
    SelectionKeeper() = default;
    // Stops offering; the selection is gone with the program.
    ~SelectionKeeper();
    SelectionKeeper(const SelectionKeeper &) = delete;
    SelectionKeeper &operator=(const SelectionKeeper &) = delete;

    // Makes the contents the selection, every format as it was; returns
    // once the compositor has made them so.
    StepOutcome keep(Selection selection, SelectionContents contents);

private:
    struct Request {
        Selection selection;
        SelectionContents contents;
        bool done = false;
        QString failure;
    };
    void run();
    void wake();

    std::mutex mutex;
    std::condition_variable answered;
    std::deque<Request *> requests;
    bool stopping = false;
    bool started = false;
    bool broken = false; // no connection: the thread has ended
    int wakePipe[2] = { -1, -1 };
    std::thread thread;
};

} // namespace Tavix
