#pragma once
// How far the compositor's clients are behind in reading what it sent them,
// and the compositor in reading what they sent it.
//
// Wayland tells no client how far another has read, yet typing faster than
// the editor reads fills its socket, and a compositor whose socket to a
// client is full disconnects it, unsaved text and all. The kernel does
// tell: its socket diagnostics list every Unix socket, the compositor's
// end of each client connection by the compositor's socket name, with how
// much of its send buffer is taken by what the client has not read yet, and
// how much the client sent that the compositor has not read. Typing waits
// while either is far behind, so it goes as fast as the editor and the
// compositor read, and no faster.

#include <QString>
#include <memory>
#include <optional>

namespace Tavix {

class ClientBacklog {
public:
    // For the compositor listening on socketPath, leaving out our own
    // connection (its file descriptor). Nothing where the kernel does not
    // tell. Every other client is watched, those already far behind too:
    // right after a long delivery the likeliest of them is the editor we
    // type into, and the kernel names sockets, not windows. A client that
    // reads nothing for long ends the delivery before any key is sent,
    // which is better than flooding an editor into losing its connection.
    static std::optional<ClientBacklog> watch(const QString &socketPath, int ownConnection);
    // The same for a program that speaks to the compositor through another
    // process (the GNOME Shell extension): a connection of our own, which
    // sends nothing, tells the kernel's view of this compositor from
    // another's, and lives as long as the watch.
    static std::optional<ClientBacklog> watchWithOwnConnection(const QString &socketPath);
    // The compositor's socket path from WAYLAND_DISPLAY and XDG_RUNTIME_DIR.
    static QString compositorSocketPath();

    // How full the compositor's socket to the furthest-behind watched
    // client is: 0 when every client has read everything, 1 when the next
    // write to it fails. Nothing when the kernel did not answer.
    std::optional<double> fullest() const;

    // Far enough behind to wait. Keys go out in steps of 64, a few percent
    // of a socket each, and the pacer is asked before every step: this
    // full, there is still room for one on top, and for what else the
    // compositor sends the client meanwhile.
    static constexpr double HighWater = 0.8;

private:
    ClientBacklog(QByteArray path, unsigned long ownInode);

    QByteArray path;
    unsigned long ownInode = 0; // our end of the connection; its peer is skipped
    std::shared_ptr<const int> ownedConnection; // closed with the last copy
};

} // namespace Tavix
