#!/usr/bin/python3
"""Holds karvel-export to what it must give for drawings with every
irregularity it carries through or leaves out with a word: each drawing
(made by make_export_cases) passes the checks of check_exports.py (the
schema, ezdxf readfile and audit, the DXF against the JSON), and then its
own case in the table below.

  check_export_cases.py --export BIN --karvel BIN --schema FILE --cases MAKE_EXPORT_CASES
"""
import argparse
import json
import math
import os
import subprocess
import sys
import tempfile

import ezdxf
from ezdxf import recover
from ezdxf.lldxf.encoding import decode_dxf_unicode
from jsonschema import Draft202012Validator

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_exports  # noqa: E402

Failure = check_exports.Failure


def expect(condition, what):
    if not condition:
        raise Failure(what)


def dxf_groups(path, section="ENTITIES"):
    """(code, value) of every group of one section of a DXF file (None:
    of the whole file)."""
    lines = open(path, "rb").read().decode("cp1252", "replace").split("\n")
    groups = [(int(lines[i]), lines[i + 1]) for i in range(0, len(lines) - 1, 2)]
    if section is None:
        return groups
    start = groups.index((2, section))
    end = groups.index((0, "ENDSEC"), start)
    return groups[start:end]


def text_of(entity):
    return decode_dxf_unicode(entity.dxf.text)


class Run:
    """One case's exports: the JSON, the DXF read by ezdxf, what the runs
    said on standard error."""

    def __init__(self, tools, drawing, folder):
        self.tools, self.drawing, self.folder = tools, drawing, folder
        self.dxf_path = os.path.join(folder, "case.dxf")
        result = self.export("dxf", self.dxf_path)
        self.stderr = result.stderr.decode("utf-8", "replace")
        self.doc = ezdxf.readfile(self.dxf_path)
        self.json = json.loads(self.export("json", "-").stdout)

    def export(self, fmt, output, *more):
        return subprocess.run([self.tools.export, "-q", "-f", fmt, "-o", output, *more, self.drawing],
                              capture_output=True)

    def notes(self):
        """The JSON's diagnostics and the DXF's own (its 999 comments)."""
        comments = [m for _, m in check_exports.dxf_notes(self.dxf_path, self.doc.encoding)]
        return [d["message"] for d in self.json["diagnostics"]] + comments

    def noted(self, text):
        expect(any(text in m for m in self.notes()), f"no diagnostic says {text!r}: {self.notes()}")


def codepage_texts(run):
    expect(run.doc.header["$DWGCODEPAGE"] == "ANSI_1252", f"declares {run.doc.header['$DWGCODEPAGE']}")
    texts = sorted(text_of(e) for e in run.doc.modelspace().query("TEXT"))
    expect(texts == ["plain", "é°£ π r=5"], f"texts {texts}")
    layers = {layer.dxf.name for layer in run.doc.layers}
    expect({"MAUERä", "_-LAYER"} <= layers, f"layers {layers}")
    expect("TüR" in run.doc.blocks, f"blocks {[b.name for b in run.doc.blocks]}")
    insert = run.doc.modelspace().query("INSERT")[0]
    expect([text_of(a) for a in insert.attribs] == ["öL π"], "the attribute value")
    run.noted('"\u03a6-LAYER" is written to DXF as "_-LAYER"')
    # Recovering readers decode the escapes themselves.
    doc, auditor = recover.readfile(run.dxf_path)
    expect(sorted(e.dxf.text for e in doc.modelspace().query("TEXT")) == ["plain", "é°£ π r=5"], "recover")
    # Raw: the drawing's bytes under its own code page (which ezdxf does
    # not know by that name: it is told).
    raw = os.path.join(run.folder, "raw.dxf")
    run.export("dxf", raw, "--dxf-codepage", "raw")
    doc = ezdxf.readfile(raw, encoding="cp437")
    expect(doc.header["$DWGCODEPAGE"] == "dos437", "raw declares dos437")
    expect(sorted(e.dxf.text for e in doc.modelspace().query("TEXT")) == ["plain", "é°£ π r=5"], "raw texts")
    expect("\u03a6-LAYER" in {layer.dxf.name for layer in doc.layers}, "raw layer names")


def attdef_among_attribs(run):
    insert = next(e for e in run.json["entities"] if e["type"] == "INSERT")
    expect([a["tag"] for a in insert["attributes"]] == ["TAG", "TAG2"], "the insert's attributes")
    kinds = [e["type"] for e in run.json["entities"]]
    expect(kinds[kinds.index("INSERT") + 1] == "ATTDEF", f"the definition after the insert: {kinds}")
    insert = run.doc.modelspace().query("INSERT")[0]
    expect([a.dxf.tag for a in insert.attribs] == ["TAG", "TAG2"], "the DXF insert's attributes")
    expect(len(run.doc.modelspace().query("ATTDEF")) == 1, "the DXF's definition")


def erased_in_sequence(run):
    polyline = next(e for e in run.json["entities"] if e["type"] == "POLYLINE")
    expect(len(polyline["vertices"]) == 3, "three vertices")
    insert = next(e for e in run.json["entities"] if e["type"] == "INSERT")
    expect(len(insert["attributes"]) == 2, "two attributes")
    expect(run.json["skipped"]["deleted"] == 3, f"skipped {run.json['skipped']}")
    expect(len(list(run.doc.modelspace().query("POLYLINE")[0].vertices)) == 3, "three DXF vertices")
    expect(len(run.doc.modelspace().query("INSERT")[0].attribs) == 2, "two DXF attributes")


def orphans(run):
    marked = [e["type"] for e in run.json["entities"] if e.get("orphan")]
    expect(marked == ["ATTRIB", "VERTEX"], f"orphans {marked}")
    for kind, what in (("ATTRIB", "an insert"), ("VERTEX", "a polyline")):
        line = f"{run.drawing}: 1 {kind} that stands outside {what}: left out of the dxf"
        expect(line in run.stderr, f"stderr lacks {line!r}: {run.stderr!r}")
    expect(run.stderr.count("\n") == 2, "once per kind")
    strict = run.export("dxf", os.path.join(run.folder, "strict.dxf"), "--strict")
    expect(strict.returncode == 1, f"--strict exits {strict.returncode}")
    strict = run.export("json", os.path.join(run.folder, "strict.json"), "--strict")
    expect(strict.returncode == 0 and not strict.stderr, "JSON keeps them: nothing left out")


def dimension_without_block(run):
    dimension = run.doc.modelspace().query("DIMENSION")[0]
    block = run.doc.blocks.get(dimension.dxf.geometry)
    expect(block is not None and len(block) == 0, f"names {dimension.dxf.geometry!r}, an empty block")
    run.noted("names no block: written with the empty block")


def viewport_without_view_data(run):
    viewport = run.doc.layouts.active_layout().query("VIEWPORT")[0]
    expect(viewport.dxf.status >= 1, f"status {viewport.dxf.status}")
    # The view height and centre are the second to fourth reals of the
    # MVIEW list (ezdxf 0.18 does not load them from a Release 12 file).
    groups = dxf_groups(run.dxf_path)
    mview = groups[groups.index((1000, "MVIEW")):]
    reals = [float(v) for c, v in mview if c == 1040]
    expect(len(reals) == 14 and reals[1:4] == [8, 6, 4], f"view data {reals}")


def purged_table_entries(run):
    active = [v for v in run.doc.viewports if v.dxf.name == "*ACTIVE"]
    expect(len(active) == 1 and tuple(active[0].dxf.upper_right)[:2] == (1, 1), "the live *ACTIVE alone")
    expect([v.dxf.name for v in run.doc.views] == ["KEPT"], "the live view alone")


def handles(run):
    expect(run.doc.header["$HANDLING"] == 1, "$HANDLING")
    written = [v for c, v in dxf_groups(run.dxf_path) if c == 5]
    expect(written[:2] == ["2A", "2B"] and len(set(written)) == 3, f"handles {written}")
    run.noted("handle 2A is taken: written as 2C")


def attributes_announced_none_follow(run):
    groups = dxf_groups(run.dxf_path)
    expect((66, "1") not in groups and (0, "SEQEND") not in groups, "no 66 1 and no SEQEND")
    run.noted("announces attributes but has none")


def group_out_of_range(run):
    expect(run.doc.modelspace().query("INSERT")[0].dxf.column_count == 32767, "clamped")
    run.noted("group 70 holds 40000, beyond its 16 bits: written as 32767")


def insert_cycle(run):
    counts = {b.name: len(b.query("INSERT")) for b in run.doc.blocks if b.name in ("A", "B")}
    expect(counts == {"A": 1, "B": 0}, f"inserts per block {counts}")
    line = f"{run.drawing}: 2 INSERT that closes a cycle of blocks: left out of the dxf"
    expect(line in run.stderr, f"stderr {run.stderr!r}")


def vertex_flags(run):
    flags = [[v.dxf.flags for v in p.vertices] for p in run.doc.modelspace().query("POLYLINE")]
    expect(flags == [[0, 1], [32, 32]], f"flags {flags}")
    run.noted("flags 64 do not fit its polyline (flags 0): written as 0")


def polyline_counts(run):
    run.noted("gives 5 vertices and 3 faces, and has 3 and 1")
    run.noted("has 1 vertex, too few to draw")
    run.noted("has 0 vertices, too few to draw")


def lossless_numbers(run):
    arc, text, line = run.json["entities"][1:4]
    expect((arc["start_angle"], arc["start_angle_rad"]) == (59.99999999999999, math.pi / 3), f"arc {arc}")
    expect(arc["end_angle_rad"] == 3.6651914291880923, f"arc {arc}")
    expect((text["rotation"], text["rotation_rad"]) == (59.99999999999999, math.pi / 3), f"text {text}")
    expect([i["value"] for i in line["xdata"]][1:] == ["00FF8241"], f"xdata {line['xdata']}")
    groups = [v for c, v in dxf_groups(run.dxf_path) if c == 1004]
    expect(groups == ["00FF8241"], f"DXF 1004 {groups}")


def short_records(run):
    line, arc, text, insert = run.json["entities"][1:5]
    expect((line["start"], line["end"]) == ([1, 2, 3], None), f"line {line}")
    expect((arc["start_angle_rad"], arc["end_angle"], arc["end_angle_rad"]) == (0.5, None, None), f"arc {arc}")
    expect((text["height"], text["text"]) == (0.2, None), f"text {text}")
    expect((insert["insert"], insert["rotation"], insert["xscale"]) == ([4, 4, 0], None, 1), f"insert {insert}")
    lines = run.doc.modelspace().query("LINE")
    expect(tuple(lines[1].dxf.end) == (0, 0, 0), "DXF has no null: the line ends at zeros")


def short_table_records(run):
    layer, view = run.json["tables"]["layers"][0], run.json["tables"]["views"][0]
    expect((layer["name"], layer["color"], layer["linetype_index"], layer["linetype"]) == ("0", 7, None, None),
           f"layer {layer}")
    expect((view["height"], view["width"], view["direction"]) == (10, 12, [0, 0, 1]), f"view {view}")
    expect(all(view[k] is None for k in ("mode_byte", "target", "twist", "twist_rad", "view_mode")), f"view {view}")
    expect(run.doc.layers.get("0").dxf.linetype == "CONTINUOUS", "DXF has no null: the linetype read as index 0")


CASES = {f.__name__: f for f in (
    codepage_texts, attdef_among_attribs, erased_in_sequence, orphans, dimension_without_block,
    viewport_without_view_data, purged_table_entries, handles, attributes_announced_none_follow,
    group_out_of_range, insert_cycle, vertex_flags, polyline_counts, lossless_numbers,
    short_records, short_table_records)}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--export", required=True)
    parser.add_argument("--karvel", required=True)
    parser.add_argument("--schema", required=True)
    parser.add_argument("--cases", required=True, help="the make_export_cases program")
    tools = parser.parse_args()
    tools.header = None
    validator = Draft202012Validator(json.load(open(tools.schema)))
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([tools.cases, folder], check=True)
        made = sorted(f[:-4] for f in os.listdir(folder) if f.endswith(".DWG"))
        if made != sorted(CASES):
            print(f"FAIL the cases made {made} are not those of the table {sorted(CASES)}")
            failures += 1
        for name in made:
            drawing = os.path.join(folder, name + ".DWG")
            work = os.path.join(folder, name)
            os.mkdir(work)
            try:
                check_exports.check_drawing(drawing, tools, validator, work)
                if name in CASES:
                    CASES[name](Run(tools, drawing, work))
            except Exception as e:  # a failed expectation, or a reader refusing the file
                failures += 1
                print(f"FAIL {name}: {type(e).__name__}: {e}")
    print(f"{len(CASES) - failures} of {len(CASES)} cases as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
