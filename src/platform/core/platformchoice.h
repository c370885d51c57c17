#pragma once
// Which of Qt's window-system platforms the program starts on. Note windows keep their stored
// places, stay above the others and stay off the taskbar through X11 only; a Wayland compositor
// lets no client do any of that. Wayland desktops run X11 programs through their own X server
// (XWayland, named by DISPLAY beside WAYLAND_DISPLAY), so wherever an X display is there and the
// user chose no platform, the program asks Qt for xcb, which Qt would otherwise pass over for
// Wayland.

#include <QByteArray>
#include <QByteArrayList>

#include <vector>

namespace platformchoice {

// What the choice reads of the environment. An empty value counts as unset, as it does for Qt.
struct Environment
{
    QByteArray qtPlatform;     // QT_QPA_PLATFORM
    QByteArray x11Display;     // DISPLAY
    QByteArray waylandDisplay; // WAYLAND_DISPLAY

    static Environment ofProcess();
};

struct Choice
{
    // The platform to ask Qt for; empty leaves it to the user's choice or to Qt.
    QByteArray platform;
    // Only a Wayland display is there: the program runs, but its note windows cannot be placed,
    // kept on top or kept off the taskbar.
    bool withoutX11 = false;
};

// The choice for an environment and a command line (argv as it is, the program first). Qt takes
// the user's platform from QT_QPA_PLATFORM and from "-platform NAME" or "--platform NAME"
// anywhere on the command line.
Choice choose(const Environment& environment, const QByteArrayList& arguments);

// The line the program writes on stderr when it runs without X11.
extern const char withoutX11Notice[];

// The choice for this process; writes withoutX11Notice on stderr when it runs without X11.
Choice ofThisProcess(int argc, char** argv);

// The command line the application object is made with: the process's own, with "-platform"
// and the chosen platform after the program's name where there is a choice. The application
// keeps the count and the values, so this object must outlive it.
class ApplicationArguments final
{
public:
    ApplicationArguments(int argc, char** argv, const Choice& choice);
    ApplicationArguments(const ApplicationArguments&) = delete;
    ApplicationArguments& operator=(const ApplicationArguments&) = delete;

    int& count() { return m_count; }
    char** values() { return m_values.data(); }

private:
    std::vector<QByteArray> m_arguments;
    std::vector<char*> m_values; // into m_arguments, ending in a null pointer as argv does
    int m_count = 0;
};

} // namespace platformchoice
