#!/usr/bin/env python3
"""Speed of the RTF-to-HTML converter beside pandoc and unrtf, in one run; run by hand:

    python3 bench/rtf2html/bench_rtf2html.py --tool build/bin/quillory-rtf2html

Inputs: the rich-edit style file of the shared corpus (1 MB) and a 10 MB one made by the corpus's
generator, each as it is (short lines) and written as one line. Reports MB/s per converter and
input, and for our converter the time of 10 MB over the time of 1 MB (linear: about 10). Then, for
each family of input whose time once grew with the square of its size, the time at four times the
size over the time at the size where it used to take seconds (linear: about 4, goal <= 5).
unrtf is a benchmark peer only: it is installed here (Debian package) when missing and we are root.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

SHARED = os.environ.get("QUILLORY_SHARED_DIR", os.path.join(os.path.dirname(__file__), "../../../shared"))


def ensure_unrtf():
    if shutil.which("unrtf") or os.geteuid() != 0:
        return shutil.which("unrtf")
    subprocess.run(["apt-get", "install", "-y", "-qq", "--no-install-recommends", "unrtf"],
                   env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"), capture_output=True)
    return shutil.which("unrtf")


def source_text(richedit_rtf, out):
    """The generator's input (chapter titles and numbered verses) read back from the 1 MB file."""
    lines = []
    for line in open(richedit_rtf, encoding="latin-1"):
        m = re.match(r"\\pard\\sa200\\sl276\\slmult1\\qc\\b\\f1\\fs32 (.*)\\b0\\f0\\fs22\\par", line)
        if m:
            lines.append(m.group(1))
            continue
        m = re.search(r"\\b (\d+)\\b0  (.*)\\par\s*$", line)
        if m:
            text = re.sub(r"\\(?:i|i0|ul|ulnone|cf\d|f\d|fs\d+)\s?", "", m.group(2))
            text = text.replace("\\rquote ", "'").replace("\\u8220?", '"')
            text = text.replace("\\{", "{").replace("\\}", "}").replace("\\\\", "\\")
            lines.append(m.group(1) + " " + text.strip())
    open(out, "w", encoding="latin-1").write("\n".join(lines) + "\n")


def one_line(path, out):
    data = open(path, "rb").read().replace(b"\r\n", b"").replace(b"\n", b"")
    open(out, "wb").write(data)


def _sa_words(n):
    return "".join("\\sa%d" % (100000 + i) for i in range(n))


# label, input at k times the size, options. At k = 1 each of these took seconds.
GROWTH_FAMILIES = [
    ("a style of 16,000 words used 4,000 times",
     lambda k: "{\\rtf1{\\stylesheet{\\s1" + "\\b" * (16000 * k) + " big;}}" + "\\s1 x" * (4000 * k) + "}", []),
    ("one style number defined 16,000 times",
     lambda k: "{\\rtf1{\\stylesheet" + "{\\s1\\b x;}\n" * (16000 * k) + "} x}", []),
    ("one style with 64,000 different \\sa words",
     lambda k: "{\\rtf1{\\stylesheet{\\s1" + _sa_words(64000 * k) + " x;}}}", []),
    ("a table row of 32,000 groups on one line",
     lambda k: "{\\rtf1\\trowd " + "{\\*\\a}\\widctlpar " * (32000 * k) + "}", []),
    ("64,000 font entries that hold a group", lambda k: "{\\rtf1{\\fonttbl" + "{\\f1 x{y};}" * (64000 * k) + "}}", []),
    ("16,000 colours with optimize",
     lambda k: "{\\rtf1{\\colortbl;" + "\\red1;" * (16000 * k) + "}" + "{\\b x}" * (16000 * k) + "}", ["optimize"]),
]


def growth_ratios(tool, runs=5, scale=4):
    """(label, seconds at 1x, seconds at scale x) per family: medians of the tool's runs."""
    work = tempfile.mkdtemp()
    results = []
    for label, make, options in GROWTH_FAMILIES:
        times = []
        for k in (1, scale):
            path = os.path.join(work, "in.rtf")
            open(path, "w", encoding="latin-1").write(make(k))
            command = [tool, path, os.path.join(work, "out.htm")] + options
            samples = sorted(timed(command, 600) or float("inf") for _ in range(runs))
            times.append(samples[len(samples) // 2])
        results.append((label, times[0], times[1]))
    shutil.rmtree(work)
    return results


def timed(command, timeout):
    start = time.perf_counter()
    try:
        subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=timeout)
    except subprocess.TimeoutExpired:
        return None
    return time.perf_counter() - start


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tool", required=True)
    ap.add_argument("--peer-timeout", type=float, default=240)
    ap.add_argument("--runs", type=int, default=3)
    args = ap.parse_args()
    work = tempfile.mkdtemp()
    rich1 = os.path.join(SHARED, "rtf-corpus/large/richedit_1m.rtf")
    gen = os.path.join(SHARED, "rtf-corpus/large/gen_richedit.py")
    src = os.path.join(work, "kjv.txt")
    source_text(rich1, src)
    inputs = {"1 MB lines": os.path.join(work, "r1.rtf"), "10 MB lines": os.path.join(work, "r10.rtf")}
    shutil.copy(rich1, inputs["1 MB lines"])
    subprocess.run([sys.executable, gen, src, inputs["10 MB lines"], str(10 * 1000 * 1000)], check=True)
    for size in ("1 MB", "10 MB"):
        inputs[size + " one line"] = os.path.join(work, size.replace(" ", "") + "_line.rtf")
        one_line(inputs[size + " lines"], inputs[size + " one line"])

    unrtf = ensure_unrtf()
    converters = {"quillory": lambda i, o: [args.tool, i, o]}
    if shutil.which("pandoc"):
        converters["pandoc"] = lambda i, o: ["pandoc", "-f", "rtf", "-t", "html", "-o", o, i]
    if unrtf:
        converters["unrtf"] = lambda i, o: [unrtf, "--html", i]

    out = os.path.join(work, "out.htm")
    seconds = {}
    print("%-16s %10s" % ("input", "MB") + "".join("%14s" % name for name in converters))
    for label, path in inputs.items():
        mb = os.path.getsize(path) / 1e6
        row = "%-16s %10.2f" % (label, mb)
        for name, command in converters.items():
            runs = args.runs if name == "quillory" else 1
            times = [timed(command(path, out), args.peer_timeout) for _ in range(runs)]
            best = None if None in times else min(times)
            seconds[(name, label)] = best
            row += "%14s" % ("> %ds" % args.peer_timeout if best is None else "%.2f MB/s" % (mb / best))
        print(row, flush=True)
    for shape in ("lines", "one line"):
        t1, t10 = seconds[("quillory", "1 MB " + shape)], seconds[("quillory", "10 MB " + shape)]
        print("quillory, %s: 10 MB takes %.1f times as long as 1 MB" % (shape, t10 / t1))
    shutil.rmtree(work)
    for label, t1, t4 in growth_ratios(args.tool, args.runs):
        print("quillory, %s: 4x the size takes %.1f times as long (%.3f s, goal <= 5)" % (label, t4 / t1, t4),
              flush=True)


if __name__ == "__main__":
    main()
