#!/usr/bin/env python3
"""Holds the three examples' output against karvel's text reports, drawing by
drawing: entity counts against -e, layers against -l, extents and limits
against -h.

    check_against_reports.py KARVEL EXAMPLES_DIR DRAWING...
"""
import collections
import re
import subprocess
import sys

# The -e report's lines and the type names list_entities prints.
SUMMARY = {"3D Faces": "3DFACE", "3D Lines": "3DLINE", "Arcs": "ARC", "Blocks": "INSERT", "Circles": "CIRCLE",
           "Lines": "LINE", "Points": "POINT", "Plines": "POLYLINE", "Solids": "SOLID", "Text": "TEXT",
           "Traces": "TRACE"}


def run(*args):
    return subprocess.run(args, capture_output=True, check=False).stdout.decode("latin-1")


def report_counts(karvel, drawing):
    counts = {}
    for line in run(karvel, "-e", drawing).splitlines():
        m = re.match(r"^(.+?)\s*: (\d+)$", line)
        if m and m.group(1) in SUMMARY:
            counts[SUMMARY[m.group(1)]] = int(m.group(2))
    return counts


def example_counts(examples, drawing):
    counts = collections.Counter()
    for line in run(f"{examples}/list_entities", drawing).splitlines()[1:]:
        fields = line.split()
        if len(fields) >= 2 and fields[1] != "(deleted)":
            counts[fields[0]] += 1
    return {kind: counts.get(kind, 0) for kind in SUMMARY.values()}


def report_layers(karvel, drawing):
    text = run(karvel, "-l", drawing)
    rows = text.split("---------------------------------------------------------------------------")
    if len(rows) < 3:
        return set()
    names = set()
    for line in rows[1].splitlines():
        name = line[:33].rstrip()
        if name and "(purged)" not in line:
            names.add(name)
    return names


def example_layers(examples, drawing):
    return {line[:32].rstrip() for line in run(f"{examples}/count_by_layer", drawing).splitlines() if line.strip()}


def report_extents(karvel, drawing):
    found = {}
    for line in run(karvel, "-h", drawing).splitlines():
        m = re.match(r"^(Extent [12]|Limits [12]) +X : (\S+)\tY: (\S+)(?:\tZ: (\S+))?$", line)
        if m:
            found[m.group(1)] = [v for v in m.group(2, 3, 4) if v is not None]
    return found


def example_extents(examples, drawing):
    found = {}
    for line in run(f"{examples}/print_header", drawing).splitlines():
        fields = line.split()
        if fields and fields[0] == "extents":
            found["Extent 1"], found["Extent 2"] = fields[1:4], fields[5:8]
        elif fields and fields[0] == "limits":
            found["Limits 1"], found["Limits 2"] = fields[1:3], fields[4:6]
    return found


def main():
    karvel, examples, drawings = sys.argv[1], sys.argv[2], sys.argv[3:]
    failures = 0
    for drawing in drawings:
        for what, want, got in (("counts", report_counts(karvel, drawing), example_counts(examples, drawing)),
                                ("layers", report_layers(karvel, drawing), example_layers(examples, drawing)),
                                ("extents", report_extents(karvel, drawing), example_extents(examples, drawing))):
            if want != got:
                print(f"{drawing}: {what}: the report says {want}, the example {got}")
                failures += 1
    print(f"examples: {len(drawings)} drawings, {failures} differences")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
