/*
 * Changes a window's _NET_WM_STATE entries over the X connection that Qt already holds. set() gets
 * that connection, looks up the atoms it needs and then takes one of two routes, depending on
 * whether the window is visible. Built without QUILLORY_HAVE_XCB, set() just returns false.
 */
#include "platform/x11windowstate.h"

#include <QGuiApplication>
#include <QWindow>

#ifdef QUILLORY_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cstdlib>
#include <vector>
#include <xcb/xcb.h>
#endif

namespace x11windowstate {

#ifdef QUILLORY_HAVE_XCB
namespace {

xcb_connection_t* connection()
{
    // Stays ahead of the use of qGuiApp: with no application object the platform name is empty, so
    // the null pointer is not reached.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    // The 0 lets the server create an unknown name, so XCB_ATOM_NONE means that the request
    // failed, not that the window manager lacks the state.
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(qstrlen(name)), name), nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t result = reply->atom;
    std::free(reply);
    return result;
}

xcb_window_t rootOf(xcb_connection_t* c)
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    return screen ? screen->root : xcb_window_t(XCB_WINDOW_NONE);
}

std::vector<xcb_atom_t> readStates(xcb_connection_t* c, xcb_window_t window, xcb_atom_t netWmState)
{
    std::vector<xcb_atom_t> states;
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, netWmState, XCB_ATOM_ATOM, 0, 1024), nullptr);
    if (!reply)
        return states;
    if (reply->type == XCB_ATOM_ATOM && reply->format == 32) {
        const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        // The length is in bytes and an atom takes four: 8 bytes are 8 / 4 = 2 atoms.
        states.assign(values, values + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return states;
}

} // namespace
#endif

bool set(QWindow* window, State state, bool on)
{
#ifdef QUILLORY_HAVE_XCB
    xcb_connection_t* c = connection();
    // handle() is tested because winId() would create the native window if there were none.
    if (!c || !window || !window->handle())
        return false;
    const xcb_window_t id = xcb_window_t(window->winId());
    const xcb_atom_t netWmState = atom(c, "_NET_WM_STATE");
    const xcb_atom_t first = atom(c, state == State::Above ? "_NET_WM_STATE_ABOVE" : "_NET_WM_STATE_SKIP_TASKBAR");
    const xcb_atom_t second = state == State::Above ? atom(c, "_NET_WM_STATE_STAYS_ON_TOP") : xcb_atom_t(XCB_ATOM_NONE);
    if (netWmState == XCB_ATOM_NONE || first == XCB_ATOM_NONE)
        return false;
    if (window->isVisible()) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = id;
        event.type = netWmState;
        event.data.data32[0] = on ? 1 : 0; // _NET_WM_STATE_ADD or _REMOVE
        event.data.data32[1] = first;
        event.data.data32[2] = second;
        event.data.data32[3] = 1; // from a normal application
        // Sent to the root window, where the window manager listens; event.window names the window
        // meant. True is returned once this is sent, whether or not the window manager complies.
        xcb_send_event(c, 0, rootOf(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
    } else {
        // The property is replaced as a whole below, so its present entries are read first and
        // kept. Switching Above on for a window that holds just the skip-taskbar atom writes three
        // atoms; doing it again adds none.
        std::vector<xcb_atom_t> states = readStates(c, id, netWmState);
        auto has = [&](xcb_atom_t a) { return std::find(states.begin(), states.end(), a) != states.end(); };
        for (xcb_atom_t a : {first, second}) {
            if (a == XCB_ATOM_NONE)
                continue;
            if (on && !has(a))
                states.push_back(a);
            if (!on)
                states.erase(std::remove(states.begin(), states.end(), a), states.end());
        }
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, netWmState, XCB_ATOM_ATOM, 32, uint32_t(states.size()),
                            states.data());
    }
    xcb_flush(c);
    return true;
#else
    Q_UNUSED(window);
    Q_UNUSED(state);
    Q_UNUSED(on);
    return false;
#endif
}

} // namespace x11windowstate
