/*
 * On X11 builds with the flag set, this asks the window manager for a window's frame extents and
 * polls the answer property until it appears or a deadline passes. It first returns any extents
 * already set, then checks that the window manager supports the request, sends it, and reads the
 * property every 2 ms. atom interns names, supported searches the root window's list of supported
 * hints, and readExtents reads and reorders the four-value property. Every XCB reply is owned by a
 * unique_ptr that frees it. Other builds get a stub returning null margins.
 */
#include "platform/widgets/frame_extents.h"

#include <QGuiApplication>
#include <QWindow>

#if defined(TARVEX_X11_FRAME_EXTENTS) && QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

namespace {

// XCB replies are malloc-allocated and must be freed by the caller; this deleter frees them on
// every return path.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    // A failed request yields XCB_ATOM_NONE, which requestFrameExtents checks before sending
    // anything.
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The window manager lists the requests it takes in the root's _NET_SUPPORTED.
bool supported(xcb_connection_t* c, xcb_window_t root, xcb_atom_t wanted)
{
    const xcb_atom_t list = atom(c, "_NET_SUPPORTED");
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, list, XCB_ATOM_ATOM, 0, 4096), nullptr));
    if (!reply || reply->format != 32)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The value length is in bytes, so dividing by 4 gives the atom count. At most 4096 atoms are
    // read.
    const int n = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < n; ++i) {
        if (atoms[i] == wanted)
            return true;
    }
    return false;
}

// _NET_FRAME_EXTENTS: left, right, top, bottom; false while it is not set.
bool readExtents(xcb_connection_t* c, xcb_window_t window, xcb_atom_t extents, QMargins* out)
{
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr));
    // Only a property holding exactly four 32-bit values, 16 bytes, counts as set.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16)
        return false;
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    *out = QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
    return true;
}

}  // namespace

QMargins requestFrameExtents(QWindow* window, int maxWaitMs)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // Without a Qt application, an X11 connection or a window, for example under Wayland, null
    // margins are returned.
    if (x11 == nullptr || window == nullptr || x11->connection() == nullptr)
        return {};
    xcb_connection_t* c = x11->connection();
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (screen == nullptr)
        return {};

    const xcb_atom_t request = atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = atom(c, "_NET_FRAME_EXTENTS");
    QMargins margins;
    // Extents already present are returned without sending a request.
    if (readExtents(c, id, extents, &margins))
        return margins;
    if (request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE || !supported(c, screen->root, request))
        return {};

    // The message is zero-initialised, so its data words are zero. It is sent to the root window
    // with the substructure masks the hints expect.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    xcb_send_event(c, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    // The flush sends the request before polling starts, so the first reads can already see an
    // answer.
    xcb_flush(c);

    // The answer is a property on our window; Qt's event thread owns the
    // connection's events, so the property is polled rather than awaited.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxWaitMs);
    // The do-while reads at least once even with a zero wait. The calling thread is blocked for up
    // to maxWaitMs.
    do {
        if (readExtents(c, id, extents, &margins))
            return margins;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < deadline);
    return {};
}

#else

// Elsewhere the window is placed once it shows (desktop_centre.cpp).
QMargins requestFrameExtents(QWindow*, int) { return {}; }

#endif
