/*
 * Opens a private Wayland connection, collects the keymap and lock state from it, and queues fake
 * key events on it. connect() drives the setup: its round trips dispatch the announced globals to
 * globalAnnounced(), which binds them and attaches the listeners that later fill in the keymap and
 * locks. Key methods only queue requests, so a caller needs roundtrip() to know that the
 * compositor has read them. The destructor also cleans up a connection that got only part of the
 * way.
 */
#include "platform/kde/fakeinput.h"

#include "platform/shared/wayland/compositorlink.h"

#include "fake-input-client-protocol.h"
#include "keystate-client-protocol.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

namespace Tavix::Kde {

namespace {

// The data pointer is the FakeInput handed over when the listener was added, so the object must
// keep its address while the proxies live.
FakeInput &owner(void *data) { return *static_cast<FakeInput *>(data); }

void onKeymap(void *data, wl_keyboard *, uint32_t format, int32_t fd, uint32_t size)
{
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1)
        owner(data).keymapSent(fd, size);
    // The descriptor is ours once the event arrives, so it is closed for every format;
    // keymapSent() must not close it as well.
    close(fd);
}
// These events are of no use here, but libwayland aborts when an event arrives whose listener
// entry is null.
void onEnter(void *, wl_keyboard *, uint32_t, wl_surface *, wl_array *) { }
void onLeave(void *, wl_keyboard *, uint32_t, wl_surface *) { }
void onKey(void *, wl_keyboard *, uint32_t, uint32_t, uint32_t, uint32_t) { }
void onModifiers(void *, wl_keyboard *, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) { }
void onRepeatInfo(void *, wl_keyboard *, int32_t, int32_t) { }
const wl_keyboard_listener keyboardListener = { .keymap = onKeymap,
    .enter = onEnter,
    .leave = onLeave,
    .key = onKey,
    .modifiers = onModifiers,
    .repeat_info = onRepeatInfo };

void onLockState(void *data, org_kde_kwin_keystate *, uint32_t key, uint32_t state)
{
    owner(data).lockChanged(key, state);
}
const org_kde_kwin_keystate_listener keystateListener = { .stateChanged = onLockState };

} // namespace

std::unique_ptr<FakeInput> FakeInput::connect()
{
    std::unique_ptr<FakeInput> connection(new FakeInput);
    if (!linkToCompositor(connection.get(), connection->display, connection->registry))
        return nullptr;
    // The first round trip brings the globals, the second the keymap and
    // the lock keys' state.
    if (!connection->roundtrip() || !connection->roundtrip())
        return nullptr;
    // A missing fake input is no failure here: the caller asks offered() and can then explain what
    // is wrong.
    if (connection->input)
        org_kde_kwin_fake_input_authenticate(
            connection->input, "Tavix HTML", "types HTML into the editor window the user chose");
    return connection;
}

void FakeInput::globalAnnounced(wl_registry *registry_, uint32_t name, const char *interface, uint32_t version)
{
    if (bindGlobal(seat, wl_seat_interface, 1, registry_, name, interface, version)) {
        keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(keyboard, &keyboardListener, this);
    } else if (bindGlobal(keystate, org_kde_kwin_keystate_interface, 1, registry_, name, interface, version)) {
        org_kde_kwin_keystate_add_listener(keystate, &keystateListener, this);
        // Asked for while the first round trip is being dispatched, so that the answers arrive
        // during the second.
        org_kde_kwin_keystate_fetchStates(keystate);
    } else {
        bindGlobal(input, org_kde_kwin_fake_input_interface, KeysymVersion, registry_, name, interface, version);
    }
}

void FakeInput::keymapSent(int fd, uint32_t size)
{
    // A private mapping, since a compositor may share one read-only keymap file among clients and
    // a shared mapping of it can fail.
    void *mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED)
        return;
    // QByteArray copies the bytes, so the text outlives the mapping.
    keymapText = QByteArray(static_cast<const char *>(mapped), qsizetype(size));
    munmap(mapped, size);
}

void FakeInput::lockChanged(uint32_t key, uint32_t state)
{
    // A latched key counts as on too, not just a locked one.
    const bool on = state != ORG_KDE_KWIN_KEYSTATE_STATE_UNLOCKED;
    if (key == ORG_KDE_KWIN_KEYSTATE_KEY_CAPSLOCK)
        lockKeys.capsLock = on;
    else if (key == ORG_KDE_KWIN_KEYSTATE_KEY_NUMLOCK)
        lockKeys.numLock = on;
}

FakeInput::~FakeInput()
{
    if (!display)
        return; // no compositor answered
    if (input) {
        // An older compositor does not know the destroy request and would end the connection over
        // it; there only the local proxy is freed.
        if (org_kde_kwin_fake_input_get_version(input) >= ORG_KDE_KWIN_FAKE_INPUT_DESTROY_SINCE_VERSION)
            org_kde_kwin_fake_input_destroy(input);
        else
            wl_proxy_destroy(reinterpret_cast<wl_proxy *>(input));
    }
    if (keystate)
        wl_proxy_destroy(reinterpret_cast<wl_proxy *>(keystate));
    if (keyboard)
        wl_keyboard_destroy(keyboard);
    // Comes last, because the proxies above belong to the display.
    unlinkFromCompositor(display, registry, seat);
}

std::uint32_t FakeInput::version() const { return input ? org_kde_kwin_fake_input_get_version(input) : 0; }

// Needs offered() to be true, since input is used unchecked.
void FakeInput::key(std::uint32_t code, bool pressed)
{
    org_kde_kwin_fake_input_keyboard_key(
        input, code, pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
}

// Beyond offered(), this needs version() to be at least KeysymVersion.
void FakeInput::keysym(std::uint32_t keysym, bool pressed)
{
    org_kde_kwin_fake_input_keyboard_keysym(
        input, keysym, pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
}

// wl_display_roundtrip() returns the number of events dispatched, so 0 is a success and only a
// negative result a failure.
bool FakeInput::roundtrip() { return wl_display_roundtrip(display) >= 0 && wl_display_get_error(display) == 0; }

int FakeInput::fd() const { return wl_display_get_fd(display); }

// With both modifiers set, six events are queued: Shift down, level 3 down, key down, key up,
// level 3 up, Shift up. A modifier left down would change the characters of the chords that
// follow.
void FakeInput::chord(const KeyChord &chord, const LayoutKeys &keys)
{
    if (chord.shift)
        key(keys.shiftKeycode(), true);
    if (chord.level3)
        key(keys.level3Keycode(), true);
    key(chord.keycode, true);
    key(chord.keycode, false);
    if (chord.level3)
        key(keys.level3Keycode(), false);
    if (chord.shift)
        key(keys.shiftKeycode(), false);
}

} // namespace Tavix::Kde
