#pragma once

#include <QSize>

class QPoint;
class QWidget;

// How the program's windows behave towards the window manager. Everything works on any platform
// plugin; on X11 the window manager's states are set directly, elsewhere (offscreen) the state is
// only recorded, so tests can read it back.
namespace windowbehaviour {

// Before the first show: no title bar or border of the window manager.
void makeFrameless(QWidget* window);

// From a left press on a caption area: the window of `caption` follows the mouse until the
// button goes up (the window manager's move, or moved by hand where the platform has none).
void dragWindow(QWidget* caption);

// The primary screen's full size and the centring of a window on it for its current size:
// left = (screen width - width) / 2, top likewise, truncated toward zero.
QSize primaryScreenSize();
void centerOnPrimaryScreen(QWidget* window);

// Always on top, switched without re-creating or hiding the window. Setting it again while on
// raises the window again.
void setKeepAbove(QWidget* window, bool on);
bool isKeptAbove(const QWidget* window);

// Before the first show: a dialog that stays on top of other windows.
void makeStayOnTop(QWidget* window);

// No taskbar entry (the window manager's skip-taskbar state); kept across re-creation of the window.
void setSkipTaskbar(QWidget* window, bool on);
bool isSkippingTaskbar(const QWidget* window);

// The program's active window; nullptr when another application's window is active (or none).
QWidget* activeProgramWindow();
bool isOtherApplicationActive();

} // namespace windowbehaviour
