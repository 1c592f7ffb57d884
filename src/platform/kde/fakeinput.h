#pragma once
// One connection of our own to KWin for one delivery: its fake input, which
// KWin offers only to programs its desktop entries trust with it, the
// seat's keymap as KWin sends it to every client, and the lock keys' state.
// Never Qt's connection, so it may live on any thread.

#include "platform/kde/layoutkeys.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstdint>
#include <memory>

struct wl_display;
struct wl_registry;
struct wl_seat;
struct wl_keyboard;
struct org_kde_kwin_fake_input;
struct org_kde_kwin_keystate;

namespace Tavix::Kde {

class FakeInput {
    Q_DISABLE_COPY(FakeInput)

public:
    // Nothing when no compositor answers on WAYLAND_DISPLAY.
    static std::unique_ptr<FakeInput> connect();
    ~FakeInput();

    bool offered() const { return input != nullptr; }
    // 4 in KWin 5.27: key codes only; 6 from KWin 6.5: key symbols too.
    std::uint32_t version() const;
    static constexpr std::uint32_t KeysymVersion = 6;

    // The keymap KWin reads key codes with; empty when it sent none.
    QByteArray keymap() const { return keymapText; }
    LockKeys locks() const { return lockKeys; }

    void key(std::uint32_t code, bool pressed);
    // One chord of a plan: its modifiers held around the key, then let go.
    void chord(const KeyChord &chord, const LayoutKeys &keys);
    void keysym(std::uint32_t keysym, bool pressed);

    // Sends what is queued and handles KWin's answers; false once the
    // connection is lost.
    bool roundtrip();
    int fd() const;

    // Called by the protocol listeners only.
    void globalAnnounced(wl_registry *registry, std::uint32_t name, const char *interface, std::uint32_t version);
    void keymapSent(int fd, std::uint32_t size);
    void lockChanged(std::uint32_t key, std::uint32_t state);

private:
    FakeInput() = default;

    wl_display *display = nullptr;
    wl_registry *registry = nullptr;
    wl_seat *seat = nullptr;
    wl_keyboard *keyboard = nullptr;
    org_kde_kwin_fake_input *input = nullptr;
    org_kde_kwin_keystate *keystate = nullptr;
    QByteArray keymapText;
    LockKeys lockKeys;
};

} // namespace Tavix::Kde
