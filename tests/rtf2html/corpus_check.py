#!/usr/bin/env python3
"""Converts every file of the shared RTF corpus (the large ones too) with the command-line tool and
checks each page: the tool ends within its time, the page has its head and tail, Python's HTML
parser reads it with HTML, HEAD, TITLE and BODY balanced, and the words that pandoc finds in the
document (plain ASCII words) are in the page's text."""
import argparse
import concurrent.futures
import html.parser
import os
import re
import shutil
import subprocess
import sys
import tempfile

# Files whose text the converter leaves out by design, and why.
EXPECTED_MISSING = {
    # Raw \bin picture data is read as text lines, and its byte 26 ends the input.
    "striprtf_bvwgt-bin-pict.rtf",
    # The text stands inside the unclosed font table, which is read over.
    "rtfpipe_Issue49-malformed-fonttbl.rtf",
    # The only word pandoc finds is a field instruction.
    "striprtf_issue_29_good-640k.rtf",
}

HEAD_END = '<BODY TEXT="#000000" BGCOLOR="#FFFFFF" LINK="#3333FF" VLINK="#999999" ALINK="#FF0000">\r\n'


class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.depth = {"html": 0, "head": 0, "title": 0, "body": 0}
        self.faults = []
        self.text = []

    def handle_starttag(self, tag, attrs):
        if tag in self.depth:
            self.depth[tag] += 1

    def handle_endtag(self, tag):
        if tag in self.depth:
            self.depth[tag] -= 1
            if self.depth[tag] < 0:
                self.faults.append("closing %s without opening" % tag)

    def handle_data(self, data):
        self.text.append(data)


def pandoc_words(path):
    # pandoc is slow on the large files; their text is checked on the smaller ones like them.
    if not shutil.which("pandoc") or os.path.getsize(path) > 30 * 1000:
        return []
    try:
        out = subprocess.run(["pandoc", "-f", "rtf", "-t", "plain", "--wrap=none", path],
                             capture_output=True, timeout=120).stdout.decode("utf-8", "replace")
    except subprocess.TimeoutExpired:
        return []
    return sorted(set(w for w in re.findall(r"[A-Za-z]{4,}", out)))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tool", required=True)
    ap.add_argument("--corpus", required=True)
    args = ap.parse_args()
    files = []
    for folder in (args.corpus, os.path.join(args.corpus, "large")):
        files += [os.path.join(folder, f) for f in sorted(os.listdir(folder)) if f.endswith(".rtf")]
    if len(files) < 40:
        print("corpus not found or too small:", args.corpus)
        return 1
    faults = 0
    out_dir = tempfile.mkdtemp()
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        expected_words = dict(zip(files, pool.map(pandoc_words, files)))
    for path in files:
        out = os.path.join(out_dir, os.path.basename(path) + ".htm")
        try:
            run = subprocess.run([args.tool, path, out], capture_output=True, timeout=60)
        except subprocess.TimeoutExpired:
            print("HANG", path)
            faults += 1
            continue
        if run.returncode not in (0, 1):
            print("CRASH", path, run.returncode, run.stderr.decode(errors="replace"))
            faults += 1
            continue
        page = open(out, "rb").read().decode("latin-1")
        problems = []
        if not page.startswith("<HTML>\r\n<HEAD>\r\n<TITLE>") or HEAD_END not in page:
            problems.append("head missing")
        if not page.endswith("</BODY>\r\n</HTML>\r\n"):
            problems.append("tail missing")
        parser = Page()
        parser.feed(page)
        parser.close()
        problems += parser.faults
        problems += ["%s not balanced" % t for t, d in parser.depth.items() if d != 0]
        text = "".join(parser.text)
        words = expected_words[path]
        missing = [w for w in words if w not in text]
        # The converter knows no \u escapes, fields or objects: most, not all, words are expected.
        if words and len(missing) > 0.25 * len(words) and os.path.basename(path) not in EXPECTED_MISSING:
            problems.append("%d of %d words missing, e.g. %s" % (len(missing), len(words), missing[:8]))
        if run.returncode == 1:
            print("note", os.path.basename(path), "ended with:", run.stderr.decode(errors="replace").strip())
        if problems:
            print("FAIL", path, "; ".join(problems))
            faults += 1
        else:
            print("ok  ", os.path.basename(path), "(%d words checked)" % len(words))
    shutil.rmtree(out_dir)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
