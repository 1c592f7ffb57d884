#include "platform/shared/wayland/datacontrol.h"

#include "platform/shared/wayland/compositorlink.h"

#include "wlr-data-control-unstable-v1-client-protocol.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <wayland-client.h>

namespace Tavix {

namespace {

DataControl &of(void *data) { return *static_cast<DataControl *>(data); }

void onOfferType(void *data, zwlr_data_control_offer_v1 *offer, const char *mimeType)
{
    of(data).offerHasType(offer, mimeType);
}
const zwlr_data_control_offer_v1_listener offerListener = { .offer = onOfferType };

void onDataOffer(void *data, zwlr_data_control_device_v1 *, zwlr_data_control_offer_v1 *offer)
{
    of(data).offerIntroduced(offer);
}
void onSelection(void *data, zwlr_data_control_device_v1 *, zwlr_data_control_offer_v1 *offer)
{
    of(data).selectionChanged(Selection::Clipboard, offer);
}
void onPrimary(void *data, zwlr_data_control_device_v1 *, zwlr_data_control_offer_v1 *offer)
{
    of(data).selectionChanged(Selection::Primary, offer);
}
void onFinished(void *, zwlr_data_control_device_v1 *) { }
const zwlr_data_control_device_v1_listener deviceListener
    = { .data_offer = onDataOffer, .selection = onSelection, .finished = onFinished, .primary_selection = onPrimary };

void onSend(void *data, zwlr_data_control_source_v1 *source, const char *mimeType, int32_t fd)
{
    of(data).sourceSend(source, mimeType, fd);
}
void onCancelled(void *data, zwlr_data_control_source_v1 *source) { of(data).sourceCancelled(source); }
const zwlr_data_control_source_v1_listener sourceListener = { .send = onSend, .cancelled = onCancelled };

} // namespace

std::unique_ptr<DataControl> DataControl::connect()
{
    std::unique_ptr<DataControl> control(new DataControl);
    if (!linkToCompositor(control.get(), control->display, control->registry) || !control->roundtrip()
        || !control->manager || !control->seat)
        return nullptr;
    control->device = zwlr_data_control_manager_v1_get_data_device(control->manager, control->seat);
    zwlr_data_control_device_v1_add_listener(control->device, &deviceListener, control.get());
    // The current selections, with every format of each.
    if (!control->roundtrip())
        return nullptr;
    return control;
}

DataControl::~DataControl()
{
    if (!display)
        return; // no compositor answered
    for (const auto &[source, handlers] : sources)
        zwlr_data_control_source_v1_destroy(source);
    for (const auto &[offer, types] : offers)
        zwlr_data_control_offer_v1_destroy(offer);
    if (device)
        zwlr_data_control_device_v1_destroy(device);
    if (manager)
        zwlr_data_control_manager_v1_destroy(manager);
    unlinkFromCompositor(display, registry, seat);
}

void DataControl::globalAnnounced(wl_registry *registry_, uint32_t name, const char *interface, uint32_t version)
{
    if (!bindGlobal(seat, wl_seat_interface, 1, registry_, name, interface, version)
        && bindGlobal(manager, zwlr_data_control_manager_v1_interface, 2, registry_, name, interface, version))
        managerVersion = std::min<uint32_t>(version, 2);
}

bool DataControl::hasPrimary() const { return managerVersion >= 2; }

void DataControl::offerIntroduced(zwlr_data_control_offer_v1 *offer)
{
    offers[offer];
    zwlr_data_control_offer_v1_add_listener(offer, &offerListener, this);
}

void DataControl::offerHasType(zwlr_data_control_offer_v1 *offer, const char *mimeType)
{
    offers[offer].push_back(QByteArray(mimeType));
}

void DataControl::selectionChanged(Selection selection, zwlr_data_control_offer_v1 *offer)
{
    zwlr_data_control_offer_v1 *&current = selection == Selection::Clipboard ? clipboardOffer : primaryOffer;
    if (current && current != offer) {
        const bool heldByOther = (selection == Selection::Clipboard ? primaryOffer : clipboardOffer) == current;
        if (!heldByOther) {
            zwlr_data_control_offer_v1_destroy(current);
            offers.erase(current);
        }
    }
    current = offer;
}

std::vector<QByteArray> DataControl::types(Selection selection) const
{
    const auto found = offers.find(selection == Selection::Clipboard ? clipboardOffer : primaryOffer);
    return found == offers.end() ? std::vector<QByteArray>() : found->second;
}

std::pair<SelectionContents, QString> DataControl::read(Selection selection, std::chrono::milliseconds limit)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + limit;
    SelectionContents contents;
    zwlr_data_control_offer_v1 *offer = selection == Selection::Clipboard ? clipboardOffer : primaryOffer;
    if (!offer)
        return { contents, {} };
    const std::vector<QByteArray> types = offers[offer];
    for (const QByteArray &type : types) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            return { {}, QStringLiteral("cannot make a pipe to read the clipboard") };
        zwlr_data_control_offer_v1_receive(offer, type.constData(), fds[1]);
        ::close(fds[1]);
        wl_display_flush(display);
        QByteArray bytes;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            pollfd readable { fds[0], POLLIN, 0 };
            if (left.count() <= 0 || poll(&readable, 1, int(left.count())) <= 0) {
                if (errno == EINTR && left.count() > 0)
                    continue;
                ::close(fds[0]);
                return { {}, QStringLiteral("the clipboard's owner did not hand its contents over") };
            }
            char buffer[65536];
            const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
            if (n > 0) {
                bytes.append(buffer, n);
            } else if (n == 0 || errno != EINTR) {
                break;
            }
        }
        ::close(fds[0]);
        contents.formats.emplace_back(type, std::move(bytes));
    }
    return { contents, {} };
}

zwlr_data_control_source_v1 *DataControl::offer(
    Selection selection, const std::vector<QByteArray> &mimeTypes, Sent sent, std::function<void()> cancelled)
{
    zwlr_data_control_source_v1 *source = zwlr_data_control_manager_v1_create_data_source(manager);
    zwlr_data_control_source_v1_add_listener(source, &sourceListener, this);
    for (const QByteArray &type : mimeTypes)
        zwlr_data_control_source_v1_offer(source, type.constData());
    sources[source] = { std::move(sent), std::move(cancelled) };
    if (selection == Selection::Clipboard)
        zwlr_data_control_device_v1_set_selection(device, source);
    else
        zwlr_data_control_device_v1_set_primary_selection(device, source);
    return source;
}

void DataControl::withdraw(zwlr_data_control_source_v1 *source)
{
    if (sources.erase(source))
        zwlr_data_control_source_v1_destroy(source);
}

void DataControl::clear(Selection selection)
{
    if (selection == Selection::Clipboard)
        zwlr_data_control_device_v1_set_selection(device, nullptr);
    else
        zwlr_data_control_device_v1_set_primary_selection(device, nullptr);
}

void DataControl::sourceSend(zwlr_data_control_source_v1 *source, const char *mimeType, int fd)
{
    const auto found = sources.find(source);
    if (found == sources.end() || !found->second.sent) {
        ::close(fd);
        return;
    }
    found->second.sent(QByteArray(mimeType), fd);
}

void DataControl::sourceCancelled(zwlr_data_control_source_v1 *source)
{
    const auto found = sources.find(source);
    if (found == sources.end())
        return;
    const std::function<void()> cancelled = std::move(found->second.cancelled);
    sources.erase(found);
    zwlr_data_control_source_v1_destroy(source);
    if (cancelled)
        cancelled();
}

bool DataControl::lost() const { return wl_display_get_error(display) != 0; }

bool DataControl::roundtrip() { return wl_display_roundtrip(display) >= 0 && !lost(); }

bool DataControl::dispatch(std::chrono::milliseconds limit, std::vector<pollfd> &extra)
{
    while (wl_display_prepare_read(display) != 0)
        if (wl_display_dispatch_pending(display) < 0)
            return false;
    wl_display_flush(display);
    extra.insert(extra.begin(), pollfd { wl_display_get_fd(display), POLLIN, 0 });
    const int ready = poll(extra.data(), nfds_t(extra.size()), int(limit.count()));
    const bool readable = ready > 0 && (extra.front().revents & POLLIN);
    extra.erase(extra.begin());
    if (readable) {
        if (wl_display_read_events(display) < 0)
            return false;
    } else {
        wl_display_cancel_read(display);
    }
    return wl_display_dispatch_pending(display) >= 0 && !lost();
}

} // namespace Tavix
