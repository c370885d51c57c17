"""A private X session for end-to-end tests: Xvfb on a free display, the jwm window manager and
the trayer tray host, and the program under test in a temporary program folder with its own
runtime folder. Every process started here is ended when the session closes."""
import os
import re
import shutil
import signal
import socket
import subprocess
import tempfile
import time

JWM_CONFIG = """<?xml version="1.0"?>
<JWM>
  <WindowStyle><Font>DejaVu Sans-9</Font></WindowStyle>
  <FocusModel>click</FocusModel>
</JWM>
"""


class TestFailure(Exception):
    pass


def wait_for(what, predicate, timeout=10.0, interval=0.05):
    """Polls predicate until it returns something true; fails with what after timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TestFailure("timed out waiting for " + what)
        time.sleep(interval)


class Session:
    def __init__(self, executable, keep=None):
        self.executable = executable
        self.keep = keep  # folder for screenshots, or None
        self.root = tempfile.mkdtemp(prefix="quillory-e2e-")
        self.program_folder = os.path.join(self.root, "program")
        self.runtime_folder = os.path.join(self.root, "runtime")
        self.home = os.path.join(self.root, "home")
        for folder in (self.program_folder, self.runtime_folder, self.home):
            os.makedirs(folder)
        os.chmod(self.runtime_folder, 0o700)
        self.program = os.path.join(self.program_folder, "quillory")
        shutil.copy2(executable, self.program)
        self.processes = []  # (name, Popen), ended in reverse order
        self.display = None
        self.trayer_window = None

    # -- set-up ---------------------------------------------------------------------------
    def start(self):
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                                 "-nolisten", "tcp", "-noreset"],
                                pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                start_new_session=True)
        self.processes.append(("Xvfb", xvfb))
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 15
        while not number.endswith(b"\n"):
            if time.monotonic() > deadline:
                raise TestFailure("Xvfb did not report its display")
            chunk = os.read(read_end, 16)
            if not chunk:
                raise TestFailure("Xvfb ended before it reported its display")
            number += chunk
        os.close(read_end)
        self.display = ":" + number.decode().strip()

        config = os.path.join(self.root, "jwmrc")
        with open(config, "w") as f:
            f.write(JWM_CONFIG)
        self.spawn("jwm", ["jwm", "-f", config])
        wait_for("the window manager", lambda: "_NET_SUPPORTING_WM_CHECK" in self.x(["xprop", "-root"]))
        self.spawn("trayer", ["trayer", "--edge", "bottom", "--align", "right", "--widthtype", "pixel",
                              "--width", "120", "--heighttype", "pixel", "--height", "24",
                              "--transparent", "false", "--tint", "0x303030", "--SetDockType", "true"])
        # trayer's panel window is the one that embeds the icons.
        self.trayer_window = wait_for("the tray host", lambda: self.window_ids(["--classname", "panel"]))[0]
        return self

    def env(self):
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.home,
            "DISPLAY": self.display,
            "XDG_RUNTIME_DIR": self.runtime_folder,
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
            "TZ": "Europe/Berlin",
            "QT_QPA_PLATFORM": "xcb",
        }
        if os.environ.get("QUILLORY_E2E_DIALOG_LOG"):
            env["QUILLORY_E2E_DIALOG_LOG"] = os.environ["QUILLORY_E2E_DIALOG_LOG"]
        return env

    def spawn(self, name, args, env_changes=None, stderr=subprocess.DEVNULL, **kwargs):
        """Starts a process of the session; env_changes sets variables, or with None unsets them."""
        env = self.env()
        env.update(env_changes or {})
        env = {k: v for k, v in env.items() if v is not None}
        process = subprocess.Popen(args, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=stderr, start_new_session=True, **kwargs)
        self.processes.append((name, process))
        return process

    def close(self):
        for name, process in reversed(self.processes):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
                try:
                    process.wait(timeout=3)
                except subprocess.TimeoutExpired:
                    os.killpg(process.pid, signal.SIGKILL)
                    process.wait(timeout=3)
        shutil.rmtree(self.root, ignore_errors=True)

    def __enter__(self):
        try:
            return self.start()
        except BaseException:
            self.close()
            raise

    def __exit__(self, *exc):
        self.close()

    # -- X ----------------------------------------------------------------------------------
    def x(self, args, check=False, timeout=10):
        result = subprocess.run(args, env=self.env(), capture_output=True, text=True, timeout=timeout)
        if check and result.returncode != 0:
            raise TestFailure("%s failed: %s" % (" ".join(args), result.stderr.strip()))
        return result.stdout

    def window_ids(self, search):
        out = self.x(["xdotool", "search"] + search)
        return [int(w) for w in out.split()]

    def visible_windows(self, title):
        """The mapped windows whose title is exactly title."""
        return self.window_ids(["--onlyvisible", "--name", "^%s$" % re.escape(title)])

    def window_geometry(self, window):
        out = self.x(["xwininfo", "-id", str(window)], check=True)
        values = {}
        for key, name in (("x", "Absolute upper-left X"), ("y", "Absolute upper-left Y"),
                          ("width", "Width"), ("height", "Height")):
            values[key] = int(re.search(name + r":\s+(-?\d+)", out).group(1))
        return values

    def window_name(self, window):
        out = self.x(["xdotool", "getwindowname", str(window)])
        return out.rstrip("\n")

    def tray_icons(self):
        """The windows embedded in the tray host's panel, one per tray icon: (id, description)."""
        tree = self.x(["xwininfo", "-tree", "-id", str(self.trayer_window)])
        found = []
        for line in tree.splitlines():
            m = re.match(r"\s+(0x[0-9a-f]+) (.*)", line)
            # GTK's own 1x1 helper window is no icon.
            if m and not re.search(r"\b1x1\+", line):
                found.append((int(m.group(1), 16), m.group(2).strip()))
        return found

    def click(self, window, x, y, button=1):
        self.x(["xdotool", "mousemove", "--window", str(window), str(x), str(y)], check=True)
        time.sleep(0.1)
        self.x(["xdotool", "click", str(button)], check=True)

    def key(self, window, *keys):
        """Types keys into window through the X test extension, as a keyboard would."""
        self.x(["xdotool", "windowactivate", "--sync", str(window)])
        self.x(["xdotool", "windowfocus", "--sync", str(window)])
        time.sleep(0.1)
        self.x(["xdotool", "key", "--clearmodifiers"] + list(keys), check=True)

    def screenshot(self, name, window=None, margin=8):
        """The screen, or with window only that window and a margin around it, as name.png."""
        if not self.keep:
            return None
        os.makedirs(self.keep, exist_ok=True)
        path = os.path.join(self.keep, name + ".png")
        crop = []
        if window is not None:
            g = self.window_geometry(window)
            left, top = max(0, g["x"] - margin), max(0, g["y"] - margin)
            crop = ["-crop", "%dx%d+%d+%d" % (g["width"] + 2 * margin, g["height"] + 2 * margin, left, top),
                    "+repage"]
        self.x(["import", "-window", "root"] + crop + [path], check=True, timeout=20)
        return path

    def region(self, x, y, width, height):
        """The screen's pixels in a rectangle, row by row, as a list of (r, g, b)."""
        data = subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (width, height, x, y),
                               "+repage", "-depth", "8", "rgb:-"],
                              env=self.env(), capture_output=True, timeout=20).stdout
        if len(data) != width * height * 3:
            raise TestFailure("a screen grab of %dx%d+%d+%d gave %d bytes" % (width, height, x, y, len(data)))
        return [tuple(data[i:i + 3]) for i in range(0, len(data), 3)]

    def pixel(self, x, y):
        """The colour of one screen pixel as (r, g, b)."""
        out = subprocess.run(["import", "-window", "root", "-crop", "1x1+%d+%d" % (x, y), "+repage", "txt:-"],
                             env=self.env(), capture_output=True, text=True, timeout=20).stdout
        m = re.search(r"\((\d+),(\d+),(\d+)", out.splitlines()[-1])
        return tuple(int(v) for v in m.groups()) if m else None

    # -- the program ----------------------------------------------------------------------
    def path(self, *parts):
        return os.path.join(self.program_folder, *parts)

    def write(self, relative, data):
        path = self.path(relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)

    def read(self, relative):
        with open(self.path(relative), "rb") as f:
            return f.read()

    def start_program(self, *args):
        return self.spawn("quillory", [self.program] + list(args), cwd=self.program_folder)

    def run_program(self, *args, timeout=15):
        """A second start: runs to its end and returns (exit code, seconds taken)."""
        began = time.monotonic()
        process = self.spawn("quillory (second start)", [self.program] + list(args), cwd=self.program_folder)
        code = process.wait(timeout=timeout)
        return code, time.monotonic() - began

    def wait_until_ready(self):
        """Until the first instance takes hand-overs."""
        path = os.path.join(self.runtime_folder, "quillory.socket")

        def listening():
            # A connection that sends nothing hands over an empty text, which does nothing.
            probe = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            try:
                probe.connect(path)
                return True
            except OSError:
                return False
            finally:
                probe.close()

        wait_for("the program's hand-over socket", listening)
