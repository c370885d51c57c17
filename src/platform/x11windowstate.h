#pragma once

// The window manager's _NET_WM_STATE on X11 (not part of the layer's interface). Each call does
// nothing and returns false where the program does not run on X11 or was built without xcb.

class QWindow;

namespace x11windowstate {

enum class State
{
    Above,
    SkipTaskbar
};

// Adds or removes a state: on a mapped window through the window manager, on an unmapped one in
// the window's property, which the toolkit keeps when it maps the window.
bool set(QWindow* window, State state, bool on);

} // namespace x11windowstate
