#!/usr/bin/env python3
"""Holds the examples' output against karvel's text reports and
karvel-export's pictures, drawing by drawing: entity counts against -e (by
the flat walk and by the nested walk), layers against -l, extents and limits
against -h, texts as UTF-8, the box of model space in world coordinates
inside the extents the picture measures; and eight threads on one drawing
agreeing with one walk.

    check_against_reports.py KARVEL KARVEL_EXPORT EXAMPLES_DIR DRAWING...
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


def nested_counts(examples, drawing):
    """Polylines and inserts as the nested walk yields them (erased left out)."""
    counts = collections.Counter()
    for line in run(f"{examples}/nested_objects", drawing).splitlines()[1:]:
        fields = line.split()
        if fields:
            counts[fields[0]] += 1
    return {"POLYLINE": counts.get("POLYLINE", 0), "INSERT": counts.get("INSERT", 0)}


def report_sequence_owners(karvel, drawing):
    counts = report_counts(karvel, drawing)
    return {"POLYLINE": counts["POLYLINE"], "INSERT": counts["INSERT"]}


def text_count(examples, drawing):
    raw = subprocess.run([f"{examples}/all_texts", drawing], capture_output=True, check=False).stdout
    raw.decode("utf-8")  # raises on anything but UTF-8
    return {"TEXT": len(raw.splitlines())}


def report_text_count(karvel, drawing):
    return {"TEXT": report_counts(karvel, drawing)["TEXT"]}


def world_box_inside_picture(export, examples, drawing):
    """The library's box (x and y) lies inside the picture's extents, which
    add what the picture draws beyond the geometry (glyphs, marks, widths)."""
    svg = subprocess.run([export, "-q", "-f", "svg", "-o", "-", drawing], capture_output=True, check=False).stdout
    m = re.search(rb'data-extents="([^"]*)"', svg)
    # The picture shows the space the drawing was left in.
    paper = re.search(rb'data-space="paper"', svg) is not None
    fields = run(f"{examples}/world_box", *(["--paper"] if paper else []), drawing).split()
    if fields[1:] == ["empty"] or m is None:
        return fields[1:] == ["empty"] and m is None
    x0, y0, _, x1, y1, _ = map(float, fields[1:7])
    e0, f0, e1, f1 = map(float, m.group(1).split())
    slack = 1e-9 * max(1.0, abs(e0), abs(f0), abs(e1), abs(f1)) + 1e-9 * max(abs(e1 - e0), abs(f1 - f0), 1.0)
    # The picture writes its extents to ten digits.
    slack = max(slack, 1e-9 * max(abs(e0), abs(f0), abs(e1), abs(f1), 1.0) * 10)
    return x0 >= e0 - slack and y0 >= f0 - slack and x1 <= e1 + slack and y1 <= f1 + slack


def main():
    karvel, export, examples, drawings = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    failures = 0
    threads = subprocess.run([f"{examples}/shared_drawing", *drawings], capture_output=True, check=False)
    if threads.returncode != 0:
        print(f"shared_drawing: {threads.stderr.decode(errors='replace')}")
        failures += 1
    for drawing in drawings:
        for what, want, got in (("counts", report_counts(karvel, drawing), example_counts(examples, drawing)),
                                ("objects", report_sequence_owners(karvel, drawing), nested_counts(examples, drawing)),
                                ("texts", report_text_count(karvel, drawing), text_count(examples, drawing)),
                                ("world box", True, world_box_inside_picture(export, examples, drawing)),
                                ("layers", report_layers(karvel, drawing), example_layers(examples, drawing)),
                                ("extents", report_extents(karvel, drawing), example_extents(examples, drawing))):
            if want != got:
                print(f"{drawing}: {what}: the report says {want}, the example {got}")
                failures += 1
    print(f"examples: {len(drawings)} drawings, {failures} differences")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
