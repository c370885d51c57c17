#!/usr/bin/env python3
"""The HTML export of a rich note in a real browser: the RTF our rich editor writes for a note with
bold, italic, red text, bullets and a centred line goes through the converter, and headless
Chromium renders the page. Checks the markup and that the screenshot shows red text; the screenshot
stays in the build folder to be looked at."""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--note-tool", required=True)
    ap.add_argument("--converter", required=True)
    ap.add_argument("--screenshot", required=True)
    args = ap.parse_args()
    browser = shutil.which("chromium") or shutil.which("chromium-browser")
    if not browser:
        print("chromium is not installed (scripts/install-deps.sh brings it)")
        return 1
    work = tempfile.mkdtemp()
    rtf, page = os.path.join(work, "note.rtf"), os.path.join(work, "note.htm")
    subprocess.run([args.note_tool, rtf], check=True, env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    subprocess.run([args.converter, rtf, page], check=True)
    html = open(page, encoding="latin-1").read()
    faults = []
    for markup in ("<B>", "Bold words here", "<I>", '<FONT COLOR="#FF0000">', "<LI type=disc>",
                   "First bullet item", "Second bullet item", "<CENTER>", "Centred line"):
        if markup not in html:
            faults.append("page lacks " + markup)
    if os.path.exists(args.screenshot):
        os.remove(args.screenshot)
    subprocess.run([browser, "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                    "--user-data-dir=" + os.path.join(work, "profile"), "--window-size=640,400",
                    "--screenshot=" + args.screenshot, "file://" + page],
                   capture_output=True, timeout=120)
    if not os.path.exists(args.screenshot):
        faults.append("no screenshot")
    else:
        # Pure red pixels are only in the red words.
        histogram = subprocess.run(["convert", args.screenshot, "-fuzz", "20%", "-fill", "black", "+opaque",
                                    "#FF0000", "-format", "%[fx:mean.r]", "info:"],
                                   capture_output=True, text=True).stdout
        if not histogram or float(histogram) <= 0.0001:
            faults.append("no red text in the screenshot (%s)" % histogram)
    shutil.rmtree(work)
    for fault in faults:
        print(fault)
    print(html)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
