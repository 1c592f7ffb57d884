/*
 * Carries a termination signal into the Qt event loop: the handler writes the signal number as one
 * byte into a socket pair, and a notifier on the other end reads it and emits received(). The pair
 * is global, so a second live object would overwrite the first one's descriptors.
 */
#include "app/terminationsignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace Tavix {

namespace {

// The handler may only write to a descriptor; the notifier reads it on the
// GUI thread.
int signalPipe[2] = { -1, -1 };
constexpr int Handled[] = { SIGTERM, SIGINT, SIGHUP };

void onSignal(int number)
{
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
    // On failure no handler is installed, so the signals keep the action they had.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    m_notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        unsigned char byte = 0;
        if (::read(signalPipe[0], &byte, 1) == 1)
            emit received(byte);
    });
    struct sigaction action { };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : Handled)
        ::sigaction(number, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    // Default actions come back first, so that onSignal() can't write to a descriptor closed
    // below.
    for (const int number : Handled)
        ::signal(number, SIG_DFL);
    delete m_notifier;
    m_notifier = nullptr;
    for (int &end : signalPipe) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
}

} // namespace Tavix
