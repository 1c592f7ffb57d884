#pragma once
// Keeps the user's clipboard after a delivery by paste has put it back: the
// formats its owner had are served from a thread of ours with a connection
// of its own, for as long as the program runs or until another client takes
// the selection. The owner may have quit meanwhile (xclip does once it loses
// the selection), so nothing else could give them back.

#include "platform/x11/selectionserver.h"

#include <QString>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace Tavix::X11 {

class ClipboardKeeper {
public:
    ClipboardKeeper() = default;
    ~ClipboardKeeper();
    ClipboardKeeper(const ClipboardKeeper &) = delete;
    ClipboardKeeper &operator=(const ClipboardKeeper &) = delete;

    // Takes the selection and serves formats on it from now on; returns once
    // it owns the selection, or why it could not.
    QString keep(Atom selection, std::vector<SelectionFormat> formats);

private:
    struct Request {
        Atom selection = 0;
        std::vector<SelectionFormat> formats;
        bool answered = false;
        QString failure;
    };

    void run();
    void wake();
    using Servers = std::map<Atom, std::unique_ptr<SelectionServer>>;
    void takeRequests(X11Connection &connection, Window window, Servers &servers);

    std::mutex mutex;
    std::condition_variable answered;
    std::deque<std::shared_ptr<Request>> requests;
    bool quitting = false;
    bool failedToStart = false;
    int wakeFds[2] = { -1, -1 };
    std::thread thread;
};

} // namespace Tavix::X11
