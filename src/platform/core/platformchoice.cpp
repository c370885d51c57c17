/*
 * Decides which platform Qt is asked for and hands the decision over as command-line arguments.
 * ofThisProcess gathers the environment and argv and prints the notice, choose decides from those
 * values alone, and ApplicationArguments builds the argc and argv that carry the result.
 */
#include "platform/core/platformchoice.h"

#include <cstdio>

namespace platformchoice {

const char withoutX11Notice[] = "quillory: note positions, always-on-top and the hidden taskbar buttons need an X11 "
                                "display (XWayland); running on Wayland without them";

Environment Environment::ofProcess()
{
    return {qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY")};
}

namespace {

// Whether the command line names a platform in a form Qt takes: the option and its value as two
// arguments (an option without a value is ignored by Qt as well).
bool namesPlatform(const QByteArrayList& arguments)
{
    // Stops one short of the end, so that a value must follow: for {"quillory", "-platform"} the
    // loop never runs and the answer is false.
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == "-platform" || arguments[i] == "--platform")
            return true;
    }
    return false;
}

} // namespace

Choice choose(const Environment& environment, const QByteArrayList& arguments)
{
    Choice choice;
    if (!environment.qtPlatform.isEmpty() || namesPlatform(arguments))
        return choice;
    // With both displays set X11 wins; with neither, the choice stays empty and no notice is due.
    if (!environment.x11Display.isEmpty())
        choice.platform = QByteArrayLiteral("xcb");
    else if (!environment.waylandDisplay.isEmpty())
        choice.withoutX11 = true;
    return choice;
}

Choice ofThisProcess(int argc, char** argv)
{
    QByteArrayList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QByteArray(argv[i]));
    const Choice choice = choose(Environment::ofProcess(), arguments);
    if (choice.withoutX11)
        std::fprintf(stderr, "%s\n", withoutX11Notice);
    return choice;
}

ApplicationArguments::ApplicationArguments(int argc, char** argv, const Choice& choice)
{
    for (int i = 0; i < argc; ++i) {
        m_arguments.emplace_back(argv[i]);
        if (i == 0 && !choice.platform.isEmpty()) {
            m_arguments.emplace_back("-platform");
            m_arguments.push_back(choice.platform);
        }
    }
    // Only after the last insertion, since changing m_arguments later could leave these pointers
    // dangling. data() detaches, so the name shared with choice becomes a writable copy.
    for (QByteArray& argument : m_arguments)
        m_values.push_back(argument.data());
    m_count = int(m_values.size());
    m_values.push_back(nullptr);
}

} // namespace platformchoice
