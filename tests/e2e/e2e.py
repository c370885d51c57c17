#!/usr/bin/env python3
"""End-to-end tests of the real program: each test runs it in a private X session (Xvfb, jwm,
trayer) from a temporary program folder, drives it with second starts, the mouse and the
keyboard, and checks what shows on the screen and what lands on disk.

    e2e.py --exe build/bin/quillory --test first_start [--screenshots DIR]
"""
import argparse
import json
import os
import pwd
import random
import re
import resource
import signal
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from x11session import Session, TestFailure, wait_for  # noqa: E402

MAIN_SIZE = (549, 337)
TEST_SECONDS = 50

HELP_TEXT = ("Command Line Parameters:\r\n/NEW = Start the program, and create a new note\r\n"
             "/SHOW = Show the program if already running\r\n/[FILE] = Open note specified by [FILE]")

FIRST_RUN_SETTINGS = (b"[Settings]\r\nPromptForName=1\r\nStartMinimized=1\r\nLeftClick=0\r\nMiddleClick=1\r\n"
                      b"RightClick=2\r\nDoubleClick=1\r\nRegister=0\r\n\r\n[Defaults]\r\nNoteName=Other\r\n"
                      b"FontName=Verdana\r\nFontSize=8\r\nFontColor=0\r\nWindowWidth=310\r\nWindowHeight=300\r\n"
                      b"OnTop=0\r\nToolbar=0\r\nRichText=0\r\nEncrypted=0\r\n")

# Where the tab strip's tabs and the bottom bar's buttons lie in the main window.
TAB_POINTS = {"Notes": (31, 320), "Defaults": (94, 320), "Settings": (164, 320), "About": (227, 320)}
HIDE_POINT = (526, 12)
REGISTER_POINT = (30, 83)  # "Register .note extension" on the Settings page
EXIT_POINT = (480, 325)


def check(condition, message):
    if not condition:
        raise TestFailure(message)


def counted(text):
    data = text.encode("cp1252")[:255]
    return bytes([len(data)]) + data + bytes(255 - len(data))


NOTE_HEADER_SIZE = 817


def note_file(name, category, rich=False, encrypted=False, body=b"text\r\n", rolled_up=False, on_top=False,
              toolbar=False, bounds=(-1, -1, 310, 300), font=("Verdana", 8, 0)):
    """A .note file byte by byte: the 817-byte header (counted strings of a length byte and 255
    bytes, little-endian integers, IEEE doubles, five flag bytes), then the body."""
    font_name, font_size, font_color = font
    header = counted(name) + counted(category) + struct.pack("<i", 0) + struct.pack("<dd", 45000.5, 45000.5)
    header += counted(font_name) + struct.pack("<iI", font_size, font_color)
    header += bytes([int(rolled_up), int(on_top), int(toolbar), int(rich), int(encrypted)])
    header += struct.pack("<iiii", *bounds)
    assert len(header) == NOTE_HEADER_SIZE
    return header + body


def parse_note(data):
    """The fields of a .note file; fails on a file that is no whole note."""
    check(len(data) >= NOTE_HEADER_SIZE, "a note file of %d bytes, shorter than its header" % len(data))

    def text(offset):
        n = data[offset]
        return data[offset + 1:offset + 1 + n].decode("cp1252", errors="replace")

    flags = data[796:801]
    check(all(b in (0, 1) for b in flags), "flag bytes %r" % flags)
    left, top, width, height = struct.unpack_from("<iiii", data, 801)
    return {
        "name": text(0), "category": text(256), "font": text(532),
        "created": struct.unpack_from("<dd", data, 516),
        "rolled_up": bool(flags[0]), "on_top": bool(flags[1]), "toolbar": bool(flags[2]),
        "rich": bool(flags[3]), "encrypted": bool(flags[4]),
        "bounds": (left, top, width, height),
        "body": data[NOTE_HEADER_SIZE:],
    }


# -- helpers over a session -----------------------------------------------------------------------

def main_windows(s):
    """The program's main windows on the screen (mapped, titled Quillory, of the main window's size)."""
    found = []
    for w in s.visible_windows("Quillory"):
        g = s.window_geometry(w)
        if (g["width"], g["height"]) == MAIN_SIZE:
            found.append(w)
    return found


def quillory_tray_icons(s):
    return [w for w, description in s.tray_icons() if '"quillory"' in description.lower()]


def dialog_log(s):
    path = os.path.join(s.root, "dialogs.jsonl")
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        return [json.loads(line) for line in f if line.strip()]


def start_first(s, *args, shown=True):
    process = s.start_program(*args)
    s.wait_until_ready()
    if shown:
        window = wait_for("the main window", lambda: main_windows(s))[0]
        time.sleep(0.3)  # let it paint
        return process, window
    return process, None


def show_page(s, window, page):
    x, y = TAB_POINTS[page]
    s.click(window, x, y)
    time.sleep(0.4)


def settings_text(s):
    return s.read("quillory.ini")


# -- the tests ----------------------------------------------------------------------------------------

def test_first_start(s):
    """A first start writes the first-run settings and Work, Home, Other, and shows the About page."""
    check(not os.path.exists(s.path("quillory.ini")), "the program folder is not fresh")
    _, window = start_first(s)
    check(settings_text(s) == FIRST_RUN_SETTINGS, "first-run settings file:\n%r" % settings_text(s))
    check(s.read("categories.ini") == b"Work\r\nHome\r\nOther\r\n", "categories.ini: %r" % s.read("categories.ini"))
    check(s.window_name(window) == "Quillory", "the main window's title")
    check(not quillory_tray_icons(s), "a tray icon shows beside the main window")
    state = s.x(["xprop", "-id", str(window), "_NET_WM_STATE"])
    check("_NET_WM_STATE_SKIP_TASKBAR" in state, "the main window has a taskbar entry: " + state.strip())
    # The About page's credits are yellow on black where the other pages have none.
    g = s.window_geometry(window)
    check(s.pixel(g["x"] + 372, g["y"] + 25 + 250) == (0, 0, 0), "the About page is not the one shown")
    s.screenshot("first_start_about")


def test_second_start_shows(s):
    """A second start without parameters shows the hidden main window, hides the tray icon and ends."""
    s.write("quillory.ini", b"[Settings]\r\nStartMinimized=1\r\n")
    start_first(s, shown=False)
    wait_for("the tray icon", lambda: quillory_tray_icons(s))
    code, seconds = s.run_program()
    check(code == 0, "second start ended with %d" % code)
    check(seconds < 3, "second start took %.1f s" % seconds)
    wait_for("the main window", lambda: main_windows(s))
    wait_for("the tray icon to go", lambda: not quillory_tray_icons(s))
    # Shown again: a second start now finds it shown and leaves it so.
    code, _ = s.run_program()
    check(code == 0 and len(main_windows(s)) == 1, "a second /SHOW")


def test_killed_instance(s):
    """An instance that was killed leaves its socket behind; the next start replaces it."""
    process, _ = start_first(s)
    process.kill()
    process.wait(timeout=5)
    check(os.path.exists(os.path.join(s.runtime_folder, "quillory.socket")), "no stale socket to replace")
    wait_for("the window to go", lambda: not main_windows(s))
    # The next start is a first one again (the settings file now asks for the tray).
    process, window = start_first(s, shown=False)
    wait_for("the tray icon", lambda: quillory_tray_icons(s))
    code, _ = s.run_program()
    check(code == 0, "second start")
    wait_for("the main window", lambda: main_windows(s))


def test_help_and_unknown_words(s):
    """"/HELP " shows the help box with its exact text; an unknown word does nothing."""
    _, window = start_first(s)
    second = s.spawn("quillory /HELP", [s.program, "/HELP "])
    box = wait_for("the help box", lambda: [w for w in s.visible_windows("Quillory") if w != window])[0]
    entries = wait_for("the help box's record", lambda: dialog_log(s))
    check(entries == [{"kind": "Information", "caption": "Quillory", "text": HELP_TEXT, "buttons": "Ok"}],
          "boxes shown: %r" % entries)
    s.screenshot("help_box")
    s.key(box, "Return")
    check(second.wait(timeout=5) == 0, "the second start did not end after the help box closed")
    wait_for("the help box to close", lambda: s.visible_windows("Quillory") == [window])

    for word in ("/HELPME", "/unknown", "nofile.note"):
        code, seconds = s.run_program(word)
        check(code == 0 and seconds < 3, "second start with %s" % word)
    time.sleep(0.5)
    check(s.visible_windows("Quillory") == [window], "an unknown word opened a window")
    check(len(dialog_log(s)) == 1, "an unknown word showed a box")

    # The words in other case and with blanks count the same.
    second = s.spawn("quillory /Help", [s.program, " /Help "])
    box = wait_for("the help box", lambda: [w for w in s.visible_windows("Quillory") if w != window])[0]
    check(len(wait_for("a second record", lambda: dialog_log(s)[1:])) == 1, "no second box")
    s.key(box, "Return")
    check(second.wait(timeout=5) == 0, "the second start did not end")


def test_help_flood(s):
    """A flood of "/?" hand-overs shows one help box: while it shows, the others are answered and
    dropped, and a /NEW handed over meanwhile opens its note once the box is closed; help shows again
    after that."""
    _, window = start_first(s)
    flood = [s.spawn("quillory /?", [s.program, "/?"]) for _ in range(15)]
    box = wait_for("the help box", lambda: [w for w in s.visible_windows("Quillory") if w != window])[0]
    wait_for("the flood's second starts to end", lambda: sum(p.poll() is not None for p in flood) >= len(flood) - 1,
             timeout=30)
    check(all(p.returncode == 0 for p in flood if p.poll() is not None), "a second start of the flood failed")
    boxes = [w for w in s.visible_windows("Quillory") if w != window]
    check(len(boxes) == 1 and len(dialog_log(s)) == 1, "%d boxes show, %d were opened" % (len(boxes), len(dialog_log(s))))
    code, _ = s.run_program("/NEW")
    check(code == 0, "a /NEW handed over while the help box shows ended with %d" % code)
    time.sleep(0.3)
    check(not note_windows(s), "the new note opened inside the help box")
    s.key(box, "Return")
    wait_for("the new note's window", lambda: len(note_windows(s)) == 1)
    check(all(p.wait(timeout=10) == 0 for p in flood), "a second start of the flood failed")

    second = s.spawn("quillory /?", [s.program, "/?"])
    box = wait_for("the help box again", lambda: [w for w in s.visible_windows("Quillory") if w != window])[0]
    check(len(dialog_log(s)) == 2, "boxes: %r" % dialog_log(s))
    s.key(box, "Return")
    check(second.wait(timeout=10) == 0, "the second start did not end after the help box closed")


def second_starts(s, count, *args):
    """count second starts at once, each with its stderr in a file: [(Popen, stderr path)]."""
    started = []
    for i in range(count):
        err_path = os.path.join(s.root, "second-start-%d.err" % i)
        with open(err_path, "wb") as err:
            process = s.spawn("quillory (second start %d)" % i, [s.program] + list(args), stderr=err,
                              cwd=s.program_folder)
        started.append((process, err_path))
    return started


def hand_over_outcomes(started, timeout=30):
    """Waits for the second starts to end: (taken, refused). Each one either ended with 0 or with 1 and
    a line saying that the running instance could not take its hand-over."""
    deadline = time.monotonic() + timeout
    taken = refused = 0
    for process, err_path in started:
        code = process.wait(timeout=max(0.1, deadline - time.monotonic()))
        with open(err_path, "rb") as f:
            err = f.read().decode(errors="replace")
        if code == 0:
            taken += 1
            continue
        check(code == 1 and "could not take" in err, "a second start ended with %d: %r" % (code, err))
        refused += 1
    return taken, refused


def wait_note_windows(s, expected, timeout=30):
    """Until expected note windows show, and then no more."""
    wait_for("%d note windows (%d show)" % (expected, len(note_windows(s))),
             lambda: len(note_windows(s)) >= expected, timeout=timeout, interval=0.3)
    time.sleep(1)
    check(len(note_windows(s)) == expected, "%d note windows, %d expected" % (len(note_windows(s)), expected))


def test_hand_over_burst(s):
    """150 second starts with /NEW at once, no box open: every one is taken and opens its window."""
    s.write("quillory.ini", b"[Settings]\r\nStartMinimized=1\r\n")
    start_first(s, shown=False)
    taken, refused = hand_over_outcomes(second_starts(s, 150, "/NEW"))
    check(refused == 0, "%d of 150 second starts were refused" % refused)
    wait_note_windows(s, 150)


def test_hand_over_burst_behind_box(s):
    """80 second starts with /NEW at once while a refusal box waits for OK: each one ends at once, taken
    or refused with status 1; once the box is closed, a window opens for every one taken."""
    s.write(os.path.join("Documents", "list.txt"), b"Milk\nEggs\n")
    s.write("quillory.ini", b"[Settings]\r\nStartMinimized=1\r\n")
    start_first(s, shown=False)
    s.spawn("quillory (second start)", [s.program, s.path("Documents", "list.txt")])
    box = wait_for("the refusal's box", lambda: s.visible_windows("Quillory"))[0]
    taken, _ = hand_over_outcomes(second_starts(s, 80, "/NEW"))
    check(not note_windows(s), "a note opened while the box showed")
    s.key(box, "Return")
    wait_note_windows(s, taken)


def test_hand_over_during_start_up_box(s):
    """While the first start's start-up error box waits for OK (categories.ini is a folder), second
    starts are answered and end well; what they hand over is carried out once the box is closed."""
    os.makedirs(s.path("categories.ini"))
    s.write(os.path.join("Notes", "21010100000001.note"), note_file("Shopping list", "Home"))
    s.start_program()
    box = wait_for("the start-up error box", lambda: s.visible_windows("Quillory"))[0]
    entries = wait_for("the box's record", lambda: dialog_log(s))
    check(len(entries) == 1 and entries[0]["kind"] == "Error" and "categories.ini" in entries[0]["text"],
          "boxes: %r" % entries)
    for args in ([s.path("Notes", "21010100000001.note")], ["/NEW"]):
        code, err = second_start(s, {}, *args)
        check(code == 0, "a second start with %r during the start-up box ended with %d: %s" % (args, code, err))
    time.sleep(0.3)
    check(not note_windows(s), "a hand-over was carried out before the start-up was done")
    s.key(box, "Return")
    wait_for("the windows of both notes", lambda: len(note_windows(s)) == 2)


def test_start_minimized(s):
    """StartMinimized=1 in an existing settings file: no window, a tray icon, the file still written."""
    s.write("quillory.ini", b"[Settings]\r\nStartMinimized=1\r\n[Mine]\r\nKept=yes\r\n")
    process, _ = start_first(s, shown=False)
    wait_for("the tray icon", lambda: quillory_tray_icons(s))
    time.sleep(0.5)
    check(not main_windows(s), "the main window shows")
    check(process.poll() is None, "the program ended")
    text = settings_text(s)
    # Written with the defaults of missing keys; the unknown section stays.
    for line in (b"StartMinimized=1", b"DoubleClick=0", b"FontColor=16777215", b"Toolbar=1", b"[Mine]\r\nKept=yes"):
        check(line in text, "settings file lacks %r:\n%r" % (line, text))
    s.screenshot("start_minimized")


def test_notes_tree(s):
    """The tree's categories come from categories.ini and the notes, by the reading rules."""
    s.write("categories.ini", b"Work\r\nWork \r\n\r\n   \r\nHome\r\n")
    notes = [
        ("21010100000001.note", note_file("Plan", "Work")),
        ("21010100000002.note", note_file("Trailing", "Work ")),
        ("21010100000003.note", note_file("Interview", "Jobs", rich=True)),
        ("21010100000004.note", note_file("From a friend", "[Received] ")),
        ("21010100000005.note", note_file("Offer", "Jobs", encrypted=True, body=b"123456789\r\n")),
        ("21010100000006.note", note_file("Home", "Work")),
        ("21010100000007.note", note_file("Shopping", "Home")),
    ]
    for name, data in notes:
        s.write(os.path.join("Notes", name), data)
    os.makedirs(s.path("Notes", "folder.note"))  # a folder is no note
    _, window = start_first(s)
    # Jobs after "[Received] " and listed from now on; the received category never is.
    check(s.read("categories.ini") == b"Work\r\nWork \r\nHome\r\nJobs\r\n", "categories.ini: %r" % s.read("categories.ini"))
    show_page(s, window, "Notes")
    s.screenshot("notes_tree")
    # Showing the page rebuilt the tree and wrote the lists again, unchanged.
    check(s.read("categories.ini") == b"Work\r\nWork \r\nHome\r\nJobs\r\n", "after showing the Notes page")


def test_empty_categories_file(s):
    """An empty categories.ini lists no category: only the notes' categories remain."""
    s.write("categories.ini", b"")
    s.write(os.path.join("Notes", "21010100000001.note"), note_file("Shopping", "Home"))
    s.write(os.path.join("Notes", "21010100000002.note"), note_file("Gift", "[Received] "))
    start_first(s)
    check(s.read("categories.ini") == b"Home\r\n", "categories.ini: %r" % s.read("categories.ini"))

    # A tree of only the received category gives an empty file.
    with Session(s.executable) as other:
        other.write("categories.ini", b"")
        other.write(os.path.join("Notes", "21010100000002.note"), note_file("Gift", "[Received] "))
        start_first(other)
        check(other.read("categories.ini") == b"", "categories.ini: %r" % other.read("categories.ini"))


def test_hide_and_exit(s):
    """Hide shows the tray icon; Exit answered No changes nothing; Exit answered Yes from the tray
    menu ends the program, removes the tray icon and leaves the settings file."""
    process, window = start_first(s)
    s.click(window, *EXIT_POINT)
    box = wait_for("the exit question", lambda: [w for w in s.visible_windows("Quillory") if w != window])[0]
    check(dialog_log(s)[-1]["text"] == "Are you sure you want to exit Quillory?", "exit question: %r" % dialog_log(s))
    check(dialog_log(s)[-1]["buttons"] == "YesNo", "the exit question's buttons")
    s.key(box, "Escape")  # No
    time.sleep(0.5)
    check(process.poll() is None and main_windows(s) == [window], "Exit answered No changed something")

    s.click(window, *HIDE_POINT)
    wait_for("the main window to hide", lambda: not main_windows(s))
    icon = wait_for("the tray icon", lambda: quillory_tray_icons(s))[0]
    s.screenshot("hidden_with_tray_icon")

    s.click(icon, 10, 10, button=3)
    menu = wait_for("the tray menu", lambda: [w for w in s.window_ids(["--onlyvisible", "--classname", "quillory"])
                                              if w != icon and s.window_geometry(w)["height"] > 60])
    time.sleep(0.3)
    s.screenshot("tray_menu")
    s.x(["xdotool", "key", "Up", "Return"], check=True)  # the last item, "Exit"
    box = wait_for("the exit question", lambda: s.visible_windows("Quillory"))[0]
    check(len(dialog_log(s)) == 2, "boxes: %r" % dialog_log(s))
    s.key(box, "alt+y")
    check(process.wait(timeout=10) == 0, "the program did not end")
    check(not quillory_tray_icons(s), "the tray icon stayed")
    check(settings_text(s).startswith(b"[Settings]\r\nPromptForName=1"), "the settings file")
    del menu


def hide_to_tray(s, window):
    """Hides the main window with its Hide button; returns the tray icon that appears."""
    s.click(window, *HIDE_POINT)
    wait_for("the main window to hide", lambda: not main_windows(s))
    return wait_for("the tray icon", lambda: quillory_tray_icons(s))[0]


def menu_windows(s, exclude=()):
    """The program's popped-up menus (and submenus) on the screen."""
    others = set(exclude) | set(note_windows(s)) | set(main_windows(s))
    return [w for w in s.window_ids(["--onlyvisible", "--classname", "quillory"])
            if w not in others and s.window_geometry(w)["height"] > 40]


def note_windows(s):
    return s.visible_windows("fNote")


def keys(s, *names):
    """Keys for the popped-up menu, which holds the keyboard."""
    for name in names:
        s.x(["xdotool", "key", name], check=True)
        time.sleep(0.15)


def open_tray_menu(s, icon):
    s.click(icon, 10, 10, button=3)
    menus = wait_for("the tray menu", lambda: menu_windows(s, exclude=(icon,)))
    return menus


def test_tray_left_click(s):
    """The tray icon appears when the main window hides. With the first start's settings (Require
    Double-Click ticked) a single left click does nothing and a double-click shows the main window
    and removes the icon; with DoubleClick=0 a single left click shows it."""
    _, window = start_first(s)
    check(not quillory_tray_icons(s), "a tray icon beside the main window")
    icon = hide_to_tray(s, window)
    s.screenshot("tray_icon")
    s.click(icon, 10, 10)
    time.sleep(0.7)  # longer than a double-click takes
    check(not main_windows(s), "a single click showed the main window although a double-click is required")
    s.x(["xdotool", "mousemove", "--window", str(icon), "10", "10"], check=True)
    s.x(["xdotool", "click", "--repeat", "2", "--delay", "80", "1"], check=True)
    wait_for("the main window", lambda: main_windows(s))
    wait_for("the tray icon to go", lambda: not quillory_tray_icons(s))
    check(len(main_windows(s)) == 1, "more than one main window")

    with Session(s.executable) as other:
        other.write("quillory.ini", b"[Settings]\r\nStartMinimized=0\r\nDoubleClick=0\r\n")
        _, window = start_first(other)
        icon = hide_to_tray(other, window)
        other.click(icon, 10, 10)
        wait_for("the main window after a single click", lambda: main_windows(other))
        wait_for("the tray icon to go", lambda: not quillory_tray_icons(other))


def test_tray_menu(s):
    """A right click on the tray icon opens the tray menu once; "Open Note" lists the notes by
    category."""
    s.write("categories.ini", b"Work\r\nHome\r\n")
    s.write(os.path.join("Notes", "21010100000001.note"), note_file("Meeting notes", "Work", rich=True))
    s.write(os.path.join("Notes", "21010100000002.note"), note_file("Passwords", "Work", encrypted=True))
    s.write(os.path.join("Notes", "21010100000003.note"), note_file("Shopping list", "Home"))
    s.write(os.path.join("Notes", "21010100000004.note"), note_file("Hello from Ann", "[Received] "))
    _, window = start_first(s)
    icon = hide_to_tray(s, window)
    menus = open_tray_menu(s, icon)
    time.sleep(0.3)
    check(len(menu_windows(s, exclude=(icon,))) == 1, "the right click opened %d menus" % len(menus))
    keys(s, "Down", "Right")  # "Open Note": its categories
    wait_for("the categories", lambda: len(menu_windows(s, exclude=(icon,))) == 2)
    keys(s, "Right")  # Work: its notes
    wait_for("the notes of Work", lambda: len(menu_windows(s, exclude=(icon,))) == 3)
    time.sleep(0.3)
    s.screenshot("tray_menu_notes")
    keys(s, "Escape", "Escape", "Escape")
    wait_for("the menus to close", lambda: not menu_windows(s, exclude=(icon,)))
    check(not main_windows(s) and not note_windows(s), "the menu opened a window")


def test_tray_buttons(s):
    """Right button set to "New Note": a right click pops the menu up on the press and starts a new
    note on the release. Middle button set to "Popup Menu": a middle click pops the menu up."""
    s.write("quillory.ini", b"[Settings]\r\nStartMinimized=1\r\nRightClick=1\r\nMiddleClick=2\r\n")
    start_first(s, shown=False)
    icon = wait_for("the tray icon", lambda: quillory_tray_icons(s))[0]
    s.x(["xdotool", "mousemove", "--window", str(icon), "10", "10"], check=True)
    s.x(["xdotool", "mousedown", "3"], check=True)
    wait_for("the tray menu on the press", lambda: menu_windows(s, exclude=(icon,)))
    check(not note_windows(s), "a note window before the release")
    s.x(["xdotool", "mouseup", "3"], check=True)
    wait_for("the new note's window", lambda: len(note_windows(s)) == 1)
    keys(s, "Escape")
    wait_for("the menu to close", lambda: not menu_windows(s, exclude=(icon,)))

    s.click(icon, 10, 10, button=2)
    wait_for("the tray menu on a middle click", lambda: menu_windows(s, exclude=(icon,)))
    time.sleep(0.3)
    check(len(note_windows(s)) == 1 and not main_windows(s), "the middle click opened a window")


def test_new_note_in_category(s):
    """"Create New Note in..." Home opens a new note window of category Home."""
    _, window = start_first(s)
    icon = hide_to_tray(s, window)
    open_tray_menu(s, icon)
    # "Create New Note in...": "Default Category", then (past the separator) Work, Home, Other.
    keys(s, "Down", "Down", "Right")
    wait_for("the categories", lambda: len(menu_windows(s, exclude=(icon,))) == 2)
    keys(s, "Down", "Down", "Return")
    note = wait_for("the note window", lambda: note_windows(s))
    check(len(note) == 1, "%d note windows" % len(note))
    check(not menu_windows(s, exclude=(icon,)), "the menu stayed")
    check(not main_windows(s), "the main window showed")
    time.sleep(0.3)
    s.screenshot("new_note_in_home")


def test_note_windows_from_command_line(s):
    """"/NEW" and a note file's path on the command line open note windows; the path's window is
    brought back, not opened twice."""
    s.write(os.path.join("Notes", "21010100000001.note"), note_file("Shopping list", "Home"))
    s.write("quillory.ini", b"[Settings]\r\nStartMinimized=1\r\n")
    process, _ = start_first(s, "/NEW", shown=False)
    wait_for("the new note's window", lambda: len(note_windows(s)) == 1)
    path = s.path("Notes", "21010100000001.note")
    code, _ = s.run_program(path)
    check(code == 0, "second start with a path")
    wait_for("the note's window", lambda: len(note_windows(s)) == 2)
    code, _ = s.run_program(path)
    check(code == 0, "second start with the path again")
    time.sleep(0.5)
    check(len(note_windows(s)) == 2, "the open note got a second window")
    s.screenshot("note_windows")

    # Exit from the tray menu with the note windows open: the program ends cleanly.
    icon = wait_for("the tray icon", lambda: quillory_tray_icons(s))[0]
    open_tray_menu(s, icon)
    keys(s, "Up", "Return")  # the last item, "Exit"
    box = wait_for("the exit question", lambda: s.visible_windows("Quillory"))[0]
    s.key(box, "alt+y")
    check(process.wait(timeout=10) == 0, "the program did not end well")


def test_text_file_is_no_note(s):
    """A text file named on the command line (as "Open with" names it) is refused with an error box
    naming it, at the first start and in a second start: no note window opens on it, and the file
    stays byte for byte as it was."""
    shopping = b"Milk\nEggs\nBread\nButter\nApples\nCoffee\n"
    s.write(os.path.join("Documents", "list.txt"), shopping)
    path = s.path("Documents", "list.txt")
    s.write("quillory.ini", b"[Settings]\r\nStartMinimized=1\r\n")
    refusal = {"kind": "Error", "caption": "Quillory", "text": '"%s" is not a note file.' % path, "buttons": "Ok"}
    s.start_program(path)
    entries = wait_for("the first start's refusal", lambda: dialog_log(s))
    check(entries == [refusal], "boxes shown: %r" % entries)
    box = wait_for("the refusal's box", lambda: s.visible_windows("Quillory"))[0]
    s.screenshot("refused")
    s.key(box, "Return")
    s.wait_until_ready()

    second = s.spawn("quillory (second start)", [s.program, path])
    entries = wait_for("the second start's refusal", lambda: dialog_log(s)[1:])
    check(entries == [refusal], "boxes shown: %r" % entries)
    check(second.wait(timeout=10) == 0, "the second start did not end")
    box = wait_for("the refusal's box", lambda: s.visible_windows("Quillory"))[0]
    s.key(box, "Return")
    wait_for("the box to close", lambda: not s.visible_windows("Quillory"))
    check(not note_windows(s), "a note window opened on the text file")
    check(s.read(os.path.join("Documents", "list.txt")) == shopping, "the text file changed")
    check(not os.path.exists(s.path("Notes")) or not os.listdir(s.path("Notes")), "a note was written")


def test_no_tray_host(s):
    """Without a tray host: a start with Start Minimized shows the main window all the same and the
    log says why; no spinning; Hide hides it, a second start shows it again, and the program runs on."""
    for name, process in s.processes:
        if name == "trayer":
            os.killpg(process.pid, signal.SIGTERM)
            process.wait(timeout=5)
    wait_for("the tray host to go", lambda: not s.window_ids(["--classname", "panel"]))
    s.write("quillory.ini", b"[Settings]\r\nStartMinimized=1\r\n")
    log_path = os.path.join(s.root, "stderr.txt")
    with open(log_path, "wb") as log:
        process = subprocess.Popen([s.program], env=s.env(), cwd=s.program_folder, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=log, start_new_session=True)
    s.processes.append(("quillory", process))
    s.wait_until_ready()
    window = wait_for("the main window at a minimized start", lambda: main_windows(s))[0]

    def cpu_seconds():
        with open("/proc/%d/stat" % process.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    s.click(window, *HIDE_POINT)
    wait_for("the main window to hide", lambda: not main_windows(s))
    before = cpu_seconds()
    time.sleep(2.5)  # past the tray host poll
    check(process.poll() is None, "Hide without a tray ended the program")
    check(cpu_seconds() - before < 0.5, "the program spins without a tray host")
    check(b"StartMinimized=1" in settings_text(s), "Start Minimized was switched off")
    code, _ = s.run_program()
    check(code == 0, "second start")
    wait_for("the main window", lambda: main_windows(s))
    with open(log_path, encoding="utf-8", errors="replace") as f:
        lines = [line for line in f.read().splitlines() if "tray" in line.lower()]
    check(len(lines) == 2 and "Start Minimized" in lines[0], "tray lines in the log: %r" % lines)


# -- note windows --------------------------------------------------------------------------------------

LOCKED_NOTE_TOOL = None  # e2e_locked_note, built beside the program
SCREEN = (1024, 768)
CAPTION_HEIGHT = 21
OPTIONS_HEIGHT = 64

RICH_BODY = (b"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Verdana;}}{\\colortbl ;\\red200\\green0\\blue0;}\r\n"
             b"\\f0\\fs20 Agenda: {\\b bold words}, {\\i italics} and {\\cf1 red}\\par\r\n"
             b"\\pard\\qc centred line\\par\r\n}\r\n")


def bounds(s, window):
    g = s.window_geometry(window)
    return (g["x"], g["y"], g["width"], g["height"])


def wait_bounds(s, window, expected, what, timeout=5.0):
    """Until the window's (x, y, width, height) match expected, where None matches anything."""
    seen = [None]

    def matches():
        seen[0] = bounds(s, window)
        return all(e is None or e == v for e, v in zip(expected, seen[0]))

    try:
        wait_for(what, matches, timeout=timeout)
    except TestFailure:
        raise TestFailure("%s: the window is at %r, not %r" % (what, seen[0], tuple(expected)))
    return seen[0]


def open_note_by_path(s, path):
    """Opens a note file with a second start; returns its new window."""
    before = set(note_windows(s))
    code, _ = s.run_program(path)
    check(code == 0, "second start with %s ended with %d" % (path, code))
    return wait_for("the window of " + os.path.basename(path),
                    lambda: [w for w in note_windows(s) if w not in before])[0]


def window_region(s, window, x, y, width, height):
    g = s.window_geometry(window)
    return s.region(g["x"] + x, g["y"] + y, width, height)


def count_pixels(pixels, colour):
    return sum(1 for p in pixels if colour(p))


def is_red(p):
    return p[0] > 180 and p[1] < 90 and p[2] < 90


def is_yellow(p):
    return p[0] > 180 and p[1] > 180 and p[2] < 90


def window_state(s, window):
    return s.x(["xprop", "-id", str(window), "_NET_WM_STATE"])


def right_press(s, window, x, y):
    s.x(["xdotool", "mousemove", "--window", str(window), str(x), str(y)], check=True)
    time.sleep(0.1)
    s.x(["xdotool", "mousedown", "3"], check=True)
    s.x(["xdotool", "mouseup", "3"], check=True)


def double_click(s, window, x, y):
    s.x(["xdotool", "mousemove", "--window", str(window), str(x), str(y)], check=True)
    time.sleep(0.1)
    s.x(["xdotool", "click", "--repeat", "2", "--delay", "60", "1"], check=True)


def drag(s, window, x, y, dx, dy):
    """Presses the left button at (x, y) of window, moves by (dx, dy) in steps and releases."""
    s.x(["xdotool", "mousemove", "--window", str(window), str(x), str(y)], check=True)
    time.sleep(0.1)
    s.x(["xdotool", "mousedown", "1"], check=True)
    for step in range(1, 6):
        time.sleep(0.05)
        s.x(["xdotool", "mousemove_relative", "--", str(dx // 5), str(dy // 5)], check=True)
    time.sleep(0.15)
    s.x(["xdotool", "mouseup", "1"], check=True)


def type_into(s, window, text, delay=20):
    s.x(["xdotool", "windowactivate", "--sync", str(window)])
    s.x(["xdotool", "windowfocus", "--sync", str(window)])
    time.sleep(0.1)
    s.x(["xdotool", "type", "--delay", str(delay), text], check=True, timeout=30)


def program_windows(s):
    return s.window_ids(["--onlyvisible", "--classname", "quillory"])


def password_dialogs(s, height):
    return [w for w in program_windows(s) if bounds(s, w)[2:] == (320, height)]


def locked_note_tool(*args, check_exit=True):
    check(LOCKED_NOTE_TOOL, "no --locked-note-tool given")
    result = subprocess.run([LOCKED_NOTE_TOOL] + list(args), capture_output=True, timeout=10)
    if check_exit and result.returncode != 0:
        raise TestFailure("e2e_locked_note %s: %s" % (args[0], result.stderr.decode(errors="replace")))
    return result


def test_new_note_centred(s):
    """"/NEW" handed over to the running program shows a new note window with the defaults, 310 x
    300, centred on the screen; nothing is written before anything is typed."""
    s.write("quillory.ini", b"[Settings]\r\nStartMinimized=1\r\n")
    start_first(s, shown=False)
    code, seconds = s.run_program("/NEW")
    check(code == 0, "second start with /NEW ended with %d" % code)
    check(seconds < 3, "the second start took %.1f s" % seconds)
    window = wait_for("the new note's window", lambda: note_windows(s))
    check(len(window) == 1, "%d note windows" % len(window))
    window = window[0]
    width, height = 310, 300
    wait_bounds(s, window, ((SCREEN[0] - width) // 2, (SCREEN[1] - height) // 2, width, height), "the new note")
    out = s.x(["xdotool", "getwindowgeometry", str(window)])
    check("Geometry: %dx%d" % (width, height) in out, "xdotool sees " + out.strip())
    check("_NET_WM_STATE_SKIP_TASKBAR" in window_state(s, window), "the note window has a taskbar entry")
    check("_NET_WM_STATE_ABOVE" not in window_state(s, window), "a new note is pinned")
    check(not main_windows(s), "the main window showed")
    time.sleep(0.3)
    s.screenshot("new_note_centred", window)
    notes = os.listdir(s.path("Notes")) if os.path.isdir(s.path("Notes")) else []
    check(not [n for n in notes if n.endswith(".note")], "a new empty note was written: %r" % notes)


def test_note_window_looks(s):
    """Note windows as the user sees them: plain, rich with the toolbar shown and hidden, read-only
    (received), rolled up, pinned and in resize mode."""
    plain_body = b"Milk\r\nBread\r\nCoffee beans\r\nA line long enough to wrap at the window's right edge\r\n"
    fixtures = {
        "plain": note_file("Shopping list", "Home", body=plain_body, bounds=(20, 20, 260, 200),
                           font=("DejaVu Sans", 10, 0x800000)),
        "rich_toolbar": note_file("Meeting", "Work", rich=True, toolbar=True, body=RICH_BODY,
                                  bounds=(300, 20, 320, 200)),
        "rich_no_toolbar": note_file("Meeting (no toolbar)", "Work", rich=True, body=RICH_BODY,
                                     bounds=(640, 20, 320, 200)),
        "received": note_file("From Ann", "[Received] ", rich=True, toolbar=True, body=RICH_BODY,
                              bounds=(20, 300, 320, 200)),
        "modes": note_file("Modes", "Other", body=b"Roll me up, pin me, resize me\r\n", bounds=(400, 300, 260, 200)),
    }
    paths = {}
    for number, (key, data) in enumerate(fixtures.items(), 1):
        paths[key] = s.path("Notes", "2101010000000%d.note" % number)
        s.write(paths[key], data)
    s.write("quillory.ini", b"[Settings]\r\nStartMinimized=1\r\n")
    start_first(s, shown=False)
    windows = {}
    for key, data in fixtures.items():
        windows[key] = open_note_by_path(s, paths[key])
        wait_bounds(s, windows[key], parse_note(data)["bounds"], "the %s note" % key)
    time.sleep(0.5)  # let them paint

    # The X of a read-only note is red; elsewhere it is yellow.
    for key, window in windows.items():
        width = bounds(s, window)[2]
        close = window_region(s, window, width - 28, 1, 21, 18)
        red, yellow = count_pixels(close, is_red), count_pixels(close, is_yellow)
        if key == "received":
            check(red > 10 and yellow < 5, "the read-only note's X: %d red, %d yellow pixels" % (red, yellow))
        else:
            check(yellow > 10 and red < 5, "the %s note's X: %d red, %d yellow pixels" % (key, red, yellow))
        s.screenshot("note_" + key, window)

    # Under the caption: the toolbar (29 high), the hidden toolbar's strip, or (read-only) neither.
    tops = {key: window_region(s, windows[key], 0, CAPTION_HEIGHT, 300, 29)
            for key in ("rich_toolbar", "rich_no_toolbar", "received")}
    check(tops["rich_toolbar"] != tops["rich_no_toolbar"], "the toolbar looks the same shown and hidden")
    check(tops["received"] != tops["rich_toolbar"], "the read-only rich note shows the toolbar")
    check(tops["received"] != tops["rich_no_toolbar"], "the read-only rich note shows the hidden toolbar's strip")

    # Typing into the read-only note changes nothing on disk.
    received_before = s.read(paths["received"])
    type_into(s, windows["received"], "xyz")
    time.sleep(1.5)
    check(s.read(paths["received"]) == received_before, "typing into a read-only note changed its file")

    modes = windows["modes"]
    x, y, width, height = bounds(s, modes)
    # A right press on the caption rolls the note up to its caption bar, a second one down again.
    right_press(s, modes, 100, 10)
    wait_bounds(s, modes, (x, y, width, CAPTION_HEIGHT), "the rolled-up note")
    time.sleep(0.3)
    s.screenshot("note_rolled_up", modes)
    right_press(s, modes, 100, 10)
    wait_bounds(s, modes, (x, y, width, height), "the rolled-down note")

    # The pin button pins the note on the press: kept above, with the pushed-in pin.
    pin_before = window_region(s, modes, 0, 1, 21, 19)
    s.click(modes, 10, 10)
    wait_for("the pinned note to be kept above", lambda: "_NET_WM_STATE_ABOVE" in window_state(s, modes))
    time.sleep(0.3)
    check(window_region(s, modes, 0, 1, 21, 19) != pin_before, "the pin button looks the same pinned")
    s.screenshot("note_pinned", modes)

    # A double click on the caption enters resize mode: the frame's corner resizes the window and the
    # caption still moves it. Another double click leaves it.
    double_click(s, modes, 100, 10)
    time.sleep(0.4)
    s.screenshot("note_resize_mode", modes)
    drag(s, modes, width - 2, height - 2, 60, 40)
    wait_bounds(s, modes, (x, y, width + 60, height + 40), "the note resized by its frame's corner")
    drag(s, modes, 100, 10, -50, -30)
    wait_bounds(s, modes, (x - 50, y - 30, width + 60, height + 40), "the note moved by its caption in resize mode")
    time.sleep(0.3)
    s.screenshot("note_resized", modes)
    double_click(s, modes, 100, 10)
    time.sleep(0.4)
    drag(s, modes, width + 58, height + 38, 40, 40)
    time.sleep(0.5)
    check(bounds(s, modes)[2:] == (width + 60, height + 40), "the corner still resizes after resize mode ended")
    check("_NET_WM_STATE_ABOVE" in window_state(s, modes), "the note lost its pin")


def test_locked_note_by_path(s):
    """Opening a locked note file by its path asks for its password: a wrong one gives "Invalid
    Password" and no window, the right one shows the note with its text, which is saved encrypted
    again when typed into."""
    path = s.path("Notes", "21010100000009.note")
    os.makedirs(s.path("Notes"))
    locked_note_tool("write", path, "s3cret pass", "Bank details", "Account 1234\nPIN in the drawer")
    stored = parse_note(s.read("Notes/21010100000009.note"))
    check(stored["encrypted"], "the fixture is not locked")
    digits = stored["body"]
    check(digits.endswith(b"\r\n") and digits[:-2].isdigit() and len(digits[:-2]) % 3 == 0,
          "the fixture's body is no digits line: %r" % digits[:60])
    check(b"Account" not in digits, "the fixture's text is in the clear")
    s.write("quillory.ini", b"[Settings]\r\nStartMinimized=1\r\n")
    start_first(s, shown=False)

    def ask(password):
        # The hand-over is handled once the dialog is answered, so the second start runs meanwhile.
        second = s.spawn("quillory (second start)", [s.program, path], cwd=s.program_folder)
        dialog = wait_for("the password dialog", lambda: password_dialogs(s, 110))[0]
        check(not note_windows(s), "a note window before the password was given")
        g = bounds(s, dialog)
        check(g[:2] == ((SCREEN[0] - 320) // 2, (SCREEN[1] - 133) // 2), "the password dialog is at %r" % (g,))
        time.sleep(0.2)
        s.screenshot("password_dialog", dialog)
        type_into(s, dialog, password)
        s.x(["xdotool", "key", "Return"], check=True)
        return second

    second = ask("wrong pass")
    wait_for("the Invalid Password box", lambda: dialog_log(s))
    check(dialog_log(s) == [{"kind": "Error", "caption": "Quillory", "text": "Invalid Password", "buttons": "Ok"}],
          "boxes: %r" % dialog_log(s))
    box = wait_for("the box on the screen", lambda: s.visible_windows("Quillory"))[0]
    s.key(box, "Return")
    check(second.wait(timeout=10) == 0, "the second start did not end well")
    wait_for("the dialogs to go", lambda: not password_dialogs(s, 110) and not s.visible_windows("Quillory"))
    check(not note_windows(s), "a wrong password opened a window")

    second = ask("s3cret pass")
    window = wait_for("the unlocked note's window", lambda: note_windows(s))[0]
    check(second.wait(timeout=10) == 0, "the second start did not end well")
    wait_bounds(s, window, (100, 80, 310, 300), "the unlocked note")
    check(len(dialog_log(s)) == 1, "boxes: %r" % dialog_log(s))
    time.sleep(0.4)
    s.screenshot("locked_note_unlocked", window)
    # Its text is drawn in black in the body (the font colour 0 of the fixture).
    body = window_region(s, window, 0, CAPTION_HEIGHT + 2, 310, 40)
    dark = count_pixels(body, lambda p: max(p) < 60)
    check(dark > 40, "the unlocked note's body shows no text (%d dark pixels)" % dark)
    # The lock button shows the closed padlock, outlined in yellow.
    lock = window_region(s, window, 310 - 70, 1, 21, 19)
    check(count_pixels(lock, is_yellow) > 3, "the lock button does not show the closed padlock")
    check(s.read("Notes/21010100000009.note")[NOTE_HEADER_SIZE:] == digits, "opening rewrote the locked note")

    # Typed into, the note is saved encrypted again under its password, with the text it showed.
    s.key(window, "ctrl+End")
    type_into(s, window, " ok")
    expected = b"Account 1234\r\nPIN in the drawer ok\r\n"

    def saved_again():
        result = locked_note_tool("read", path, "s3cret pass", check_exit=False)
        return result.returncode == 0 and result.stdout == expected

    wait_for("the locked note saved with the typed text", saved_again, timeout=2.5)
    saved = parse_note(s.read("Notes/21010100000009.note"))
    check(saved["encrypted"] and saved["body"][:-2].isdigit() and b"Account" not in saved["body"],
          "the saved note is not locked: %r" % saved["body"][:60])


def test_lock_pinned_note(s):
    """Locking a pinned note that covers the screen's centre shows the password dialog above the
    note, where it can be typed into; the note is then saved encrypted under that password."""
    path = s.path("Notes", "21010100000010.note")
    s.write(path, note_file("Pinned", "Other", on_top=True, body=b"keep me\r\n", bounds=(262, 184, 500, 400)))
    s.write("quillory.ini", b"[Settings]\r\nStartMinimized=1\r\n")
    start_first(s, shown=False)
    window = open_note_by_path(s, path)
    wait_bounds(s, window, (262, 184, 500, 400), "the pinned note")
    wait_for("the note to be kept above", lambda: "_NET_WM_STATE_ABOVE" in window_state(s, window))
    s.click(window, 500 - 70 + 10, 10)
    dialog = wait_for("the password dialog", lambda: password_dialogs(s, 160))[0]
    time.sleep(0.4)
    s.screenshot("password_over_pinned_note")
    # Its first password edit shows black on the screen, not covered by the note's body.
    edit = window_region(s, dialog, 128 + 60, CAPTION_HEIGHT + 12 + 8, 20, 4)
    check(count_pixels(edit, lambda p: max(p) < 30) == len(edit), "the password edit is covered")
    type_into(s, dialog, "pin pass")
    s.x(["xdotool", "key", "Return"], check=True)
    type_into(s, dialog, "pin pass")
    s.x(["xdotool", "key", "Return"], check=True)
    wait_for("the password dialog to go", lambda: not password_dialogs(s, 160))
    s.click(window, 500 - 18, 10)  # X saves and closes
    wait_for("the note to close", lambda: not note_windows(s))
    saved = parse_note(s.read("Notes/21010100000010.note"))
    check(saved["encrypted"] and b"keep" not in saved["body"], "the note was not saved locked")
    result = locked_note_tool("read", path, "pin pass")
    check(result.stdout == b"keep me\r\n", "the locked note holds %r" % result.stdout)


WAYLAND_SOCKET = "wayland-quillory"
WITHOUT_X11_NOTICE = ("quillory: note positions, always-on-top and the hidden taskbar buttons need an X11 display "
                      "(XWayland); running on Wayland without them")


def start_wayland_compositor(s):
    """A headless Wayland compositor with its socket in the session's runtime folder, as a Wayland
    desktop runs one beside its X server (XWayland); the session stops it with its other processes.
    The environment changes of a start on that desktop are returned: the user chose no platform."""
    log = os.path.join(s.root, "weston.log")
    try:
        weston = s.spawn("weston", ["weston", "--backend=headless-backend.so", "--socket=" + WAYLAND_SOCKET,
                                    "--log=" + log])
    except OSError as error:
        raise TestFailure("weston cannot start: %s" % error)

    def listening():
        if weston.poll() is not None:
            told = ""
            if os.path.exists(log):
                with open(log, errors="replace") as f:
                    told = f.read()[-2000:]
            raise TestFailure("weston ended with %d: %s" % (weston.returncode, told))
        return os.path.exists(os.path.join(s.runtime_folder, WAYLAND_SOCKET))

    wait_for("the Wayland compositor", listening)
    return {"QT_QPA_PLATFORM": None, "WAYLAND_DISPLAY": WAYLAND_SOCKET, "XDG_SESSION_TYPE": "wayland"}


def test_wayland_desktop(s):
    """On a Wayland desktop with an X server beside it, where Qt by itself takes Wayland, the notes
    still open on the X display at their stored places, a pinned one is kept above, neither has a
    taskbar button, and nothing is said about a missing X11 display."""
    desktop = start_wayland_compositor(s)
    plain = s.path("Notes", "21010100000020.note")
    pinned = s.path("Notes", "21010100000021.note")
    s.write(plain, note_file("Shopping list", "Home", bounds=(60, 80, 260, 200)))
    s.write(pinned, note_file("Pinned", "Other", on_top=True, bounds=(420, 300, 300, 220)))
    s.write("quillory.ini", b"[Settings]\r\nStartMinimized=1\r\n")
    log_path = os.path.join(s.root, "stderr.txt")
    with open(log_path, "wb") as log:
        s.spawn("quillory", [s.program, plain], env_changes=desktop, stderr=log, cwd=s.program_folder)
    s.wait_until_ready()
    first = wait_for("the note's window on the X display", lambda: note_windows(s))[0]
    wait_bounds(s, first, (60, 80, 260, 200), "the note")
    code, _ = second_start(s, desktop, pinned)
    check(code == 0, "second start with the pinned note ended with %d" % code)
    second = wait_for("the pinned note's window", lambda: [w for w in note_windows(s) if w != first])[0]
    wait_bounds(s, second, (420, 300, 300, 220), "the pinned note")
    wait_for("the pinned note to be kept above", lambda: "_NET_WM_STATE_ABOVE" in window_state(s, second))
    check("_NET_WM_STATE_ABOVE" not in window_state(s, first), "the note that is not pinned is kept above")
    for window in (first, second):
        check("_NET_WM_STATE_SKIP_TASKBAR" in window_state(s, window), "a note window has a taskbar entry")
    with open(log_path, encoding="utf-8", errors="replace") as f:
        check("XWayland" not in f.read(), "the program says it runs without X11")


def test_wayland_without_x11(s):
    """On a Wayland desktop without an X server the program starts on Wayland and says in one line
    what needs an X11 display."""
    desktop = start_wayland_compositor(s)
    desktop["DISPLAY"] = None
    s.write("quillory.ini", b"[Settings]\r\nStartMinimized=1\r\n")
    log_path = os.path.join(s.root, "stderr.txt")
    with open(log_path, "wb") as log:
        process = s.spawn("quillory", [s.program], env_changes=desktop, stderr=log, cwd=s.program_folder)
    s.wait_until_ready()
    check(process.poll() is None, "the program ended on Wayland")
    with open(log_path, encoding="utf-8", errors="replace") as f:
        lines = [line for line in f.read().splitlines() if "X11" in line]
    check(lines == [WITHOUT_X11_NOTICE], "lines about X11 on stderr: %r" % lines)


def note_files(s):
    folder = s.path("Notes")
    if not os.path.isdir(folder):
        return {}
    found = {}
    for name in sorted(os.listdir(folder)):
        if name.endswith(".note"):
            with open(os.path.join(folder, name), "rb") as f:
                found[name] = f.read()
    return found


def wait_for_note(s, what, predicate, timeout):
    """Until the notes folder holds exactly one note file and predicate(its fields) holds."""
    last = [None]

    def saved():
        files = note_files(s)
        if len(files) != 1:
            last[0] = sorted(files)
            return None
        note = parse_note(next(iter(files.values())))
        last[0] = note["body"][:300]
        return note if predicate(note) else None

    try:
        return wait_for(what, saved, timeout=timeout)
    except TestFailure:
        raise TestFailure("%s: the notes folder holds %r" % (what, last[0]))


def last_bold_control(rtf):
    """Whether the last \b control word in rtf turns bold on (\b) or off (\b0); None without one."""
    found = re.findall(rb"\\b(0?)(?![a-z0-9])", rtf)
    return None if not found else found[-1] == b""


def test_typing_saves_note(s):
    """A new note typed into is on disk within 2 s with that text; switched to rich text with the
    options panel's Switch button and a few words made bold with the toolbar's Bold button, its
    file holds RTF with \b. The stored
    height leaves the open options panel out."""
    # The first run's settings (black Verdana, plain notes), with the toolbar for rich notes ticked.
    s.write("quillory.ini", FIRST_RUN_SETTINGS.replace(b"Toolbar=0", b"Toolbar=1"))
    start_first(s, shown=False)
    code, _ = s.run_program("/NEW")
    check(code == 0, "second start with /NEW")
    window = wait_for("the new note's window", lambda: note_windows(s))[0]
    x, y, width, height = wait_bounds(s, window, ((SCREEN[0] - 310) // 2, (SCREEN[1] - 300) // 2, 310, 300),
                                      "the new note")
    # The new note opens with its options panel and the focus on the name (Prompt for Name): Enter
    # there closes the panel and hands the focus to the editor.
    s.key(window, "Return")
    wait_bounds(s, window, (x, y, width, height - OPTIONS_HEIGHT), "the note without its options panel")
    type_into(s, window, "Hello from the e2e test")
    typed = time.monotonic()
    s.screenshot("typed_plain", window)
    note = wait_for_note(s, "the typed note on disk", lambda n: n["body"] == b"Hello from the e2e test\r\n", 2.0)
    check(time.monotonic() - typed < 2.0, "the note took %.1f s to reach the disk" % (time.monotonic() - typed))
    check(not note["rich"] and note["category"] == "Other", "the saved note: %r" % note)
    check(note["bounds"] == (x, y, width, height - OPTIONS_HEIGHT), "stored bounds %r" % (note["bounds"],))

    # Options panel, then "Switch": a plain note becomes rich without a question.
    width = bounds(s, window)[2]
    s.click(window, width - 38, 10)
    wait_bounds(s, window, (x, y, width, height), "the note with its options panel")
    s.click(window, width - 81 + 34, CAPTION_HEIGHT + 24 + 8)
    time.sleep(0.3)
    for box in s.visible_windows("Quillory"):  # a question, should one come: go on with the switch
        s.key(box, "alt+y")
    note = wait_for_note(s, "the note switched to rich text",
                         lambda n: n["rich"] and n["body"].startswith(b"{\\rtf"), 3.0)
    check(b"Hello from the e2e test" in note["body"], "the switch lost the text: %r" % note["body"][:300])
    check(note["bounds"][3] == height - OPTIONS_HEIGHT,
          "the stored height %d holds the options panel" % note["bounds"][3])
    time.sleep(0.3)
    s.screenshot("switched_to_rich", window)

    check(note["toolbar"], "the rich note's toolbar is not stored as shown")

    # Options panel closed again; a few words typed at the end, selected, and the toolbar's Bold
    # button. (Bold with nothing selected would format only the text typed next.)
    s.click(window, width - 38, 10)
    wait_bounds(s, window, (x, y, width, height - OPTIONS_HEIGHT), "the note without its options panel")
    s.click(window, 150, 150)
    s.key(window, "ctrl+End")
    type_into(s, window, " and bold words")
    s.key(window, "shift+ctrl+Left", "shift+ctrl+Left", "shift+ctrl+Left")
    s.click(window, 119, CAPTION_HEIGHT + 14)
    typed = time.monotonic()
    def bold_words(n):
        return b"and bold words" in n["body"] and last_bold_control(n["body"].split(b"and bold words")[0])

    note = wait_for_note(s, "the bold words on disk", bold_words, 2.0)
    check(time.monotonic() - typed < 2.0, "the bold words took %.1f s to reach the disk" % (time.monotonic() - typed))
    body = note["body"]
    check(last_bold_control(body[:body.index(b"and bold words")]) is True, "the words are not bold:\n%r" % body)
    check(last_bold_control(body[:body.index(b"Hello from")]) is not True, "the earlier text turned bold:\n%r" % body)
    check(dialog_log(s) == [], "boxes: %r" % dialog_log(s))
    time.sleep(0.3)
    s.screenshot("bold_words", window)


def test_kill_while_saving(s):
    """The program killed (SIGKILL) at random moments, or in the middle of a save, while it saves a
    large note over and over never leaves a note file cut short: every .note file parses, the note
    keeps its text, and what a save leaves behind never passes for a note."""
    lines = [b"line %05d of a long note, so that every save has a lot to write" % i for i in range(30000)]
    original = b"".join(line + b"\r\n" for line in lines)
    name = "21010100000001.note"
    s.write(os.path.join("Notes", name), note_file("Long note", "Work", body=original, bounds=(100, 100, 400, 300)))
    s.write("quillory.ini", b"[Settings]\r\nStartMinimized=1\r\n")
    seed = int(os.environ.get("QUILLORY_E2E_SEED", time.time_ns() % 100000))
    rng = random.Random(seed)
    path = s.path("Notes", name)
    typed_rounds = 0
    for round_number in range(5):
        process = s.start_program(path)
        window = wait_for("the note's window", lambda: note_windows(s), timeout=10)[0]
        s.key(window, "ctrl+End")
        # Capitals only: the note's own text has none, so what was typed can be told from it.
        marker = "ROUND" + "ABCDE"[round_number]
        text = marker + "TYPING" * 40
        typist = s.spawn("xdotool type", ["xdotool", "type", "--delay", "12", text])
        deadline = time.monotonic() + rng.uniform(1.5, 2.6)
        if round_number % 2:
            # Every other round the kill comes the moment a save's file shows beside the note.
            while time.monotonic() < deadline and os.listdir(s.path("Notes")) == [name]:
                time.sleep(0.0005)
        else:
            time.sleep(deadline - time.monotonic())
        os.killpg(process.pid, signal.SIGKILL)
        process.wait(timeout=5)
        os.killpg(typist.pid, signal.SIGKILL)
        typist.wait(timeout=5)
        # A typist killed between a key's press and release leaves it held, repeating into the next
        # round's window.
        s.x(["xdotool", "keyup", "Shift_L", "Shift_R"] + sorted(set(text.lower())), check=True)
        wait_for("the killed program's window to go", lambda: not note_windows(s))

        entries = sorted(os.listdir(s.path("Notes")))
        notes = note_files(s)
        check(list(notes) == [name], "round %d (seed %d): note files %r" % (round_number, seed, entries))
        note = parse_note(notes[name])
        check(note["name"] == "Long note" and note["bounds"][2:] == (400, 300),
              "round %d (seed %d): the header %r" % (round_number, seed, {k: note[k] for k in ("name", "bounds")}))
        body = note["body"]
        check(re.sub(rb"[A-Z]", b"", body) == original,
              "round %d (seed %d): a note of %d bytes lost its text: %r ... %r"
              % (round_number, seed, len(notes[name]), body[:80], body[-80:]))
        if marker.encode() in body:
            typed_rounds += 1
        for entry in entries:
            if entry != name:  # an unfinished save's leftover: never named like a note
                check(not entry.lower().endswith(".note"), "a leftover passes for a note: %s" % entry)
    check(typed_rounds >= 2, "only %d of 5 rounds saved what was typed (seed %d)" % (typed_rounds, seed))


def test_defaults_and_settings(s):
    """The Defaults page shows every value of the settings file; a change on each page is written
    at once and survives a restart."""
    s.write("quillory.ini", b"[Settings]\r\nStartMinimized=0\r\n\r\n[Defaults]\r\nNoteName=home\r\n"
            b"FontName=verdana\r\nFontSize=14\r\nFontColor=255\r\nWindowWidth=400\r\nWindowHeight=250\r\n"
            b"OnTop=1\r\nToolbar=0\r\nRichText=1\r\nEncrypted=1\r\n")
    process, window = start_first(s)
    show_page(s, window, "Defaults")
    s.screenshot("page_defaults_values", window)
    text = settings_text(s)
    check(b"NoteName=home\r\nFontName=Verdana\r\nFontSize=14\r\nFontColor=255\r\n" in text, "defaults: %r" % text)
    # The colour box shows the red of FontColor=255.
    g = s.window_geometry(window)
    check(is_red(s.pixel(g["x"] + 12 + 136 + 18, g["y"] + 25 + 8 + 116 + 10)), "the font colour box is not red")

    s.click(window, 12 + 480 + 8, 25 + 8 + 174 + 5)  # the upper half of the width's up-down
    wait_for("the new width in the settings", lambda: b"WindowWidth=401\r\n" in settings_text(s), timeout=5)
    show_page(s, window, "Settings")
    s.click(window, 18 + 12 + 8, 25 + 144 + 101 + 10)  # "Require Double-Click for Left mouse button"
    wait_for("the double-click box in the settings", lambda: b"DoubleClick=1\r\n" in settings_text(s), timeout=5)

    process.kill()
    process.wait(timeout=5)
    wait_for("the window to go", lambda: not main_windows(s))
    _, window = start_first(s)
    show_page(s, window, "Defaults")
    s.screenshot("page_defaults_after_restart", window)
    text = settings_text(s)
    check(b"WindowWidth=401\r\n" in text and b"DoubleClick=1\r\n" in text, "after the restart: %r" % text)


def find_dialogs(s):
    return s.visible_windows("Find Note...")


def test_find_needle(s):
    """Find "needle" lists the notes holding it in tree order (names and texts, rich text by its
    words, an encrypted note's text never); a double click opens the note a row shows."""
    notes = [
        ("21010100000001.note", note_file("Shopping", "Home", body=b"milk\r\n", bounds=(40, 40, 300, 200))),
        ("21010100000002.note", note_file("Plan", "Work", body=b"a needle here\r\n", bounds=(40, 40, 310, 210))),
        ("21010100000003.note", note_file("Offer", "Home", encrypted=True, body=b"needle 123\r\n")),
        ("21010100000004.note", note_file("Interview", "Work", rich=True, bounds=(40, 40, 320, 220),
                                          body=b"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 a \\b NEEDLE\\b0  in rich\\par}")),
        ("21010100000005.note", note_file("The needle case", "Home", body=b"nothing\r\n", bounds=(40, 40, 330, 230))),
        ("21010100000006.note", note_file("Fonts", "Home", rich=True, body=b"{\\rtf1{\\fonttbl{\\f0 needle;}}x}")),
    ]
    for name, data in notes:
        s.write(os.path.join("Notes", name), data)
    _, window = start_first(s)
    s.click(window, 268 + 25, 337 - 29 + 7 + 10)  # "Find..."
    dialog = wait_for("the find dialog", lambda: find_dialogs(s))[0]
    time.sleep(0.3)
    type_into(s, dialog, "needle")
    s.key(dialog, "Return")
    time.sleep(1.0)
    s.screenshot("find_results", dialog)

    # The rows in tree order: Work's Plan and Interview, then Home's "The needle case".
    def row(r):
        return 11 + 16 + 60, 21 + 68 + 20 + 6 + 13 * r

    for r, width in enumerate((310, 320, 330)):
        double_click(s, dialog, *row(r))
        opened = wait_for("the note of row %d" % r, lambda: [w for w in note_windows(s)
                                                              if s.window_geometry(w)["width"] == width])
        check(len(opened) == 1, "row %d opened %d windows" % (r, len(opened)))
    # Nothing below the three rows.
    double_click(s, dialog, *row(3))
    time.sleep(0.6)
    check(len(note_windows(s)) == 3, "notes open: %d" % len(note_windows(s)))
def second_start(s, env_changes, *args, timeout=15):
    """A second start with some of its environment changed: (exit code, stderr text)."""
    env = s.env()
    env.update(env_changes)
    env = {k: v for k, v in env.items() if v is not None}
    done = subprocess.run([s.program] + list(args), cwd=s.program_folder, env=env, stdin=subprocess.DEVNULL,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=timeout)
    return done.returncode, done.stderr.decode(errors="replace")


def test_one_instance_per_program_folder(s):
    """A second start that sees another runtime folder (or none) still finds the instance that works
    on its program folder and hands over to it; one that cannot reach it says so and fails."""
    s.write("quillory.ini", b"[Settings]\r\nStartMinimized=1\r\n")
    process, _ = start_first(s, shown=False)
    wait_for("the tray icon", lambda: quillory_tray_icons(s))
    other = os.path.join(s.root, "other-runtime")
    os.makedirs(other, mode=0o700)
    code, err = second_start(s, {"XDG_RUNTIME_DIR": other})
    check(code == 0, "second start with another runtime folder ended with %d: %s" % (code, err))
    wait_for("the main window", lambda: main_windows(s))
    check(len(main_windows(s)) == 1, "two main windows")
    check(not os.path.exists(os.path.join(other, "quillory.socket")), "the second start stayed and listens")
    check(os.stat(s.path(".quillory.lock")).st_mode & 0o777 == 0o600, "the program folder's lock is open to others")

    # The first instance stopped and its socket gone: nobody answers.
    os.kill(process.pid, signal.SIGSTOP)
    try:
        os.remove(os.path.join(s.runtime_folder, "quillory.socket"))
        for env in ({}, {"XDG_RUNTIME_DIR": other}):
            code, err = second_start(s, env, "/NEW")
            check(code != 0, "a second start that reached nobody ended with 0")
            check("cannot be reached" in err, "a second start that reached nobody said: %r" % err)
    finally:
        os.kill(process.pid, signal.SIGCONT)
    # Once running again, the instance listens again by itself.
    s.wait_until_ready()
    code, err = second_start(s, {}, "/NEW")
    check(code == 0, "second start after the instance listened again: %d %s" % (code, err))
    wait_for("the new note", lambda: note_windows(s))


def test_runtime_folder_fallbacks(s):
    """Without XDG_RUNTIME_DIR (and a stand-in in the temporary folder that is a symbolic link) the
    instance falls back to a runtime folder in the cache folder, and second starts reach it: also
    when XDG_CACHE_HOME is relative (ignored, so the cache folder is in HOME) and when the cache
    folder's path is too long for a socket's address."""
    s.write("quillory.ini", b"[Settings]\r\nStartMinimized=1\r\n")
    temporary = os.path.join(s.root, "tmp")
    os.makedirs(os.path.join(temporary, "elsewhere"), mode=0o700)
    os.symlink("elsewhere", os.path.join(temporary, "runtime-" + pwd.getpwuid(os.geteuid()).pw_name))
    long_cache = os.path.join(s.root, "c" * (110 - len(s.root)))
    set_ups = (
        ("a relative XDG_CACHE_HOME", "relative-cache", os.path.join(s.home, ".cache")),
        ("a long cache folder", long_cache, long_cache),
    )
    for what, cache_home, cache in set_ups:
        changes = {"XDG_RUNTIME_DIR": None, "TMPDIR": temporary, "XDG_CACHE_HOME": cache_home}
        first = s.spawn("quillory (%s)" % what, [s.program], env_changes=changes, cwd=s.program_folder)
        wait_for("the tray icon with " + what, lambda: quillory_tray_icons(s))
        code, err = second_start(s, changes, "/NEW")
        check(code == 0, "a second start with %s ended with %d: %s" % (what, code, err))
        check('XDG_RUNTIME_DIR is not set: using "%s/quillory-runtime" in its place' % cache in err,
              "a second start with %s said: %r" % (what, err))
        wait_for("the new note with " + what, lambda: len(note_windows(s)) == 1)
        check(not os.path.exists(s.path("relative-cache")), "a cache folder was made in the working folder")
        first.terminate()
        check(first.wait(timeout=10) == 0, "the program with %s did not end well" % what)
        wait_for("the note window to go", lambda: not note_windows(s))


def test_leftovers_removed(s):
    """A start removes the temporaries that saves killed mid-way left, and nothing else."""
    old = time.time() - 3600
    leftovers = [os.path.join("Notes", "21010100000001.note.~qly-AbCdEf.tmp"), "quillory.ini.~qly-123456.tmp",
                 "categories.ini.~qly-zzzzzz.tmp"]
    kept = [os.path.join("Notes", "21010100000001.note"), os.path.join("Notes", "mine.tmp"), "notes.txt"]
    s.write(kept[0], note_file("Kept", "Work"))
    for name in leftovers + kept[1:]:
        s.write(name, b"x")
    for name in leftovers + kept:
        os.utime(s.path(name), (old, old))
    start_first(s)
    for name in leftovers:
        check(not os.path.exists(s.path(name)), "a leftover stayed: " + name)
    for name in kept:
        check(os.path.exists(s.path(name)), "a file of the user's went: " + name)
    check(os.stat(s.path("quillory.ini")).st_mode & 0o777 == 0o600, "the settings file is open to others")


# Where the notes tree lies in the main window, and the height of one of its rows.
TREE_ORIGIN = (24, 53)
TREE_ROW = 18


def tree_row_point(row):
    return TREE_ORIGIN[0] + 60, TREE_ORIGIN[1] + row * TREE_ROW + TREE_ROW // 2


def test_notes_page(s):
    """On the Notes page a right click on a note opens the note menu; its "Export Note" submenu
    writes RTF that pandoc reads back with the note's text; a double click opens the note."""
    text = b"Back\\slash {braced}\r\nsecond line\r\ncaf\xe9\r\n"
    s.write(os.path.join("Notes", "21010100000001.note"), note_file("Plan", "Work", body=text))
    _, window = start_first(s)
    show_page(s, window, "Notes")
    double_click(s, window, *tree_row_point(0))  # opens the Work category
    time.sleep(0.4)
    s.click(window, *tree_row_point(1), button=3)
    time.sleep(0.5)
    s.screenshot("note_menu", window, margin=60)
    # The last item, "Export Note", then its submenu's second item, "...to RTF (RichText Format)".
    keys(s, "Up", "Right", "Down", "Return")
    dialog = wait_for("the save dialog", lambda: [w for w in program_windows(s) if w != window])[0]
    target = s.path("exported")
    type_into(s, dialog, target)
    s.key(dialog, "Return")
    rtf = wait_for("the RTF export", lambda: os.path.exists(target + ".rtf") and s.read(target + ".rtf"))
    check(rtf.startswith(b"{\\rtf1\\ansi\\ansicpg1252"), "the export: %r" % rtf[:80])
    plain = subprocess.run(["pandoc", "-f", "rtf", "-t", "plain", target + ".rtf"], capture_output=True,
                           check=True, timeout=60).stdout.decode("utf-8")
    lines = [line.strip() for line in plain.splitlines() if line.strip()]
    check(lines == ["Back\\slash {braced}", "second line", "caf\u00e9"], "pandoc read %r" % plain)

    double_click(s, window, *tree_row_point(1))
    note = wait_for("the note's window", lambda: note_windows(s))[0]
    s.screenshot("note_opened_from_tree", note)
    check(dialog_log(s) == [], "boxes: %r" % dialog_log(s))


def test_end_saves_last_changes(s):
    """Text typed just before the program ends is on disk afterwards, whether it ends by Exit or by
    SIGTERM, SIGINT or SIGHUP (which also write the settings, as Exit does); the end does not wait
    for the next save check."""
    name = "21010100000011.note"
    path = s.path("Notes", name)
    for how in ("exit", signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        s.write(path, note_file("Last words", "Other", body=b"start\r\n", bounds=(100, 80, 310, 300)))
        s.write("quillory.ini", b"[Settings]\r\nStartMinimized=%d\r\n" % (how != "exit"))
        process, main = start_first(s, shown=(how == "exit"))
        window = open_note_by_path(s, path)
        wait_bounds(s, window, (100, 80, 310, 300), "the note")
        s.key(window, "ctrl+End")
        type_into(s, window, " one")

        def saved(text):
            return lambda: parse_note(s.read(os.path.join("Notes", name)))["body"] == text

        # Just after a save check the next one is a second away: what is typed now is only saved
        # by the end itself.
        wait_for("the first words on disk", saved(b"start one\r\n"), timeout=3, interval=0.01)
        checked = time.monotonic()
        s.x(["xdotool", "type", "--delay", "10", " two"], check=True)
        if how == "exit":
            s.click(main, *EXIT_POINT)
            wait_for("the exit question", lambda: [w for w in s.visible_windows("Quillory") if w != main],
                     interval=0.02)
            s.x(["xdotool", "key", "alt+y"], check=True)
        else:
            time.sleep(0.3)  # the keys reach the program first, still well before the next check
            os.remove(s.path("quillory.ini"))
            os.kill(process.pid, how)
        check(process.wait(timeout=10) == 0, "%s: the program did not end well" % how)
        taken = time.monotonic() - checked
        body = parse_note(s.read(os.path.join("Notes", name)))["body"]
        check(body == b"start one two\r\n", "%s, %.2f s after the last save check: the note holds %r"
              % (how, taken, body))
        if how != "exit":
            check(os.path.exists(s.path("quillory.ini")), "%s: the settings file was not written" % how)
        wait_for("the windows to go", lambda: not note_windows(s) and not main_windows(s))


# A file size limit under a note file's header: every write of a note fails as on a full disk, while
# the settings, categories.ini and the dialog log still fit.
FULL_DISK_BYTES = 600


def start_on_a_disk_that_fills(s, *args):
    """Starts the program with SIGXFSZ at its default action, which ends a process that writes past
    its file size limit: the program itself must make such a write fail as on a full disk."""
    process = s.spawn("quillory", [s.program] + list(args), cwd=s.program_folder,
                      preexec_fn=lambda: signal.signal(signal.SIGXFSZ, signal.SIG_DFL))
    s.wait_until_ready()
    return process


def set_disk_full(process, full):
    hard = resource.prlimit(process.pid, resource.RLIMIT_FSIZE)[1]
    resource.prlimit(process.pid, resource.RLIMIT_FSIZE, (FULL_DISK_BYTES if full else hard, hard))


def error_boxes(s):
    return [entry["text"] for entry in dialog_log(s) if entry["kind"] == "Error"]


def failed_save_then_end(s, rich, how, freed):
    """One note typed into on a full disk: the save's error box, then (with the space back when
    freed) the end by Exit or a signal. Returns the exit status and the note's body."""
    name = "21010100000013.note"
    path = s.path("Notes", name)
    body = b"{\\rtf1\\ansi start}\r\n" if rich else b"start\r\n"
    s.write(path, note_file("Full disk", "Other", rich=rich, body=body, bounds=(100, 80, 310, 300)))
    s.write("quillory.ini", b"[Settings]\r\nStartMinimized=%d\r\n" % (how != "exit"))
    if os.path.exists(os.path.join(s.root, "dialogs.jsonl")):
        os.remove(os.path.join(s.root, "dialogs.jsonl"))
    process = start_on_a_disk_that_fills(s)
    main = wait_for("the main window", lambda: main_windows(s))[0] if how == "exit" else None
    window = open_note_by_path(s, path)
    wait_bounds(s, window, (100, 80, 310, 300), "the note")
    s.key(window, "ctrl+End")
    set_disk_full(process, True)
    type_into(s, window, " LOST")
    wait_for("the save's error box", lambda: error_boxes(s), timeout=5)
    check(error_boxes(s) == ["Stream write error"], "%s: boxes %r" % (how, dialog_log(s)))
    box = wait_for("the box on the screen", lambda: [w for w in s.visible_windows("Quillory") if w != main])[0]
    s.key(box, "Return")
    wait_for("the box to close", lambda: not [w for w in s.visible_windows("Quillory") if w != main])
    # Longer than a save check takes: the checks after the failure fail too, without a box.
    time.sleep(1.5)
    check(parse_note(s.read(path))["body"] == body, "%s: the note changed on a full disk" % how)
    if freed:
        set_disk_full(process, False)
    if how == "exit":
        s.click(main, *EXIT_POINT)
        wait_for("the exit question", lambda: [w for w in s.visible_windows("Quillory") if w != main])
        s.x(["xdotool", "key", "alt+y"], check=True)
    else:
        os.kill(process.pid, how)
    if not freed:
        wait_for("the end's error box", lambda: len(error_boxes(s)) == 2, timeout=5)
        # The main window closing is still on the screen while the end shows its box.
        box = wait_for("the box on the screen", lambda: [w for w in s.visible_windows("Quillory") if w != main])[0]
        s.key(box, "Return")
    code = process.wait(timeout=10)
    wait_for("the windows to go", lambda: not note_windows(s) and not main_windows(s))
    boxes = error_boxes(s)
    check(boxes == ["Stream write error"] * (1 if freed else 2), "%s: boxes %r" % (how, dialog_log(s)))
    return code, parse_note(s.read(path))["body"]


def test_failed_save_made_at_end(s):
    """A save that failed on a full disk is made at the end once the disk has room again: Exit and
    SIGTERM write what was typed, for a plain and for a rich note, and the program ends well."""
    for rich, how in ((False, "exit"), (True, "exit"), (False, signal.SIGTERM), (True, signal.SIGTERM)):
        code, body = failed_save_then_end(s, rich, how, freed=True)
        check(code == 0, "%s, rich %s: the program ended with %d" % (how, rich, code))
        expected = b"start LOST" if rich else b"start LOST\r\n"
        check(expected in body if rich else body == expected,
              "%s, rich %s: the note holds %r" % (how, rich, body))


def test_full_disk_at_end(s):
    """With the disk still full at the end, Exit and SIGTERM show the write error once more and the
    program ends all the same, with exit status 1; the note file keeps its last text whole."""
    for rich, how in ((False, "exit"), (True, signal.SIGTERM)):
        code, body = failed_save_then_end(s, rich, how, freed=False)
        check(code == 1, "%s, rich %s: the program ended with %d" % (how, rich, code))
        check(b"LOST" not in body and b"start" in body, "%s, rich %s: the note holds %r" % (how, rich, body))


def test_file_size_limit(s):
    """A note's save past the file size limit (RLIMIT_FSIZE, with SIGXFSZ at its default action, which
    would end the program) fails as on a full disk: its error box shows and the program runs on."""
    name = "21010100000015.note"
    path = s.path("Notes", name)
    s.write(path, note_file("Large", "Other", body=b"x" * 2000 + b"\r\n", bounds=(100, 80, 310, 300)))
    s.write("quillory.ini", b"[Settings]\r\nStartMinimized=1\r\n")

    def limited():
        signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
        # Room for the settings, categories.ini and the dialog log, not for the note.
        resource.setrlimit(resource.RLIMIT_FSIZE, (1000, resource.getrlimit(resource.RLIMIT_FSIZE)[1]))

    process = s.spawn("quillory", [s.program], cwd=s.program_folder, preexec_fn=limited)
    s.wait_until_ready()
    window = open_note_by_path(s, path)
    wait_bounds(s, window, (100, 80, 310, 300), "the note")
    s.key(window, "ctrl+End")
    type_into(s, window, " more")
    wait_for("the save's error box", lambda: error_boxes(s) or process.poll() is not None, timeout=5)
    check(process.poll() is None, "the program ended with %r" % process.returncode)
    check(error_boxes(s) == ["Stream write error"], "boxes %r" % dialog_log(s))
    check(parse_note(s.read(path))["body"] == b"x" * 2000 + b"\r\n", "the note changed")


def test_unwritable_settings_at_end(s):
    """A settings file or categories.ini that cannot be written at the end (a folder in its place)
    holds up no note: the last typing is on disk while the end's box, which names the file, waits for
    the user; the program then ends with exit status 1."""
    name = "21010100000014.note"
    path = s.path("Notes", name)
    for blocked in ("quillory.ini", "categories.ini"):
        s.write(path, note_file("Last words", "Other", body=b"start\r\n", bounds=(100, 80, 310, 300)))
        s.write("quillory.ini", b"[Settings]\r\nStartMinimized=1\r\n")
        if os.path.exists(os.path.join(s.root, "dialogs.jsonl")):
            os.remove(os.path.join(s.root, "dialogs.jsonl"))
        process, _ = start_first(s, shown=False)
        window = open_note_by_path(s, path)
        wait_bounds(s, window, (100, 80, 310, 300), "the note")
        s.key(window, "ctrl+End")
        # Written at start; from now on it cannot be.
        os.remove(s.path(blocked))
        os.mkdir(s.path(blocked))
        type_into(s, window, " BBB")
        time.sleep(0.3)  # the keys reach the program, well before the next save check
        os.kill(process.pid, signal.SIGTERM)
        wait_for("the end's error box", lambda: error_boxes(s), timeout=5)
        body = parse_note(s.read(path))["body"]
        check(body == b"start BBB\r\n", "%s: while the box waits the note holds %r" % (blocked, body))
        expected = ["Unable to write to " + s.path(blocked)]
        check(error_boxes(s) == expected, "%s: boxes %r" % (blocked, dialog_log(s)))
        box = wait_for("the box on the screen", lambda: s.visible_windows("Quillory"))[0]
        s.key(box, "Return")
        code = process.wait(timeout=10)
        check(code == 1, "%s: the program ended with %d" % (blocked, code))
        wait_for("the windows to go", lambda: not note_windows(s))
        os.rmdir(s.path(blocked))


def test_note_paths(s):
    """A note named by a relative path on the first start's command line, by its full path and
    through a symbolic link in second starts is one note in one window; a path of characters that
    Windows-1252 lacks opens its note from a second start."""
    relative = os.path.join("Notes", "21010100000012.note")
    s.write(relative, note_file("Here", "Other", body=b"near\r\n", bounds=(100, 80, 310, 300)))
    folder = "\u0417\u0430\u043c\u0435\u0442\u043a\u0438"
    far = os.path.join(folder, "\u03b1\u03b2\u03b3.note")
    s.write(far, note_file("Elsewhere", "Other", body=b"far away\r\n", bounds=(500, 80, 310, 300)))
    os.symlink(s.path("Notes"), s.path("linked"))
    s.write("quillory.ini", b"[Settings]\r\nStartMinimized=1\r\n")
    start_first(s, relative, shown=False)
    near = wait_for("the note's window", lambda: note_windows(s))[0]
    code, _ = s.run_program(s.path(far))
    check(code == 0, "second start with %s" % far)
    other = wait_for("the window of the note in " + folder, lambda: [w for w in note_windows(s) if w != near])[0]
    wait_bounds(s, other, (500, 80, 310, 300), "the note in " + folder)
    for path in (s.path(relative), s.path("linked", "21010100000012.note"), s.path(far)):
        code, _ = s.run_program(path)
        check(code == 0, "second start with %s" % path)
    time.sleep(0.5)
    check(sorted(note_windows(s)) == sorted([near, other]), "%d note windows" % len(note_windows(s)))
    s.key(other, "ctrl+End")
    type_into(s, other, " and back")
    wait_for("the note saved in its own file",
             lambda: parse_note(s.read(far))["body"] == b"far away and back\r\n", timeout=3)


def test_note_paths_whole_and_as_bytes(s):
    """Second starts with a note at a 272-character path and with a note whose file name is not UTF-8
    (written under a Windows-1252 locale) open both notes, and what is typed into the second is
    saved into its own file; a first start opens that note too."""
    s.write("quillory.ini", b"[Settings]\r\nStartMinimized=1\r\n")
    folder = s.path("Some notes")
    while len(folder) < 250:
        folder = os.path.join(folder, "deeper")
    deep = os.path.join(folder, "n" * (272 - len(folder) - len("/.note")) + ".note")
    check(len(deep) == 272, "a path of %d characters" % len(deep))
    s.write(deep, note_file("Deep", "Other", body=b"deep down\r\n", bounds=(100, 80, 310, 300)))
    cafe = os.fsencode(s.path("Notes")) + b"/caf\xe9.note"
    os.makedirs(s.path("Notes"))
    with open(cafe, "wb") as f:
        f.write(note_file("Cafe", "Other", body=b"coffee\r\n", bounds=(500, 80, 310, 300)))
    process, _ = start_first(s, shown=False)
    for path in (deep, cafe):
        code, _ = s.run_program(path)
        check(code == 0, "second start with %r ended with %d" % (path, code))
    wait_for("the windows of both notes", lambda: len(note_windows(s)) == 2)
    window = [w for w in note_windows(s) if bounds(s, w)[0] > 300]
    check(len(window) == 1, "where the windows lie: %r" % [bounds(s, w) for w in note_windows(s)])
    s.key(window[0], "ctrl+End")
    type_into(s, window[0], " and cake")
    wait_for("the note saved in its own file",
             lambda: parse_note(open(cafe, "rb").read())["body"] == b"coffee and cake\r\n", timeout=3)
    check(sorted(os.listdir(s.path("Notes"))) == [os.fsdecode(b"caf\xe9.note")],
          "files in Notes: %r" % os.listdir(s.path("Notes")))
    process.terminate()
    check(process.wait(timeout=10) == 0, "the program did not end well")

    s.start_program(cafe)
    wait_for("the note's window from a first start", lambda: len(note_windows(s)) == 1)


def test_open_with_xdg_open(s):
    """Ticking "Register .note extension" makes the program the opener of .note files in the
    session's own XDG folders: xdg-open on a note starts the program when it is not running, and
    hands the path to the running instance when it is."""
    s.write(os.path.join("Notes", "21010100000001.note"), note_file("Shopping list", "Home"))
    s.write(os.path.join("Notes", "21010100000002.note"), note_file("Meeting notes", "Work"))
    s.write("quillory.ini", b"[Settings]\r\nStartMinimized=0\r\n")
    process, window = start_first(s)
    entry = os.path.join(s.home, ".local", "share", "applications", "quillory-notefile.desktop")
    check(not os.path.exists(entry), "registered at start-up")
    show_page(s, window, "Settings")
    s.click(window, *REGISTER_POINT)
    wait_for("Register=1 in the settings", lambda: b"Register=1\r\n" in settings_text(s))
    check(os.path.exists(entry), "no desktop entry")
    s.screenshot("registered")
    s.click(window, *EXIT_POINT)
    box = wait_for("the exit question", lambda: [w for w in s.visible_windows("Quillory") if w != window])[0]
    s.key(box, "alt+y")
    check(process.wait(timeout=10) == 0, "the program did not end")

    # Not running: xdg-open starts the program with the note (and waits for it, as it does).
    s.spawn("xdg-open", ["xdg-open", s.path("Notes", "21010100000001.note")])
    wait_for("the note's window from a start by xdg-open", lambda: len(note_windows(s)) == 1, timeout=20)
    s.wait_until_ready()

    # Running: the second start hands the path over and ends.
    opener = s.spawn("xdg-open (running)", ["xdg-open", s.path("Notes", "21010100000002.note")])
    check(opener.wait(timeout=20) == 0, "xdg-open failed with the program running")
    wait_for("the second note's window", lambda: len(note_windows(s)) == 2)
    time.sleep(0.3)
    s.screenshot("opened_by_xdg_open")


def test_screenshots(s):
    """Screenshots of the main window on each page (with --screenshots)."""
    s.write(os.path.join("Notes", "21010100000001.note"), note_file("Shopping list", "Home"))
    s.write(os.path.join("Notes", "21010100000002.note"), note_file("Meeting notes", "Work", rich=True))
    s.write(os.path.join("Notes", "21010100000003.note"), note_file("Passwords", "Work", encrypted=True))
    s.write(os.path.join("Notes", "21010100000004.note"), note_file("Hello from Ann", "[Received] "))
    _, window = start_first(s)
    show_page(s, window, "Notes")
    # Open the categories, the lowest first so the rows above stay where they are.
    for row in (3, 1, 0):
        s.click(window, 33, 62 + 18 * row)
        time.sleep(0.2)
    s.screenshot("page_notes")
    for page in ("Defaults", "Settings", "About"):
        show_page(s, window, page)
        s.screenshot("page_" + page.lower())


TESTS = {name[len("test_"):]: f for name, f in globals().items() if name.startswith("test_")}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--test", required=True, choices=sorted(TESTS))
    parser.add_argument("--screenshots")
    parser.add_argument("--locked-note-tool")
    args = parser.parse_args()
    global LOCKED_NOTE_TOOL
    LOCKED_NOTE_TOOL = args.locked_note_tool

    def out_of_time(*_):
        raise TestFailure("the test ran out of time")

    signal.signal(signal.SIGALRM, out_of_time)
    signal.signal(signal.SIGTERM, out_of_time)
    signal.alarm(TEST_SECONDS)
    try:
        with Session(args.exe, keep=args.screenshots) as s:
            os.environ["QUILLORY_E2E_DIALOG_LOG"] = os.path.join(s.root, "dialogs.jsonl")
            TESTS[args.test](s)
    except TestFailure as failure:
        print("FAIL %s: %s" % (args.test, failure))
        return 1
    finally:
        signal.alarm(0)
    print("PASS", args.test)
    return 0


if __name__ == "__main__":
    sys.exit(main())
