// tavix-keyboardguard: started by tavix with a socket on descriptor 3; puts
// the keyboard back if tavix dies mid-delivery, and ends with tavix.
#include "platform/x11/keyboardguardwatch.h"

#include <csignal>

int main()
{
    // A closed terminal or Control+C reaches tavix too, which stops and
    // puts the keyboard back itself; the guard waits for it to end.
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGHUP, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    return Tavix::X11::watchKeyboard(3);
}
