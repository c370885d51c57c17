#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// How the program's windows behave towards the window manager. Everything works on any platform
// plugin; on X11 the window manager's states are set directly, elsewhere (offscreen) the state is
// only recorded, so tests can read it back.
namespace windowbehaviour {

// Before the first show: no title bar or border of the window manager.
void makeFrameless(QWidget* window);

// From a left press on a caption area (at `pressPos` within it, as the mouseDown signal gives it):
// once the mouse moves with the button held, the window of `caption` follows it until the button
// goes up (the window manager's move, or moved by hand where the platform has none). A click or a
// double click without moving leaves the window where it is.
void dragWindow(QWidget* caption, QPoint pressPos);
// The same, taking the press position from the cursor.
void dragWindow(QWidget* caption);

// The part of the primary screen that windows may take (without panels), in desktop coordinates: it
// need not start at 0,0. Windows are centred on it for their current size: left = area's left +
// (area width - width) / 2, top likewise, the halves truncated toward zero.
QRect primaryScreenArea();
void centerOnPrimaryScreen(QWidget* window);

// Always on top, switched without re-creating or hiding the window; setting it again while on
// asks the window manager for it again and raises the window (without activating it).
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
