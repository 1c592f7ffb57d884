/*
 * Tracks the compositor's windows in order of use. Each announced handle gets a Toplevel, passed
 * to its listener as data; title, app id and state events fill only the pending fields, and the
 * done event has committed copy them over together. A shared counter stamps a window when it is
 * announced and whenever it turns active, and byUse sorts by that stamp.
 */
#include "platform/wayland/toplevellist.h"

#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

#include <algorithm>

namespace Tavix::Wayland {

namespace {

Toplevel &of(void *data) { return *static_cast<Toplevel *>(data); }

void onTitle(void *data, zwlr_foreign_toplevel_handle_v1 *, const char *title)
{
    of(data).pendingTitle = QString::fromUtf8(title);
}

void onAppId(void *data, zwlr_foreign_toplevel_handle_v1 *, const char *appId)
{
    of(data).pendingAppId = QString::fromUtf8(appId);
}

// Events of no interest still need a handler, since libwayland aborts on a null listener entry.
void onOutput(void *, zwlr_foreign_toplevel_handle_v1 *, wl_output *) { }

void onState(void *data, zwlr_foreign_toplevel_handle_v1 *, wl_array *states)
{
    // Each state event carries the full set of states, so a window is inactive unless this array
    // says otherwise. The array's size is in bytes: 8 bytes hold two states.
    bool activated = false;
    const auto *state = static_cast<const uint32_t *>(states->data);
    for (std::size_t i = 0; i < states->size / sizeof(uint32_t); ++i)
        activated = activated || state[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED;
    of(data).pendingActivated = activated;
}

void onDone(void *data, zwlr_foreign_toplevel_handle_v1 *)
{
    Toplevel &toplevel = of(data);
    toplevel.list->committed(toplevel);
}

// Only marks the window, which byUse then skips. Its entry and handle are released in the
// destructor.
void onClosed(void *data, zwlr_foreign_toplevel_handle_v1 *) { of(data).closed = true; }

void onParent(void *, zwlr_foreign_toplevel_handle_v1 *, zwlr_foreign_toplevel_handle_v1 *) { }

const zwlr_foreign_toplevel_handle_v1_listener handleListener = {
    .title = onTitle,
    .app_id = onAppId,
    .output_enter = onOutput,
    .output_leave = onOutput,
    .state = onState,
    .done = onDone,
    .closed = onClosed,
    .parent = onParent,
};

void onToplevel(void *data, zwlr_foreign_toplevel_manager_v1 *, zwlr_foreign_toplevel_handle_v1 *handle)
{
    static_cast<ToplevelList *>(data)->announce(handle);
}

void onFinished(void *, zwlr_foreign_toplevel_manager_v1 *) { }

const zwlr_foreign_toplevel_manager_v1_listener managerListener = {
    .toplevel = onToplevel,
    .finished = onFinished,
};

} // namespace

ToplevelList::ToplevelList(zwlr_foreign_toplevel_manager_v1 *manager_)
    : manager(manager_)
{
    zwlr_foreign_toplevel_manager_v1_add_listener(manager, &managerListener, this);
}

ToplevelList::~ToplevelList()
{
    // The handles are separate protocol objects, so destroying the manager alone would not release
    // them.
    for (const std::unique_ptr<Toplevel> &toplevel : toplevels)
        zwlr_foreign_toplevel_handle_v1_destroy(toplevel->handle);
    zwlr_foreign_toplevel_manager_v1_destroy(manager);
}

void ToplevelList::announce(zwlr_foreign_toplevel_handle_v1 *handle)
{
    auto toplevel = std::make_unique<Toplevel>();
    toplevel->list = this;
    toplevel->handle = handle;
    toplevel->id = ++announced;
    // A new window counts as the most recently used, even before it is ever activated.
    toplevel->lastUse = ++useCounter;
    // The listener keeps this raw pointer. It stays valid as the vector grows, because only the
    // owning unique_ptr moves, not the Toplevel.
    zwlr_foreign_toplevel_handle_v1_add_listener(handle, &handleListener, toplevel.get());
    toplevels.push_back(std::move(toplevel));
}

void ToplevelList::committed(Toplevel &toplevel)
{
    toplevel.title = toplevel.pendingTitle;
    toplevel.appId = toplevel.pendingAppId;
    // Only the change from inactive to active renews the stamp. With the counter at 7, activation
    // stamps the window 8; a later done event that brings just a new title leaves it at 8.
    if (toplevel.pendingActivated && !toplevel.activated)
        toplevel.lastUse = ++useCounter;
    toplevel.activated = toplevel.pendingActivated;
}

std::vector<Toplevel *> ToplevelList::byUse() const
{
    std::vector<Toplevel *> open;
    for (const std::unique_ptr<Toplevel> &toplevel : toplevels)
        if (!toplevel->closed)
            open.push_back(toplevel.get());
    // Least recently used first, so the window activated or announced last is at the back. Stamps
    // are never shared, which leaves no ties to order.
    std::sort(open.begin(), open.end(), [](const Toplevel *a, const Toplevel *b) { return a->lastUse < b->lastUse; });
    return open;
}

} // namespace Tavix::Wayland
