/*
 * Checks how a platform name is picked from three environment values and the command line, and how
 * that pick reaches the argument list. A table drives choose(), whose result holds a platform name
 * and a flag. The second test hands such a result to ApplicationArguments and reads the rebuilt
 * list back through valuesOf().
 */
#include "platform/core/platformchoice.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platformchoice::ApplicationArguments;
using platformchoice::Choice;
using platformchoice::Environment;

TEST(PlatformChoice, ByEnvironmentAndCommandLine)
{
    struct Case
    {
        // Printed with a failing check, since the loop would otherwise not tell which row broke.
        const char* what;
        Environment environment; // QT_QPA_PLATFORM, DISPLAY, WAYLAND_DISPLAY
        QByteArrayList arguments;
        // Empty where no platform is forced, for instance because QT_QPA_PLATFORM or a complete
        // -platform pair already names one.
        QByteArray platform;
        // True in a single row: WAYLAND_DISPLAY set, DISPLAY empty and no platform requested.
        bool withoutX11;
    } const cases[] = {
        {"X11 desktop", {"", ":0", ""}, {"quillory"}, "xcb", false},
        {"Wayland desktop with XWayland", {"", ":0", "wayland-0"}, {"quillory", "/NEW"}, "xcb", false},
        {"Wayland alone", {"", "", "wayland-0"}, {"quillory"}, "", true},
        {"no display at all", {"", "", ""}, {"quillory"}, "", false},
        {"platform in the environment", {"wayland", ":0", "wayland-0"}, {"quillory"}, "", false},
        {"platform in the environment, Wayland alone", {"wayland", "", "wayland-0"}, {"quillory"}, "", false},
        {"platform list in the environment", {"xcb;wayland", ":0", ""}, {"quillory"}, "", false},
        {"-platform NAME", {"", ":0", "wayland-0"}, {"quillory", "-platform", "wayland"}, "", false},
        {"--platform NAME", {"", ":0", "wayland-0"}, {"quillory", "--platform", "wayland"}, "", false},
        {"-platform NAME after a parameter",
         {"", "", "wayland-0"},
         {"quillory", "/NEW", "-platform", "wayland"},
         "",
         false},
        {"-platform without a value", {"", ":0", "wayland-0"}, {"quillory", "-platform"}, "xcb", false},
        {"-platform=NAME, which Qt does not take",
         {"", ":0", "wayland-0"},
         {"quillory", "-platform=wayland"},
         "xcb",
         false},
        {"a file named like the option's value", {"", ":0", ""}, {"quillory", "wayland"}, "xcb", false},
        {"the program's name only looks like the option", {"", ":0", ""}, {"-platform", "wayland"}, "xcb", false},
    };
    for (const Case& c : cases) {
        const Choice choice = platformchoice::choose(c.environment, c.arguments);
        EXPECT_EQ(choice.platform, c.platform) << c.what;
        EXPECT_EQ(choice.withoutX11, c.withoutX11) << c.what;
    }
}

std::vector<QByteArray> valuesOf(ApplicationArguments& arguments)
{
    std::vector<QByteArray> values;
    for (int i = 0; i < arguments.count(); ++i)
        values.emplace_back(arguments.values()[i]);
    // An argv ends with a null pointer at index count(), which code walking the list without the
    // count relies on.
    EXPECT_EQ(arguments.values()[arguments.count()], nullptr);
    return values;
}

TEST(PlatformChoice, ApplicationArgumentsNameThePlatformAfterTheProgram)
{
    char program[] = "quillory";
    char file[] = "/tmp/a.note";
    char* argv[] = {program, file, nullptr};
    Choice xcb;
    xcb.platform = "xcb";
    ApplicationArguments chosen(2, argv, xcb);
    // The pair goes between the program and the file, so two arguments become four and the file
    // stays last.
    EXPECT_EQ(valuesOf(chosen), (std::vector<QByteArray>{"quillory", "-platform", "xcb", "/tmp/a.note"}));
    // A default Choice inserts nothing.
    ApplicationArguments unchanged(2, argv, Choice());
    EXPECT_EQ(valuesOf(unchanged), (std::vector<QByteArray>{"quillory", "/tmp/a.note"}));
}

} // namespace
