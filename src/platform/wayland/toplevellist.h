#pragma once
// The top-level windows a wlroots compositor announces through its foreign
// toplevel protocol, with their titles, app ids and whether each is the
// active window, kept up to date as the compositor's events are dispatched.

#include <QString>
#include <memory>
#include <vector>

struct zwlr_foreign_toplevel_manager_v1;
struct zwlr_foreign_toplevel_handle_v1;

namespace Tavix::Wayland {

class ToplevelList;

struct Toplevel {
    ToplevelList *list = nullptr;
    zwlr_foreign_toplevel_handle_v1 *handle = nullptr;
    quint64 id = 0; // in the order announced, never reused by the list
    QString title;
    QString appId;
    bool activated = false; // as of the compositor's last "done"
    bool closed = false;
    // Rises each time a window is announced or becomes active, so a larger
    // value means more recently used.
    quint64 lastUse = 0;

    // Pending until "done" makes them current.
    QString pendingTitle;
    QString pendingAppId;
    bool pendingActivated = false;
};

class ToplevelList {
public:
    explicit ToplevelList(zwlr_foreign_toplevel_manager_v1 *manager);
    ~ToplevelList();
    ToplevelList(const ToplevelList &) = delete;
    ToplevelList &operator=(const ToplevelList &) = delete;

    // Open windows, least recently used first.
    std::vector<Toplevel *> byUse() const;

    // Called by the protocol listeners only.
    void announce(zwlr_foreign_toplevel_handle_v1 *handle);
    void committed(Toplevel &toplevel);

private:
    zwlr_foreign_toplevel_manager_v1 *manager;
    std::vector<std::unique_ptr<Toplevel>> toplevels;
    quint64 useCounter = 0;
    quint64 announced = 0;
};

} // namespace Tavix::Wayland
