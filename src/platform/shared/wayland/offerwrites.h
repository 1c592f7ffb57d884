#pragma once
// The readers of a clipboard offer of ours: each asked for it with a pipe,
// and gets the whole of it written a piece at a time as the pipe takes it,
// never blocking, so that a slow or stuck reader holds nothing else up.
// A reader has read the offer to its end once it has taken every byte out
// of the pipe and we have closed it: then it gets its end of file. Closed
// any earlier, a toolkit that reads in the background (GTK) may still be
// reading when the clipboard changes, and drops what it had.

#include <QByteArray>
#include <QtGlobal>
#include <chrono>
#include <poll.h>
#include <vector>

namespace Tavix {

class OfferWrites {
    Q_DISABLE_COPY(OfferWrites)

public:
    OfferWrites() = default;
    ~OfferWrites();

    // Takes the pipe over. Only counted readers tell how far the target
    // has read: a clipboard manager reads every new offer the moment it
    // appears, before any chord is pressed.
    void add(int fd, QByteArray data, bool counted);
    // Writes what each pipe takes now; closes those written to the end and
    // those whose reader went away.
    void pump();
    // One entry a pipe that has more to take, waiting until it can.
    std::vector<pollfd> pollFds() const;
    // Written to the end, but the reader has yet to take it all out; a
    // pipe tells nothing when that happens, so it is looked at again.
    bool draining() const;
    static constexpr std::chrono::milliseconds DrainLook { 2 };
    bool idle() const { return readers.empty(); }

    // Bytes the counted reader that got the most has taken.
    qint64 read() const { return mostRead; }
    // A counted reader has read the whole offer.
    bool finished() const { return finishedReaders > 0; }
    // How many counted readers have, so far.
    int finishedCount() const { return finishedReaders; }
    // A counted reader is reading now.
    bool counting() const;
    // Every pipe closed, written or not.
    void closeAll();

private:
    struct Reader {
        int fd = -1;
        QByteArray data;
        qint64 written = 0;
        bool counted = false;
    };
    // False once the reader is done with, one way or the other.
    bool writeSome(Reader &reader);

    std::vector<Reader> readers;
    qint64 mostRead = 0;
    int finishedReaders = 0;
};

} // namespace Tavix
