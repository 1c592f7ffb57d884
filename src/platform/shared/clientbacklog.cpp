#include "platform/shared/clientbacklog.h"

#include <QDir>
#include <QFile>

#include <array>
#include <chrono>
#include <cstring>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/unix_diag.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace Tavix {

namespace {

constexpr unsigned EstablishedState = 1; // TCP_ESTABLISHED, as Unix sockets use it
constexpr int AcceptAttempts = 100;
constexpr std::chrono::milliseconds AcceptPoll(10);

struct UnixSocket {
    unsigned long inode = 0;
    QByteArray name;
    unsigned long peer = 0;
    quint64 unsent = 0; // sent by this end, not yet read by its peer (send buffer in use)
    quint64 sendBuffer = 0; // what this end may have unread before a write fails
};

// Every connected Unix socket of this network namespace; nothing when the
// kernel does not answer.
std::optional<std::vector<UnixSocket>> connectedUnixSockets()
{
    struct Descriptor {
        int fd;
        ~Descriptor()
        {
            if (fd >= 0)
                close(fd);
        }
    } const netlink { socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG) };
    const int fd = netlink.fd;
    if (fd < 0)
        return std::nullopt;
    struct {
        nlmsghdr header;
        unix_diag_req request;
    } query {};
    query.header.nlmsg_len = sizeof query;
    query.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    query.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    query.request.sdiag_family = AF_UNIX;
    query.request.udiag_states = 1u << EstablishedState;
    query.request.udiag_show = UDIAG_SHOW_NAME | UDIAG_SHOW_PEER | UDIAG_SHOW_RQLEN | UDIAG_SHOW_MEMINFO;
    if (send(fd, &query, sizeof query, 0) != ssize_t(sizeof query))
        return std::nullopt;

    std::vector<UnixSocket> sockets;
    alignas(nlmsghdr) std::array<char, 32768> buffer;
    for (;;) {
        const ssize_t received = recv(fd, buffer.data(), buffer.size(), 0);
        if (received <= 0)
            return std::nullopt;
        int left = int(received);
        for (auto *message = reinterpret_cast<nlmsghdr *>(buffer.data()); NLMSG_OK(message, left);
             message = NLMSG_NEXT(message, left)) {
            if (message->nlmsg_type == NLMSG_DONE)
                return sockets;
            if (message->nlmsg_type == NLMSG_ERROR)
                return std::nullopt;
            const auto *info = static_cast<const unix_diag_msg *>(NLMSG_DATA(message));
            UnixSocket socket;
            socket.inode = info->udiag_ino;
            int attributesLeft = int(message->nlmsg_len - NLMSG_LENGTH(sizeof *info));
            for (auto *attribute = reinterpret_cast<rtattr *>(const_cast<unix_diag_msg *>(info) + 1);
                 RTA_OK(attribute, attributesLeft); attribute = RTA_NEXT(attribute, attributesLeft)) {
                const void *data = RTA_DATA(attribute);
                const auto size = RTA_PAYLOAD(attribute);
                if (attribute->rta_type == UNIX_DIAG_NAME) {
                    socket.name = QByteArray(static_cast<const char *>(data), int(size));
                    while (socket.name.size() > 1 && socket.name.endsWith('\0')) // a path's own end
                        socket.name.chop(1);
                } else if (attribute->rta_type == UNIX_DIAG_PEER && size >= sizeof(quint32))
                    socket.peer = *static_cast<const quint32 *>(data);
                else if (attribute->rta_type == UNIX_DIAG_RQLEN && size >= sizeof(unix_diag_rqlen))
                    socket.unsent = static_cast<const unix_diag_rqlen *>(data)->udiag_wqueue;
                else if (attribute->rta_type == UNIX_DIAG_MEMINFO && size >= (SK_MEMINFO_SNDBUF + 1) * sizeof(quint32))
                    socket.sendBuffer = static_cast<const quint32 *>(data)[SK_MEMINFO_SNDBUF];
            }
            sockets.push_back(std::move(socket));
        }
    }
}

// The share of its send buffer the socket has in use; a buffer the kernel
// did not tell is taken as the smallest Linux gives a socket.
double fullness(const UnixSocket &socket)
{
    constexpr quint64 SmallestSendBuffer = 4608;
    return double(socket.unsent) / double(std::max(socket.sendBuffer, SmallestSendBuffer));
}

} // namespace

ClientBacklog::ClientBacklog(QByteArray path_, unsigned long ownInode_)
    : path(std::move(path_))
    , ownInode(ownInode_)
{
}

QString ClientBacklog::compositorSocketPath()
{
    const QString display = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
    if (QDir::isAbsolutePath(display))
        return display;
    // Joined as the Wayland library joins them, since the name must match.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return runtime.isEmpty() ? QString() : runtime + u'/' + display;
}

std::optional<ClientBacklog> ClientBacklog::watch(const QString &socketPath, int ownConnection)
{
    struct stat own { };
    if (socketPath.isEmpty() || fstat(ownConnection, &own) != 0 || !S_ISSOCK(own.st_mode))
        return std::nullopt;
    ClientBacklog backlog(QFile::encodeName(socketPath), own.st_ino);
    const std::optional<std::vector<UnixSocket>> sockets = connectedUnixSockets();
    if (!sockets)
        return std::nullopt;
    bool ownFound = false;
    for (const UnixSocket &socket : *sockets)
        ownFound = ownFound || (socket.name == backlog.path && socket.peer == backlog.ownInode);
    // Without our own connection among them, the sockets seen are not this
    // compositor's (another namespace, another path).
    return ownFound ? std::optional(std::move(backlog)) : std::nullopt;
}

std::optional<ClientBacklog> ClientBacklog::watchWithOwnConnection(const QString &socketPath)
{
    const QByteArray encoded = QFile::encodeName(socketPath);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (encoded.isEmpty() || std::size_t(encoded.size()) >= sizeof address.sun_path)
        return std::nullopt;
    std::memcpy(address.sun_path, encoded.constData(), std::size_t(encoded.size()));
    auto connection
        = std::shared_ptr<const int>(new int(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)), [](const int *fd) {
              if (*fd >= 0)
                  close(*fd);
              delete fd;
          });
    if (*connection < 0 || ::connect(*connection, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return std::nullopt;
    // The kernel lists the compositor's end once the compositor has
    // accepted the connection, which its main loop does soon.
    for (int attempt = 0; attempt < AcceptAttempts; ++attempt) {
        if (std::optional<ClientBacklog> backlog = watch(socketPath, *connection)) {
            backlog->ownedConnection = std::move(connection);
            return backlog;
        }
        std::this_thread::sleep_for(AcceptPoll);
    }
    return std::nullopt;
}

std::optional<double> ClientBacklog::fullest() const
{
    const std::optional<std::vector<UnixSocket>> sockets = connectedUnixSockets();
    if (!sockets)
        return std::nullopt;
    // Either way: the compositor's end of a connection, and the client's
    // end, its peer. A compositor busy with a burst of keys reads its
    // clients late, and a client that cannot write to it gives up its
    // connection just as well.
    std::unordered_map<unsigned long, const UnixSocket *> byInode;
    for (const UnixSocket &socket : *sockets)
        byInode.emplace(socket.inode, &socket);
    double most = 0;
    for (const UnixSocket &socket : *sockets) {
        if (socket.name != path || socket.peer == ownInode)
            continue;
        most = std::max(most, fullness(socket));
        if (const auto client = byInode.find(socket.peer); client != byInode.end())
            most = std::max(most, fullness(*client->second));
    }
    return most;
}

} // namespace Tavix
