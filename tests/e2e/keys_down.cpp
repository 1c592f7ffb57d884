// Prints the keycodes the X server holds down, one per line; nothing when
// every key is up. For end-to-end tests that check no key was left pressed.
#include <X11/Xlib.h>
#include <cstdio>

int main()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return 2;
    char keys[32] = {};
    XQueryKeymap(display, keys);
    for (int keycode = 0; keycode < 256; ++keycode)
        if (keys[keycode / 8] & (1 << (keycode % 8)))
            std::printf("%d\n", keycode);
    XCloseDisplay(display);
    return 0;
}
