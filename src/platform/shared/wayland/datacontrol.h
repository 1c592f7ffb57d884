#pragma once
// The clipboard of a Wayland compositor through its data control protocol
// (zwlr_data_control_manager_v1, offered by wlroots compositors and KWin):
// a client may read and set the selection with no window of its own and
// without the keyboard focus. Each DataControl is one connection of its
// own, never Qt's, so it may live on any thread.

#include "platform/deliveryway.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <poll.h>
#include <memory>
#include <utility>
#include <vector>

struct wl_display;
struct wl_registry;
struct wl_seat;
struct zwlr_data_control_manager_v1;
struct zwlr_data_control_device_v1;
struct zwlr_data_control_offer_v1;
struct zwlr_data_control_source_v1;

namespace Tavix {

using Selection = PasteChord::Selection;

// What a selection held: every format its owner offered, in its order.
struct SelectionContents {
    std::vector<std::pair<QByteArray, QByteArray>> formats; // MIME type, bytes
    bool empty() const { return formats.empty(); }
};

class DataControl {
public:
    // Nothing when no compositor answers or it offers no data control.
    static std::unique_ptr<DataControl> connect();
    ~DataControl();
    DataControl(const DataControl &) = delete;
    DataControl &operator=(const DataControl &) = delete;

    // The primary selection needs version 2 of the protocol.
    bool hasPrimary() const;

    // What the selection holds now, every format read through the owner's
    // pipe; a failure when the owner does not hand it over in time.
    std::pair<SelectionContents, QString> read(Selection selection, std::chrono::milliseconds limit);

    // The formats the selection is offered in now; none when it is empty.
    std::vector<QByteArray> types(Selection selection) const;

    // A source offering these formats, made the selection. sent is told of
    // each reader with its pipe and the format asked for; cancelled once
    // another client takes the selection over.
    using Sent = std::function<void(const QByteArray &mimeType, int fd)>;
    zwlr_data_control_source_v1 *offer(
        Selection selection, const std::vector<QByteArray> &mimeTypes, Sent sent, std::function<void()> cancelled);
    void withdraw(zwlr_data_control_source_v1 *source);
    void clear(Selection selection);

    bool roundtrip();
    // Handles what the compositor sent, waiting up to limit on the
    // connection and on the extra descriptors; false once it is lost.
    bool dispatch(std::chrono::milliseconds limit, std::vector<pollfd> &extra);
    bool lost() const;

    // Called by the protocol listeners only.
    struct Source {
        Sent sent;
        std::function<void()> cancelled;
    };
    void globalAnnounced(wl_registry *registry, std::uint32_t name, const char *interface, std::uint32_t version);
    void offerIntroduced(zwlr_data_control_offer_v1 *offer);
    void offerHasType(zwlr_data_control_offer_v1 *offer, const char *mimeType);
    void selectionChanged(Selection selection, zwlr_data_control_offer_v1 *offer);
    void sourceSend(zwlr_data_control_source_v1 *source, const char *mimeType, int fd);
    void sourceCancelled(zwlr_data_control_source_v1 *source);

private:
    DataControl() = default;

    wl_display *display = nullptr;
    wl_registry *registry = nullptr;
    wl_seat *seat = nullptr;
    zwlr_data_control_manager_v1 *manager = nullptr;
    std::uint32_t managerVersion = 0;
    zwlr_data_control_device_v1 *device = nullptr;
    std::map<zwlr_data_control_offer_v1 *, std::vector<QByteArray>> offers;
    zwlr_data_control_offer_v1 *clipboardOffer = nullptr;
    zwlr_data_control_offer_v1 *primaryOffer = nullptr;
    std::map<zwlr_data_control_source_v1 *, Source> sources;
};

} // namespace Tavix
