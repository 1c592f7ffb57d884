// The backlog of a compositor's clients as the kernel reports it, on a
// listening socket of our own standing in for the compositor: what one
// client has not read, and what it sent that the compositor has not read,
// shows, even for a client already behind when typing began; our own
// connection does not.

#include "platform/shared/clientbacklog.h"

#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using Tavix::ClientBacklog;

namespace {

// A listening socket and the connections made to it, closed at the end.
class FakeCompositor {
public:
    // Binding creates the socket's file, and binding to an existing path fails, so each test uses
    // a file name of its own. Up to 8 connections may wait here, which lets a client connect
    // before anyone accepts it.
    explicit FakeCompositor(const QString &path_)
        : path(path_)
    {
        listener = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = addressOf(path);
        bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
        listen(listener, 8);
    }
    ~FakeCompositor()
    {
        for (int fd : fds)
            close(fd);
        close(listener);
    }

    // Both ends of one connection as bare descriptors. FakeCompositor owns and closes them, so
    // copies of this struct may be passed about but must not close anything.
    struct Connection {
        int client = -1;
        int compositor = -1;
    };
    // Connects and accepts on one thread, which works because connecting to a listening Unix
    // socket succeeds once the connection is queued. Accepting takes the oldest one waiting, so
    // the two ends belong together only if no other connection is pending.
    Connection connectClient()
    {
        Connection connection;
        connection.client = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = addressOf(path);
        ::connect(connection.client, reinterpret_cast<sockaddr *>(&address), sizeof address);
        connection.compositor = accept(listener, nullptr, nullptr);
        fds.push_back(connection.client);
        fds.push_back(connection.compositor);
        return connection;
    }

    const QString path;

private:
    static sockaddr_un addressOf(const QString &path)
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // Cuts a path that is too long and still ends it with a zero byte, so the field is never
        // overrun.
        qstrncpy(address.sun_path, path.toLocal8Bit().constData(), sizeof address.sun_path);
        return address;
    }

    int listener = -1;

public:
    // The compositor's end of the oldest connection not yet accepted.
    int acceptNext()
    {
        // Blocks until somebody connects, so it needs a thread of its own when the connecting is
        // done by the caller. It also changes the list of descriptors, so that thread has to be
        // joined before the compositor is used again.
        fds.push_back(accept(listener, nullptr, nullptr));
        return fds.back();
    }

private:
    std::vector<int> fds;
};

// The size the kernel reports for this descriptor's sending side. The tests divide byte counts by
// it to get the share that fullest() should at least show.
int sendBuffer(int fd)
{
    int size = 0;
    socklen_t length = sizeof size;
    getsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, &length);
    return size;
}

void sendBytes(int fd, int count)
{
    const QByteArray bytes(count, 'k');
    // The write blocks when the buffer is full, and the tests read only afterwards on the same
    // thread, so the count has to fit. A failed comparison leaves just this helper, with the
    // failure recorded for the test.
    QCOMPARE(write(fd, bytes.constData(), std::size_t(bytes.size())), ssize_t(count));
}

// A stream may hand over fewer bytes than asked for, hence the loop. Asking for more than was sent
// would block, while a closed connection or an error ends it through the check on n.
void readAll(int fd, int count)
{
    QByteArray bytes(count, 0);
    int got = 0;
    while (got < count) {
        const ssize_t n = read(fd, bytes.data() + got, std::size_t(count - got));
        QVERIFY(n > 0);
        got += int(n);
    }
}

} // namespace

class TestClientBacklog : public QObject {
    Q_OBJECT

private slots:
    void showsWhatAClientHasNotRead();
    void showsWhatTheCompositorHasNotRead();
    void leavesOutOurOwnConnectionButNotClientsAlreadyBehind();
    void nothingWithoutOurConnection();
    void watchesThroughAConnectionOfItsOwn();
    void socketPathFromTheEnvironment();

private:
    QTemporaryDir dir;
};

void TestClientBacklog::showsWhatAClientHasNotRead()
{
    FakeCompositor compositor(dir.filePath(QStringLiteral("wayland-1")));
    const FakeCompositor::Connection ours = compositor.connectClient();
    const FakeCompositor::Connection editor = compositor.connectClient();

    // The descriptor tells which of the socket's connections is ours, so that it can be left out.
    // Watching starts while nothing is unread, and the share is 0.
    const std::optional<ClientBacklog> backlog = ClientBacklog::watch(compositor.path, ours.client);
    QVERIFY(backlog);
    QCOMPARE(backlog->fullest(), std::optional<double>(0));

    // Somewhat more than the bytes: the kernel counts its own bookkeeping.
    sendBytes(editor.compositor, 20000);
    // No reading at all becomes 0, which then fails the lower bound instead of passing unnoticed.
    const double share = backlog->fullest().value_or(0);
    // The share is measured against the buffer of the end that sent. Were that 200000 bytes, 20000
    // unread ones would have to show as at least 0.1, and as less than 1 because the buffer is not
    // full.
    QVERIFY2(share >= 20000.0 / sendBuffer(editor.compositor) && share < 1, QByteArray::number(share));

    readAll(editor.client, 20000);
    // Back to exactly 0 once everything is read: the figure is what is waiting now, not a sum of
    // what was sent.
    QCOMPARE(backlog->fullest(), std::optional<double>(0));
}

void TestClientBacklog::showsWhatTheCompositorHasNotRead()
{
    FakeCompositor compositor(dir.filePath(QStringLiteral("wayland-6")));
    const FakeCompositor::Connection ours = compositor.connectClient();
    const FakeCompositor::Connection editor = compositor.connectClient();
    const std::optional<ClientBacklog> backlog = ClientBacklog::watch(compositor.path, ours.client);
    QVERIFY(backlog);

    // An editor's answers to keys, many small writes, while the compositor is busy.
    for (int write = 0; write < 60; ++write)
        sendBytes(editor.client, 300);
    const double unsent = backlog->fullest().value_or(0);
    // The 60 writes come to 18000 bytes. The share has to be strictly above what these alone make
    // up, since each small write costs the kernel bookkeeping of its own.
    QVERIFY2(unsent > 60 * 300.0 / sendBuffer(editor.client), QByteArray::number(unsent));

    readAll(editor.compositor, 60 * 300);
    QCOMPARE(backlog->fullest(), std::optional<double>(0));
}

void TestClientBacklog::leavesOutOurOwnConnectionButNotClientsAlreadyBehind()
{
    FakeCompositor compositor(dir.filePath(QStringLiteral("wayland-2")));
    const FakeCompositor::Connection ours = compositor.connectClient();
    const FakeCompositor::Connection editor = compositor.connectClient();
    // The editor is still reading the end of the last delivery.
    const int behindAtStart = int(sendBuffer(editor.compositor) * (ClientBacklog::HighWater + 0.1));
    // Sent before watching starts, so that a watcher taking the first state as its zero point
    // would miss it and fail below.
    sendBytes(editor.compositor, behindAtStart);

    const std::optional<ClientBacklog> backlog = ClientBacklog::watch(compositor.path, ours.client);
    QVERIFY(backlog);
    // Left unread to the end of the test, so that our own connection has a backlog during both
    // measurements.
    sendBytes(ours.compositor, 30000);
    const double atStart = backlog->fullest().value_or(0);
    QVERIFY2(atStart > ClientBacklog::HighWater, QByteArray::number(atStart));

    readAll(editor.client, behindAtStart);
    sendBytes(editor.compositor, 1000);
    const double behind = backlog->fullest().value_or(0);
    // The old backlog is gone and 1000 new bytes wait, so the share drops below the mark without
    // reaching 0. Our own 30000 unread bytes must not lift it.
    QVERIFY2(behind > 0 && behind < ClientBacklog::HighWater, QByteArray::number(behind));
}

void TestClientBacklog::nothingWithoutOurConnection()
{
    FakeCompositor compositor(dir.filePath(QStringLiteral("wayland-3")));
    FakeCompositor elsewhere(dir.filePath(QStringLiteral("wayland-4")));
    // A working connection, but to the other socket. Watching the first one with it has to give
    // nothing, as our own connection is not among that socket's clients.
    const FakeCompositor::Connection ours = elsewhere.connectClient();
    QVERIFY(!ClientBacklog::watch(compositor.path, ours.client));
    QVERIFY(!ClientBacklog::watch(QString(), ours.client));
}

void TestClientBacklog::watchesThroughAConnectionOfItsOwn()
{
    FakeCompositor compositor(dir.filePath(QStringLiteral("wayland-5")));
    const FakeCompositor::Connection editor = compositor.connectClient();
    // The compositor accepts connections as its main loop gets to them.
    int ours = -1;
    std::thread accepting([&] { ours = compositor.acceptNext(); });
    const std::optional<ClientBacklog> backlog = ClientBacklog::watchWithOwnConnection(compositor.path);
    // The thread writes the descriptor, so it may be read only after the join. Until then it is
    // -1.
    accepting.join();
    QVERIFY(backlog);
    QCOMPARE(backlog->fullest(), std::optional<double>(0));
    sendBytes(ours, 30000); // ours is never counted
    QCOMPARE(backlog->fullest(), std::optional<double>(0));
    sendBytes(editor.compositor, 20000);
    QVERIFY(backlog->fullest().value_or(0) > 0);
    // With no socket at that path there is nothing to connect to, and the result is empty.
    QVERIFY(!ClientBacklog::watchWithOwnConnection(dir.filePath(QStringLiteral("nobody-listens"))));
}

void TestClientBacklog::socketPathFromTheEnvironment()
{
    // The other tests hand over their paths directly, so changing the environment here does not
    // affect them.
    qputenv("XDG_RUNTIME_DIR", "/run/user/1000");
    qputenv("WAYLAND_DISPLAY", "wayland-1");
    QCOMPARE(ClientBacklog::compositorSocketPath(), QStringLiteral("/run/user/1000/wayland-1"));
    qputenv("WAYLAND_DISPLAY", "/tmp/elsewhere");
    // A display name that is an absolute path is taken as it is, while the plain name above is
    // joined to the runtime directory with a slash.
    QCOMPARE(ClientBacklog::compositorSocketPath(), QStringLiteral("/tmp/elsewhere"));
}

QTEST_GUILESS_MAIN(TestClientBacklog)
#include "tst_clientbacklog.moc"
