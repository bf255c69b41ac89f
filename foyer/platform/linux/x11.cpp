/*
 * Finds a window's frame in the property where the window manager publishes it. frame_of first
 * reads it over Qt's connection; if it is not there, it sends a request over a second connection
 * and reads again after each event until the time is up.
 */
#include "foyer/platform/linux/x11.h"

#include <poll.h>

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <memory>
#include <optional>
#include <string_view>

namespace foyer {
namespace {

// There may be no window manager to answer.
constexpr std::chrono::seconds ANSWER_LIMIT{2};

// XCB allocates replies and events with malloc, so they need free, not delete.
template <class Reply>
auto owned(Reply* reply) {
    return std::unique_ptr<Reply, decltype(&std::free)>{reply, std::free};
}

xcb_atom_t atom(xcb_connection_t* display, std::string_view name) {
    const auto reply = owned(xcb_intern_atom_reply(display, xcb_intern_atom(display, 0, name.size(), name.data()), {}));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::optional<QMargins> published_frame(xcb_connection_t* display, xcb_window_t window) {
    const auto request =
        xcb_get_property(display, 0, window, atom(display, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4);
    const auto reply = owned(xcb_get_property_reply(display, request, nullptr));
    // A property that is not set still gets a reply, but one with format 0, so a null check alone
    // would not do.
    if (!reply || reply->format != 32 || reply->value_len != 4) return std::nullopt;
    const auto* left_right_top_bottom = static_cast<const int*>(xcb_get_property_value(reply.get()));
    // The property's order is left, right, top, bottom, while QMargins takes left, top, right,
    // bottom: 4, 6, 30, 8 becomes left 4, top 30, right 6, bottom 8.
    return QMargins{left_right_top_bottom[0], left_right_top_bottom[2], left_right_top_bottom[1],
                    left_right_top_bottom[3]};
}

void ask_window_manager_for_frame(xcb_connection_t* display, xcb_window_t window) {
    // Selected before the request goes out, or a quick answer would raise no event. The mask
    // belongs to this connection and leaves Qt's alone.
    const std::uint32_t watched = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(display, window, XCB_CW_EVENT_MASK, &watched);

    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom(display, "_NET_REQUEST_FRAME_EXTENTS");
    // Only buffered here. The next call that waits for a reply, in published_frame, flushes it
    // out.
    xcb_send_event(display, 0, xcb_setup_roots_iterator(xcb_get_setup(display)).data->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
}

}  // namespace

QMargins frame_of(xcb_window_t window) {
    // Asking on the toolkit's connection also makes sure that the server knows the window by now.
    auto* toolkit_display = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    if (const auto frame = published_frame(toolkit_display, window)) return *frame;

    // The wait needs a connection whose events are ours.
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> display{xcb_connect(nullptr, nullptr),
                                                                               xcb_disconnect};
    if (xcb_connection_has_error(display.get())) return {};
    ask_window_manager_for_frame(display.get(), window);
    for (const QDeadlineTimer deadline{ANSWER_LIMIT}; !deadline.hasExpired();) {
        if (const auto frame = published_frame(display.get(), window)) return *frame;
        // The queue must be empty before the wait below: an event that XCB has already read no
        // longer makes the descriptor readable. What an event says does not matter, as it only
        // prompts another look at the property.
        if (owned(xcb_poll_for_event(display.get()))) continue;
        pollfd events{xcb_get_file_descriptor(display.get()), POLLIN, 0};
        poll(&events, 1, static_cast<int>(deadline.remainingTime()));
    }
    // Zero margins also stand for no answer, and LinuxWindow then keeps the frame it had.
    return {};
}

}  // namespace foyer
