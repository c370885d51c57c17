#!/usr/bin/env python3
"""Checks that each area under src/ includes only its own headers and those of the areas listed
before it in QUILLORY_ALL_AREAS (root CMakeLists.txt), and that our own headers are included by
their area path in double quotes. Exits non-zero and names every offending line."""
import os
import re
import sys

root = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
src = os.path.join(root, "src")
cmake = open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8").read()
areas = re.search(r"set\(QUILLORY_ALL_AREAS ([^)]*)\)", cmake).group(1).split()
order = {area: i for i, area in enumerate(areas)}


def area_of(rel):
    """The area a path below src/ belongs to: the longest area name that is a folder prefix."""
    best = None
    for area in areas:
        if rel == area or rel.startswith(area + "/"):
            if best is None or len(area) > len(best):
                best = area
    return best


ours = set()
for d, _, files in os.walk(src):
    for f in files:
        if f.endswith(".h"):
            ours.add(os.path.relpath(os.path.join(d, f), src))
basenames = {os.path.basename(h): h for h in ours}

include = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
faults = []
for d, _, files in os.walk(src):
    for f in sorted(files):
        if not f.endswith((".cpp", ".h")):
            continue
        path = os.path.join(d, f)
        rel = os.path.relpath(path, src)
        mine = area_of(rel)
        if mine is None:
            faults.append(f"src/{rel}: not in any area of QUILLORY_ALL_AREAS")
            continue
        for n, line in enumerate(open(path, encoding="utf-8"), 1):
            m = include.match(line)
            if not m:
                continue
            bracket, name = m.groups()
            where = f"src/{rel}:{n}"
            if name in ours:
                if bracket != '"':
                    faults.append(f"{where}: our header <{name}> goes in double quotes")
                theirs = area_of(name)
                if order[theirs] > order[mine]:
                    faults.append(f"{where}: area {mine} may not include {name} (area {theirs} comes after it)")
            elif name in basenames:
                faults.append(f'{where}: include our header by its area path, "{basenames[name]}"')
            elif bracket == '"' and not name.startswith("ui_"):
                faults.append(f"{where}: \"{name}\" is no header of src/")

for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
