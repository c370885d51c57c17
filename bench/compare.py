#!/usr/bin/env python3
"""The program beside its peers, every comparison in one run, as one table (see bench/README.md):

    python3 bench/compare.py [--build build] [--runs 3]

Builds what it needs, installs the peers it lacks (xpad, pandoc; Debian packages, as root), makes
its fixtures in a temporary folder (notes of a few KB, half rich), runs ours and the reference
side by side or interleaved and prints: what, ours, reference, ratio, goal, met. Medians over the
runs; the machine may be shared, so only the ratios count. Each X program runs in a private X
session (Xvfb, jwm, trayer) with its own HOME, as the end-to-end tests do.
"""
import argparse
import glob
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(REPO, "tests", "e2e"))
sys.path.insert(0, os.path.join(HERE, "rtf2html"))
import e2e  # noqa: E402
from x11session import Session, wait_for  # noqa: E402

SHARED = os.environ.get("QUILLORY_SHARED_DIR", os.path.join(REPO, "..", "shared"))
RICH_SAMPLE = (b"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Verdana;}}{\\colortbl ;\\red200\\green0\\blue0;}\r\n"
               b"\\f0\\fs20 ")
ROWS = []


def row(what, ours, ref, unit, goal, lower_is_better=True, limit=1.0):
    """A table row; goal is met when ours/ref is at most limit (or at least, when higher is better)."""
    if ours is None or ref is None:
        ROWS.append((what, fmt(ours, unit), fmt(ref, unit), "-", goal, "?"))
        return
    ratio = ours / ref if ref else (0.0 if ours == 0 else float("inf"))
    if limit is None:
        ROWS.append((what, fmt(ours, unit), fmt(ref, unit), "%.2f" % ratio, goal, "-"))
        return
    met = ratio <= limit if lower_is_better else ratio >= limit
    ROWS.append((what, fmt(ours, unit), fmt(ref, unit), "%.2f" % ratio, goal, "yes" if met else "NO"))


def fmt(value, unit):
    if value is None:
        return "n/a"
    return ("%.3g" % value if value < 100 else "%.0f" % value) + (" " + unit if unit else "")


def print_table():
    head = ("what", "ours", "reference", "ratio", "goal", "met")
    widths = [max(len(str(r[i])) for r in ROWS + [head]) for i in range(6)]
    line = lambda r: "  ".join(str(c).ljust(w) for c, w in zip(r, widths))
    print(line(head))
    print("  ".join("-" * w for w in widths))
    for r in ROWS:
        print(line(r))
    sys.stdout.flush()


# -- set-up ------------------------------------------------------------------------------------------

def apt_install(*packages):
    missing = [p for p in packages if subprocess.run(["dpkg", "-s", p], capture_output=True).returncode != 0]
    if not missing:
        return
    if os.geteuid() != 0:
        sys.exit("compare.py: please install " + " ".join(missing))
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    if subprocess.run(["apt-get", "install", "-y", "-qq"] + missing, env=env, capture_output=True).returncode:
        subprocess.run(["apt-get", "update", "-qq"], env=env, capture_output=True)
        subprocess.run(["apt-get", "install", "-y", "-qq"] + missing, env=env, check=True, capture_output=True)


def build(folder):
    targets = ["quillory", "bench_tree", "bench_find", "bench_crypto", "bench_rtf", "rtftool", "xprobe",
               "quillory-rtf2html", "bench_windows"]
    subprocess.run(["cmake", "-S", REPO, "-B", folder, "-G", "Ninja"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", folder, "-j3", "--target"] + targets, check=True, stdout=subprocess.DEVNULL)
    return os.path.join(os.path.abspath(folder), "bin")


# -- fixtures ----------------------------------------------------------------------------------------

def note_file(name, rich, body, bounds):
    return e2e.note_file(name, "Work", rich=rich, body=body, bounds=bounds)


def note_text(i, size=3000):
    lines, n = [], 0
    while sum(len(x) + 2 for x in lines) < size:
        lines.append("Line %d of note %d: the quick brown fox jumps over the lazy dog." % (n, i))
        n += 1
    return lines


def note_body(i, rich):
    lines = note_text(i)
    if not rich:
        return "\r\n".join(lines).encode("cp1252") + b"\r\n"
    return RICH_SAMPLE + b"".join(b"{\\b %d} %s\\par\r\n" % (n, l.encode("cp1252")) for n, l in enumerate(lines)) + b"}\r\n"


def make_notes(program_folder, count):
    notes = os.path.join(program_folder, "Notes")
    os.makedirs(notes, exist_ok=True)
    paths = []
    for i in range(count):
        path = os.path.join(notes, "%08d.note" % i)
        with open(path, "wb") as f:
            f.write(note_file("Note %d" % i, i % 2 == 1, note_body(i, i % 2 == 1),
                              (20 + 30 * (i % 20), 20 + 20 * (i % 20), 280, 200)))
        paths.append(path)
    return paths


# -- measuring processes -----------------------------------------------------------------------------

def counters(pid):
    """Context switches of each thread (each sleep that ends is one) and CPU ticks of the process."""
    switches = {}
    for status in glob.glob("/proc/%d/task/*/status" % pid):
        try:
            with open(status) as f:
                switches[status] = sum(int(line.split()[1]) for line in f
                                       if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")))
        except OSError:
            pass
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return switches, int(fields[11]) + int(fields[12])


def idle_side_by_side(pids, seconds):
    """Wakeups per second and % of a core of each process over the same seconds. A thread that ends
    meanwhile counts with what it did up to the first sample only."""
    before = [counters(p) for p in pids]
    start = time.monotonic()
    time.sleep(seconds)
    after = [counters(p) for p in pids]
    span = time.monotonic() - start
    hz = os.sysconf("SC_CLK_TCK")
    result = []
    for a, b in zip(after, before):
        wakeups = sum(n - b[0].get(task, 0) for task, n in a[0].items())
        result.append((wakeups / span, 100.0 * (a[1] - b[1]) / hz / span))
    return result


def memory(pid):
    values = {}
    with open("/proc/%d/smaps_rollup" % pid) as f:
        for line in f:
            m = re.match(r"(Rss|Pss|Private_Dirty):\s+(\d+) kB", line)
            if m:
                values[m.group(1)] = int(m.group(2)) / 1024.0
    return values


def timed(command, **kwargs):
    start = time.perf_counter()
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True, **kwargs)
    return time.perf_counter() - start


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


# -- the X sessions ----------------------------------------------------------------------------------

def other_application(s):
    """An xmessage window of another program, made active."""
    s.spawn("xmessage", ["xmessage", "-geometry", "+700+560", "elsewhere"])
    window = wait_for("xmessage", lambda: s.window_ids(["--onlyvisible", "--classname", "xmessage"]))[0]
    s.x(["xdotool", "windowactivate", "--sync", str(window)])
    s.click(window, 5, 5)
    return window


def ours_with_notes(exe, count, body_of=None):
    s = Session(exe).start()
    s.write("quillory.ini", b"[Settings]\r\nStartMinimized=1\r\n")
    paths = make_notes(s.program_folder, count)
    if body_of:
        for i, path in enumerate(paths):
            with open(path, "wb") as f:
                f.write(note_file("Big", True, body_of(i), (20, 20, 500, 400)))
    process = s.start_program()
    s.wait_until_ready()
    for path in paths:
        s.run_program(path)
    wait_for("the note windows", lambda: len(s.visible_windows("fNote")) >= count, timeout=60)
    return s, process.pid, s.visible_windows("fNote")


def xpad_windows(s):
    return [w for w in s.window_ids(["--onlyvisible", "--classname", "xpad"])
            if s.window_geometry(w)["width"] > 100 and s.window_name(w) != "Help"]


def xpad_with_pads(texts):
    """Xpad in its own session and HOME, with one pad per text made through its own command line."""
    s = Session(shutil.which("true")).start()
    first = s.spawn("xpad", ["xpad", "-N"])
    wait_for("xpad's tray icon", lambda: [t for t in s.tray_icons() if '"xpad"' in t[1].lower()], timeout=20)
    for i, text in enumerate(texts):
        path = os.path.join(s.root, "pad%d.txt" % i)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        s.spawn("xpad -f", ["xpad", "-f", path]).wait(timeout=20)
    wait_for("the pads", lambda: len(xpad_windows(s)) >= len(texts), timeout=60)
    time.sleep(1)
    s.spawn("xpad -q", ["xpad", "-q"]).wait(timeout=20)
    first.wait(timeout=20)
    process = s.spawn("xpad", ["xpad", "-N"])
    wait_for("the pads again", lambda: len(xpad_windows(s)) >= len(texts), timeout=60)
    return s, process.pid, xpad_windows(s)


def focus_text(s, window, x, y):
    s.x(["xdotool", "windowactivate", "--sync", str(window)])
    s.click(window, x, y)


# -- the comparisons ---------------------------------------------------------------------------------

def idle_and_memory(exe, runs):
    texts = ["\n".join(note_text(i)) + "\n" for i in range(20)]
    ours, ours_pid, ours_windows = ours_with_notes(exe, 20)
    xpad, xpad_pid, xpad_windows_ = xpad_with_pads(texts)
    try:
        time.sleep(3)
        for s in (ours, xpad):
            other_application(s)
        time.sleep(2)
        samples = [idle_side_by_side([ours_pid, xpad_pid], 10) for _ in range(runs)]
        add_idle_rows("idle, 20 notes, focus elsewhere", samples)

        focus_text(ours, ours_windows[0], 120, 120)
        focus_text(xpad, xpad_windows_[0], 120, 120)
        time.sleep(11)
        samples = [idle_side_by_side([ours_pid, xpad_pid], 10) for _ in range(runs)]
        add_idle_rows("idle, 20 notes, a note focused 10 s after input", samples)

        mine, theirs = memory(ours_pid), memory(xpad_pid)
        for key, label in (("Rss", "RSS"), ("Pss", "PSS"), ("Private_Dirty", "private dirty")):
            row("memory, 20 notes: " + label, mine.get(key), theirs.get(key), "MB", "<= Xpad")
    finally:
        ours.close()
        xpad.close()


def add_idle_rows(label, samples):
    wake = [median([s[i][0] for s in samples]) for i in (0, 1)]
    cpu = [median([s[i][1] for s in samples]) for i in (0, 1)]
    row(label + ": wakeups", wake[0], wake[1], "/s", "<= Xpad")
    row(label + ": CPU", cpu[0], cpu[1], "% core", "<= Xpad")
    for i in (0, 1):
        if (wake[i] > 0 or cpu[i] > 0) and i == 1 and wake[0] <= wake[1] and cpu[0] <= cpu[1]:
            ROWS[-1] = ROWS[-1][:5] + ("yes",)


def window_rounds(bin_folder, runs):
    """What note windows leave behind: the private dirty memory of a process (bench_windows, in an X
    session of its own) after 50, 500 and 2000 rounds of opening a note window, typing a line into
    it, its periodic save and closing it, and the growth per round between the readings. One run's
    growth varies by some 0.15 KB a round with where the allocator happens to place things, so this
    takes the median of at least five runs."""
    tool = os.path.join(bin_folder, "bench_windows")
    marks = (50, 500, 2000)
    for kind in ("plain", "rich", "locked"):
        after = {m: [] for m in marks}
        for _ in range(max(runs, 5)):
            s = Session(shutil.which("true")).start()
            try:
                out = subprocess.run([tool, kind] + [str(m) for m in marks], env=s.env(), capture_output=True,
                                     text=True, timeout=900, check=True).stdout
            finally:
                s.close()
            values = dict(line.split() for line in out.splitlines() if line.strip())
            for m in marks:
                after[m].append(int(values[str(m)]))
        growth = [(b - a) / 450.0 for a, b in zip(after[50], after[500])]
        later = [(b - a) / 1500.0 for a, b in zip(after[500], after[2000])]
        row("note windows, %s note: private dirty after 500 rounds (vs after 50)" % kind,
            median(after[500]) / 1024.0, median(after[50]) / 1024.0, "MB", "no goal", limit=None)
        row("note windows, %s note: growth per round, 50 to 500 (vs goal)" % kind, median(growth), 0.5, "KB",
            "<= 0.5 KB")
        row("note windows, %s note: growth per round, 500 to 2000 (vs goal)" % kind, median(later), 0.5, "KB",
            "<= 0.5 KB")


def typing_delay(exe, bin_folder, runs):
    """The worst event-loop delay while typing into a 1 MB note: ours rich, Xpad's its plain text."""
    rich = open(os.path.join(SHARED, "rtf-corpus/large/richedit_1m.rtf"), "rb").read()
    work = tempfile.mkdtemp()
    plain = os.path.join(work, "plain.txt")
    subprocess.run([os.path.join(bin_folder, "rtftool"), "plain", os.path.join(SHARED, "rtf-corpus/large/richedit_1m.rtf"),
                    plain], check=True)
    ours, _, ours_windows = ours_with_notes(exe, 1, body_of=lambda i: rich)
    xpad, _, xpad_windows_ = xpad_with_pads([open(plain, encoding="utf-8").read()])
    probe = os.path.join(bin_folder, "xprobe")
    worst = {"ours": [], "xpad": []}
    try:
        sessions = {"ours": (ours, ours_windows[0]), "xpad": (xpad, xpad_windows_[0])}
        for s, window in sessions.values():
            focus_text(s, window, 150, 150)
            # The program owns the clipboard: its answers to the probe come from its event loop.
            s.x(["xdotool", "key", "--clearmodifiers", "ctrl+End", "shift+Left", "shift+Left", "ctrl+c", "End"])
        # Both lay a large text out in the background after loading it, in steps that hold the event
        # loop up for tens of milliseconds on a busy machine: typing is measured once that is over.
        time.sleep(5)
        text = "typing into a long note, saved as it goes. " * 8
        for _ in range(runs):
            probes = {}
            typists = []
            for name, (s, window) in sessions.items():
                probes[name] = subprocess.Popen([probe, "clip", "15"], env=s.env(), stdout=subprocess.PIPE, text=True)
                typists.append(subprocess.Popen(["xdotool", "type", "--delay", "40", text], env=s.env()))
            for name, p in probes.items():
                out, _ = p.communicate(timeout=60)
                worst[name].append(float(out.split()[0]) if out.strip() else None)
            for t in typists:
                t.wait(timeout=60)
    finally:
        ours.close()
        xpad.close()
        shutil.rmtree(work, ignore_errors=True)
    row("typing into a 1 MB note: worst event-loop delay", median(worst["ours"]), median(worst["xpad"]), "ms",
        "<= Xpad")


def startup(exe, bin_folder, runs):
    probe = os.path.join(bin_folder, "xprobe")
    results = {0: [], 10000: [], "xpad": []}
    sessions = {}
    try:
        for count in (0, 10000):
            s = Session(exe).start()
            s.write("quillory.ini", b"[Settings]\r\nStartMinimized=1\r\n")
            make_notes(s.program_folder, count)
            sessions[count] = s
        xpad = Session(shutil.which("true")).start()
        sessions["xpad"] = xpad
        first = xpad.spawn("xpad", ["xpad", "-N"])  # its first start (the help window) is not timed
        wait_for("xpad's tray icon", lambda: xpad.tray_icons(), timeout=20)
        xpad.spawn("xpad -q", ["xpad", "-q"]).wait(timeout=20)
        first.wait(timeout=20)
        for _ in range(runs):
            for key, s in sessions.items():
                command = ["xpad", "-N"] if key == "xpad" else [s.program]
                out = subprocess.run([probe, "tray", str(s.trayer_window)] + command, env=s.env(),
                                     cwd=s.program_folder, capture_output=True, text=True, timeout=120).stdout.split()
                results[key].append(float(out[0]))
                pid = int(out[1])
                os.kill(pid, 15)
                wait_for("the program to end", lambda: not os.path.exists("/proc/%d/stat" % pid) or
                         open("/proc/%d/stat" % pid).read().split(")")[1].split()[0] == "Z", timeout=30)
                try:
                    os.waitpid(pid, os.WNOHANG)
                except ChildProcessError:
                    pass
                time.sleep(0.5)
    finally:
        for s in sessions.values():
            s.close()
    row("start-up to the tray icon, 0 notes (Xpad 0)", median(results[0]), median(results["xpad"]), "ms", "no goal",
        limit=None)
    row("start-up to the tray icon, 10,000 notes (Xpad 0)", median(results[10000]), median(results["xpad"]), "ms",
        "no goal", limit=None)


def tree_build(bin_folder, runs):
    for count in (1000, 10000):
        folder = tempfile.mkdtemp()
        paths = make_notes(folder, count)
        ours, cat = [], []
        timed(["cat"] + paths)  # the page cache
        for _ in range(runs):
            out = subprocess.run([os.path.join(bin_folder, "bench_tree"), folder, "1"], capture_output=True, text=True,
                                 check=True).stdout
            ours.append(float(out.split()[-1]) / 1000)
            cat.append(timed(["cat"] + paths))
        shutil.rmtree(folder)
        row("tree build, %d notes (vs cat)" % count, median(ours) * 1000, median(cat) * 1000, "ms", "no goal",
            limit=None)


def rtf_layer(bin_folder, runs):
    import bench_rtf2html as r2h
    work = tempfile.mkdtemp()
    rich1 = os.path.join(SHARED, "rtf-corpus/large/richedit_1m.rtf")
    src = os.path.join(work, "kjv.txt")
    r2h.source_text(rich1, src)
    big = os.path.join(work, "r10.rtf")
    subprocess.run([sys.executable, os.path.join(SHARED, "rtf-corpus/large/gen_richedit.py"), src, big,
                    str(10 * 1000 * 1000)], check=True)
    out = os.path.join(work, "out")
    tool = os.path.join(bin_folder, "rtftool")
    cases = [
        ("RTF read, 10 MB (pandoc to json)", [tool, "read", big], ["pandoc", "-f", "rtf", "-t", "json", "-o", out, big]),
        ("RTF read+write, 10 MB (pandoc rtf to rtf)", [tool, "write", big, out],
         ["pandoc", "-f", "rtf", "-t", "rtf", "-o", out, big]),
        ("RTF plain text, 10 MB (pandoc to plain)", [tool, "plain", big, out],
         ["pandoc", "-f", "rtf", "-t", "plain", "-o", out, big]),
        ("converter RTF to HTML, 10 MB (pandoc to html)", [os.path.join(bin_folder, "quillory-rtf2html"), big, out],
         ["pandoc", "-f", "rtf", "-t", "html", "-o", out, big]),
    ]
    for label, mine, theirs in cases:
        ours = [timed(mine) for _ in range(runs)]
        ref = timed(theirs)  # one run: the peer takes long
        row(label, median(ours), ref, "s", "no goal", limit=None)
    shutil.rmtree(work)
    # The converter's inputs that once took time squared: four times the size, against itself.
    for label, t1, t4 in r2h.growth_ratios(os.path.join(bin_folder, "quillory-rtf2html"), max(runs, 5)):
        row("converter, %s: 4x size (vs 1x)" % label, t4 * 1000, t1 * 1000, "ms", "linear: ratio <= 5", limit=5)


def find_rows(bin_folder):
    out = subprocess.run([os.path.join(bin_folder, "bench_find"), "10000", "5"], capture_output=True, text=True,
                         check=True).stdout
    m = re.search(r"find: ([\d.]+) ms\s+grep -ril: ([\d.]+) ms", out)
    row("find, 10,000 notes (vs grep -ril)", float(m.group(1)), float(m.group(2)), "ms", "no goal", limit=None)


def rtf_growth(bin_folder):
    out = subprocess.run([os.path.join(bin_folder, "bench_rtf"), "--benchmark_filter=readManyFonts|richEditLoadLongWord",
                          "--benchmark_format=json"], capture_output=True, text=True, check=True).stdout
    report, _ = json.JSONDecoder().raw_decode(out[out.index("{"):])
    times = {b["name"]: b["real_time"] for b in report["benchmarks"]}
    for label, small, large in (("RTF read, 50,000 fonts (vs 5,000)", "readManyFonts/5000", "readManyFonts/50000"),
                                ("rich edit, 200,000-character word (vs 20,000)", "richEditLoadLongWord/20000",
                                 "richEditLoadLongWord/200000")):
        t1 = next(v for k, v in times.items() if k.startswith(small + "/"))
        t10 = next(v for k, v in times.items() if k.startswith(large + "/"))
        row(label, t10, t1, "ms", "linear: ratio <= 15", limit=15)


def cipher_rows(bin_folder):
    # The tool repeats each benchmark itself and prints the console table, medians included; the
    # repetitions of ours and libcrypto's are interleaved, so that a busy spell of the machine falls
    # on both.
    out = subprocess.run([os.path.join(bin_folder, "bench_crypto"),
                          "--benchmark_filter=^(Ours|Libcrypto)(BlowfishCbc/.*/8192|Md5/8192)",
                          "--benchmark_enable_random_interleaving=true"],
                         capture_output=True, text=True, check=True).stdout
    medians = {m.group(1): float(m.group(2)) for m in re.finditer(r"^(\S+?)/repeats:\d+_median\s+([\d.]+) ns", out, re.M)}
    # Times: decryption is to take at most 1/1.5 of libcrypto's (1.5 times its speed).
    for label, name, goal, limit in (
            ("Blowfish-CBC encrypt, 8 KB (vs libcrypto)", "BlowfishCbc/Encrypt/8192", "<= libcrypto", 1.0),
            ("Blowfish-CBC decrypt, 8 KB (vs libcrypto)", "BlowfishCbc/Decrypt/8192", "<= libcrypto / 1.5", 1 / 1.5),
            ("MD5, 8 KB (vs libcrypto)", "Md5/8192", "<= libcrypto", 1.0)):
        row(label, medians["Ours" + name] / 1000, medians["Libcrypto" + name] / 1000, "us", goal, limit=limit)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(REPO, "build"))
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--only", default="",
                    help="comma-separated: idle,windows,typing,startup,tree,rtf,find,growth,cipher")
    args = ap.parse_args()
    apt_install("xpad", "pandoc", "xvfb", "jwm", "trayer", "xdotool", "x11-utils")
    bin_folder = build(args.build)
    exe = os.path.join(bin_folder, "quillory")
    steps = {
        "idle": lambda: idle_and_memory(exe, args.runs),
        "windows": lambda: window_rounds(bin_folder, args.runs),
        "typing": lambda: typing_delay(exe, bin_folder, args.runs),
        "startup": lambda: startup(exe, bin_folder, args.runs),
        "tree": lambda: tree_build(bin_folder, args.runs),
        "rtf": lambda: rtf_layer(bin_folder, args.runs),
        "find": lambda: find_rows(bin_folder),
        "growth": lambda: rtf_growth(bin_folder),
        "cipher": lambda: cipher_rows(bin_folder),
    }
    chosen = [s for s in args.only.split(",") if s] or list(steps)
    for name in chosen:
        try:
            steps[name]()
        except Exception as error:  # one failed comparison leaves the others standing
            ROWS.append((name, "failed: %s" % error, "", "", "", "?"))
    print_table()


if __name__ == "__main__":
    main()
