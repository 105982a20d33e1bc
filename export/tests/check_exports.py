#!/usr/bin/python3
"""Checks karvel-export on real drawings: for each drawing, its JSON parses
(jq), validates against the schema, is valid UTF-8, and counts the entities
and lists the layers that karvel's -e and -l reports do; its DXF loads in
ezdxf, audits without errors, and holds the entity kinds and counts, the
layer table and the coordinates of the JSON; and one JSON Lines run over all
of them gives the same objects, one line each.

  check_exports.py --export BIN --karvel BIN --schema FILE [--header HEADER_H] [--jobs N]
                   [--js-readers DIR] DRAWING_OR_FOLDER...

With --js-readers (a folder with read_dxf.mjs and its node_modules), each
DXF is read by two JavaScript parsers too, and their entity kinds and
counts, layers, blocks and texts must be those of ezdxf and the JSON.

Folders are searched for *.DWG. A folder that does not exist is skipped with
a message; exit status 77 (skipped) when no drawing was found at all.
"""
import argparse
import collections
import concurrent.futures
import json
import math
import os
import re
import subprocess
import sys
import tempfile

import ezdxf
from ezdxf.lldxf.encoding import decode_dxf_unicode
from jsonschema import Draft202012Validator, RefResolver

SKIPPED = 77

# The eleven kinds of karvel's entity summary, by the JSON type that counts
# on each line.
SUMMARY_LINES = [
    ("3D Faces", "3DFACE"), ("3D Lines", "3DLINE"), ("Arcs", "ARC"), ("Blocks", "INSERT"),
    ("Circles", "CIRCLE"), ("Lines", "LINE"), ("Points", "POINT"), ("Plines", "POLYLINE"),
    ("Solids", "SOLID"), ("Text", "TEXT"), ("Traces", "TRACE"),
]

# ezdxf 0.18 reports this fix on the Release 12 files it writes itself
# whenever a block holds a polyline; it is no fault of the file.
EZDXF_OWN_FIXES = ("entity with invalid owner handle #None",)

# The Python codec of each code page the exporter names.
CODECS = {"437": "cp437", "850": "cp850", "1252": "cp1252"}


class Failure(Exception):
    pass


def run(args, **kw):
    return subprocess.run(args, capture_output=True, **kw)


def summary_counts(karvel, drawing):
    out = run([karvel, "-e", drawing]).stdout.decode("latin-1")
    counts = {}
    for label, kind in SUMMARY_LINES:
        for line in out.splitlines():
            if line.startswith(label.ljust(9) + ":"):
                counts[kind] = int(line.split(":")[1])
    if len(counts) != len(SUMMARY_LINES):
        raise Failure("karvel -e printed no entity summary")
    return counts


def layer_listing(karvel, drawing, codec):
    """(name, off, colour, linetype or None) of each layer line of -l."""
    out = run([karvel, "-l", drawing]).stdout.decode(codec)
    lines = out.split("\n")
    start = next(i for i, line in enumerate(lines) if line.startswith("Layer ") and "Status" in line) + 2
    layers = []
    for line in lines[start:]:
        if line.startswith("-" * 20):
            break
        name, rest = line[:33].rstrip(" "), line[33:]
        if rest.startswith("\t(purged)"):
            layers.append((name, "purged"))
            continue
        fields = rest.split(None, 2)
        linetype = fields[2].rstrip(" ") if len(fields) > 2 else ""
        layers.append((name, fields[0] == "OFF", int(fields[1]), linetype))
    return sorted(layers)


def as_read(value, zero):
    """A field a short record lacks (null in JSON) as the report and the
    DXF have it: read from the zeros that stand for the bytes it lacks."""
    return zero if value is None else value


# The linetype of a layer whose record lacks its index: the listing shows
# whatever its read of the short record left there.
NOT_HELD = "\0not held"


def json_layers(document):
    """The same from the JSON, as the listing shows them: purged linetypes
    are left unnamed."""
    linetypes = document["tables"]["linetypes"]
    layers = []
    for layer in document["tables"]["layers"]:
        if layer["purged"]:
            layers.append((layer["name"], "purged"))
            continue
        index = layer["linetype_index"]
        if index is None:
            linetype = NOT_HELD
        elif 0 <= index < 100:
            named = index < len(linetypes) and not linetypes[index]["purged"]
            linetype = linetypes[index]["name"] if named else ""
        else:
            linetype = "Out of range (100)"
        layers.append((layer["name"], as_read(layer["off"], False), abs(as_read(layer["color"], 0)), linetype))
    return sorted(layers)


# Fields whose value went through a conversion of units (radians to
# degrees) on the way; the rest must be the very same double.
CONVERTED = {"rotation", "start_angle", "end_angle"}


def same(a, b, what, converted=False):
    """Numbers of the JSON and of the DXF: the same double, or within 1e-9
    where a unit was converted; a null (NaN) is not compared."""
    if isinstance(a, (list, tuple)):
        if len(a) < len(b) and len(a) == 2:  # a 2D point against ezdxf's 3D vector
            b = b[:2]
        if len(a) != len(b):
            raise Failure(f"{what}: {a} against {b}")
        for x, y in zip(a, b):
            same(x, y, what, converted)
        return
    if a is None:
        return
    if not (a == b or (converted and math.isclose(a, b, rel_tol=1e-9, abs_tol=1e-9))):
        raise Failure(f"{what}: JSON {a!r}, DXF {b!r}")


GEOMETRY = {
    "LINE": ("start", "end"), "3DLINE": ("start", "end"), "POINT": ("location",),
    "CIRCLE": ("center", "radius"), "ARC": ("center", "radius", "start_angle", "end_angle"),
    "TEXT": ("insert", "height", "rotation"), "ATTRIB": ("insert", "height"),
    "SOLID": ("vtx0", "vtx1", "vtx2", "vtx3"), "TRACE": ("vtx0", "vtx1", "vtx2", "vtx3"),
    "3DFACE": ("vtx0", "vtx1", "vtx2", "vtx3"), "INSERT": ("insert", "xscale", "yscale", "zscale", "rotation"),
    "VERTEX": ("location",),
}


def dxf_kind(json_type):
    return "LINE" if json_type == "3DLINE" else json_type


def compare_entity(j, d, where, renamed):
    kind = j["type"]
    if d.dxftype() != dxf_kind(kind):
        raise Failure(f"{where}: JSON {kind}, DXF {d.dxftype()}")
    if d.dxf.layer != (renamed.get(j["layer"], j["layer"]) if j["layer"] is not None else "0"):
        raise Failure(f"{where}: layer {j['layer']!r} against {d.dxf.layer!r}")
    for field in GEOMETRY.get(kind, ()):
        value = d.dxf.get(field)
        if value is None:
            value = d.dxf.get_default(field)
        same(j[field], tuple(value) if hasattr(value, "__iter__") else value, f"{where} {kind} {field}",
             field in CONVERTED)
    if kind == "INSERT" and d.dxf.name != j["name"]:
        raise Failure(f"{where}: INSERT of {j['name']!r} against {d.dxf.name!r}")
    if kind == "POLYLINE":
        vertices = list(d.vertices)
        if len(vertices) != len(j["vertices"]):
            raise Failure(f"{where}: {len(j['vertices'])} vertices against {len(vertices)}")
        for n, (jv, dv) in enumerate(zip(j["vertices"], vertices)):
            compare_entity(jv, dv, f"{where} vertex {n}", renamed)
    if kind == "INSERT" and j.get("attributes") is not None:
        attribs = list(d.attribs)
        if len(attribs) != len(j["attributes"]):
            raise Failure(f"{where}: {len(j['attributes'])} attributes against {len(attribs)}")
        for n, (ja, da) in enumerate(zip(j["attributes"], attribs)):
            compare_entity(ja, da, f"{where} attribute {n}", renamed)


def compare_entities(json_entities, dxf_entities, where, left_out, renamed):
    """Records of the JSON that the DXF cannot hold (out of place, or noted
    as left out of it at their offset) are not compared."""
    json_entities = [e for e in json_entities if not e.get("orphan") and e["offset"] not in left_out]
    dxf_entities = list(dxf_entities)
    jc = collections.Counter(dxf_kind(e["type"]) for e in json_entities)
    dc = collections.Counter(e.dxftype() for e in dxf_entities)
    if jc != dc:
        raise Failure(f"{where}: kinds and counts differ: JSON {dict(jc)}, DXF {dict(dc)}")
    for n, (j, d) in enumerate(zip(json_entities, dxf_entities)):
        compare_entity(j, d, f"{where} #{n} (offset {j['offset']})", renamed)


def dxf_notes(path, encoding):
    """The DXF's diagnostics (999 comments, "warning: SECTION at 0xOFFSET:
    message") as (offset or None, message)."""
    lines = open(path, "rb").read().decode(encoding, "replace").split("\n")
    notes = []
    for i in range(0, len(lines) - 1, 2):
        if lines[i] != "999":
            continue
        comment = lines[i + 1]
        match = re.match(r"\w+: [\w ]+?(?: at 0x([0-9A-F]+))?: (.*)", decode_dxf_unicode(comment))
        if match:
            notes.append((int(match.group(1), 16) if match.group(1) else None, match.group(2)))
    return notes


# Kinds each JavaScript parser does not read (it leaves them out); the
# attributes and definitions, which the readers place differently (dxf
# lists an insert's attributes beside it, ezdxf gives no definitions
# outside blocks), are not counted.
NOT_COUNTED = {"ATTRIB", "ATTDEF"}
JS_UNREAD = {"dxf-parser": {"VIEWPORT", "TRACE", "SHAPE"}, "dxf": {"TRACE", "SHAPE"}}


def check_js_readers(readers, dxf_path, doc, document, renamed):
    result = run(["node", os.path.join(readers, "read_dxf.mjs"), dxf_path])
    if result.returncode != 0:
        raise Failure(f"read_dxf.mjs exited {result.returncode}: {result.stderr[-300:]!r}")
    read = json.loads(result.stdout)
    kinds = collections.Counter(e.dxftype() for e in doc.modelspace())
    kinds.update(e.dxftype() for e in doc.layouts.active_layout())
    layers = {renamed.get(layer["name"], layer["name"]) for layer in document["tables"]["layers"]}
    blocks = {renamed.get(block["name"], block["name"]) for block in document["blocks"]}
    texts = [e["text"] for e in document["entities"] if e["type"] == "TEXT"]
    # A text a short record lacks is null in JSON; the DXF holds what was read of it.
    held = collections.Counter(t for t in texts if t is not None)
    for parser in ("dxf-parser", "dxf"):
        got = read[parser]
        if "error" in got:
            raise Failure(f"{parser}: {got['error']}")
        expected = {k: n for k, n in kinds.items() if k not in JS_UNREAD[parser] | NOT_COUNTED}
        counted = {k: n for k, n in got["kinds"].items() if k not in NOT_COUNTED}
        if counted != expected:
            raise Failure(f"{parser}: kinds {counted}, ezdxf {expected}")
        if not layers <= set(got["layers"]):
            raise Failure(f"{parser}: layers {got['layers']} lack some of the drawing's")
        # dxf takes every line "BLOCK" for the start of a block, a block's
        # name too: only dxf-parser's blocks are held against the
        # drawing's (and the empty one that dimensions naming none take).
        if parser == "dxf-parser" and (len(got["blocks"]) != len(document["blocks"]) + 1 or
                                       not blocks <= set(got["blocks"])):
            raise Failure(f"{parser}: blocks {got['blocks']}, the drawing's {sorted(blocks)}")
        if len(got["texts"]) != len(texts) or held - collections.Counter(got["texts"]):
            raise Failure(f"{parser}: texts {got['texts']}, JSON {texts}")


def check_dxf(document, dxf_path, validator, js_readers=None):
    doc = ezdxf.readfile(dxf_path)
    notes = dxf_notes(dxf_path, doc.encoding)
    # Names written otherwise (bad characters, repeated, or characters the
    # file's code page lacks), as the DXF's notes give them.
    renamed = {}
    for _, message in notes:
        match = re.match(r'the name "(.*)" is written to DXF as "(.*)"$', message)
        if match:
            renamed[match.group(1)] = match.group(2)
    auditor = doc.audit()
    if auditor.has_errors:
        raise Failure("ezdxf audit: " + "; ".join(e.message for e in auditor.errors[:5]))
    fixes = [f.message for f in auditor.fixes if not any(s in f.message for s in EZDXF_OWN_FIXES)]
    if fixes:
        raise Failure("ezdxf audit fixed: " + "; ".join(fixes[:5]))
    # The layer table: every layer of the drawing, and at most the two
    # that DXF readers add ("0" where the drawing has none, "Defpoints").
    dxf_layers = {layer.dxf.name: layer for layer in doc.layers}
    for layer in document["tables"]["layers"]:
        d = dxf_layers.pop(renamed.get(layer["name"], layer["name"]), None)
        if d is None:
            raise Failure(f"layer {layer['name']!r} is missing from the DXF")
        if d.is_off() != as_read(layer["off"], False) or d.is_frozen() != as_read(layer["frozen"], False):
            raise Failure(f"layer {layer['name']!r}: off/frozen differ")
        if 1 <= abs(as_read(layer["color"], 0)) <= 255 and d.color != abs(layer["color"]):
            raise Failure(f"layer {layer['name']!r}: colour {layer['color']} against {d.color}")
    if set(dxf_layers) - {"0", "Defpoints"}:
        raise Failure(f"the DXF has layers the drawing has not: {sorted(dxf_layers)}")
    # Entities, model space and paper space apart, in walk order.
    left_out = {offset for offset, message in notes
                if re.match(r"\w+ at 0x[0-9A-F]+ .*: left out of the DXF$", message)}
    entities = document["entities"]
    compare_entities([e for e in entities if not e["paperspace"]], doc.modelspace(), "model space", left_out, renamed)
    compare_entities([e for e in entities if e["paperspace"]], doc.layouts.active_layout(), "paper space", left_out, renamed)
    for block in document["blocks"]:
        name = renamed.get(block["name"], block["name"])
        if name not in doc.blocks:
            raise Failure(f"block {name!r} is missing from the DXF")
        compare_entities(block["entities"], doc.blocks.get(name), f"block {name}", left_out, renamed)
    check_dxf_header(doc, document, validator.schema)
    if js_readers:
        check_js_readers(js_readers, dxf_path, doc, document, renamed)


# DXF header variables that are not the JSON setting of their name as it
# stands: the file's own, names for the JSON's indices, dates as Julian
# days, those that depend on the export's handles, and ezdxf's own.
DXF_OWN_VARIABLES = {"$ACADVER", "$DWGCODEPAGE", "$CLAYER", "$CELTYPE", "$TEXTSTYLE", "$DIMSTYLE", "$CECOLOR",
                     "$HANDLING", "$HANDSEED", "$TDCREATE", "$TDUPDATE", "$FINGERPRINTGUID", "$VERSIONGUID"}
DIMSTYLE_OWN_ATTRIBUTES = {"name", "flags", "handle", "owner", "dimldrblk"}


def same_setting(dxf_value, json_value, schema_type):
    """Whether a DXF header value (as ezdxf reads it) is the JSON's setting:
    an integer group for an integer, a real for a number, points and
    texts alike (texts of plain ASCII only: others are transcoded)."""
    if json_value is None:  # not a number: 0 in the DXF, with a note
        return True
    if schema_type == "integer":
        return isinstance(dxf_value, int) and dxf_value == max(-32768, min(32767, json_value))
    if isinstance(json_value, list):
        return len(dxf_value) == len(json_value) and all(
            isinstance(d, float) and d == j for d, j in zip(dxf_value, json_value))
    if isinstance(json_value, str):
        return not json_value.isascii() or dxf_value == json_value
    return isinstance(dxf_value, float) and dxf_value == json_value


def check_dxf_header(doc, document, schema):
    """Every header variable and dimension style value of the DXF against
    the JSON's header setting of its name."""
    header = document["header"]
    properties = schema["$defs"]["header"]["properties"]
    for name in doc.header.varnames():
        if name in DXF_OWN_VARIABLES:
            continue
        key = name[1:].lower()
        if key not in header:
            raise Failure(f"the DXF's header variable {name} is no setting of the JSON")
        value, expected = doc.header[name], header[key]
        if key in ("tdindwg", "tdusrtimer"):  # days in the DXF, seconds in the JSON
            value, expected = round(value * 86400, 3), round(expected, 3)
        if not same_setting(value, expected, properties[key].get("type")):
            raise Failure(f"the DXF's {name} is {value!r}, the JSON's {key} {expected!r}")
    style = doc.dimstyles.get("STANDARD")
    for key, value in style.dxfattribs().items():
        if key not in DIMSTYLE_OWN_ATTRIBUTES and not same_setting(value, header[key], properties[key].get("type")):
            raise Failure(f"the DXF's dimension style holds {key} {value!r}, the JSON's header {header[key]!r}")


# Members of the library's Header that the JSON gives under another name
# (or elsewhere), and those that are not settings of the drawing.
HEADER_RENAMED = {"celtype": "celtype_index", "version": None, "block_table": "table_directory",
                  "layer_table": "table_directory", "style_table": "table_directory",
                  "linetype_table": "table_directory", "view_table": "table_directory",
                  "ucs_table": "table_directory", "vport_table": "table_directory"}


def header_members(header_h):
    """The member names of struct Header in the library's header.h."""
    text = open(header_h).read()
    body = text[text.index("struct Header {"):]
    body = body[:body.index("\n};")]
    body = re.sub(r"//[^\n]*", "", body.split("\n", 1)[1])
    names = []
    for statement in body.split(";"):
        statement = " ".join(statement.split())
        if not statement or "(" in statement or " " not in statement:
            continue
        for declarator in statement.split(None, 1)[1].split(","):
            names.append(declarator.split("=")[0].strip().split("[")[0])
    return [n for n in names if n]


def check_header_complete(document, header_h):
    missing = []
    for name in header_members(header_h):
        key = HEADER_RENAMED.get(name, name)
        if key is not None and key not in document["header"]:
            missing.append(name)
    if missing:
        raise Failure(f"header settings of the library missing from the JSON: {missing}")


def check_angles(node, where="document"):
    """Every angle in degrees sits beside the radians it was made from,
    under its name with _rad; both null where the radians are no number."""
    if isinstance(node, list):
        for n, item in enumerate(node):
            check_angles(item, f"{where}[{n}]")
        return
    if not isinstance(node, dict):
        return
    for key, value in node.items():
        if key.endswith("_rad"):
            name = key[:-4]
            if name not in node:
                raise Failure(f"{where}: {key} without {name}")
            degrees = None if value is None else value * (180.0 / math.pi)
            if node[name] != degrees and not (node[name] is None and not math.isfinite(degrees or 0.0)):
                raise Failure(f"{where}: {name} {node[name]!r} is not {key} {value!r} in degrees")
        else:
            check_angles(value, f"{where}.{key}")


def check_drawing(drawing, tools, validator, folder):
    base = os.path.join(folder, str(abs(hash(drawing))))
    json_path, dxf_path = base + ".json", base + ".dxf"
    for fmt, path in (("json", json_path), ("dxf", dxf_path)):
        result = run([tools.export, "-q", "-f", fmt, "-o", path, drawing])
        if result.returncode != 0:
            raise Failure(f"-f {fmt} exited {result.returncode}: {result.stderr.decode(errors='replace')}")
    if run(["jq", "empty", json_path]).returncode != 0:
        raise Failure("jq cannot parse the JSON")
    raw = open(json_path, "rb").read()
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError as e:
        raise Failure(f"the JSON is no valid UTF-8: {e}")
    document = json.loads(text)
    errors = sorted(validator.iter_errors(document), key=lambda e: list(e.absolute_path))
    if errors:
        raise Failure(f"schema: {errors[0].message[:200]} at {list(errors[0].absolute_path)}")
    check_angles(document)
    counts = collections.Counter(e["type"] for e in document["entities"])
    summary = summary_counts(tools.karvel, drawing)
    for kind, expected in summary.items():
        if counts.get(kind, 0) != expected:
            raise Failure(f"{kind}: {counts.get(kind, 0)} in the JSON, {expected} in karvel -e")
    codec = CODECS[document["codepage"]]
    listed, exported = layer_listing(tools.karvel, drawing, codec), json_layers(document)
    if len(listed) != len(exported) or any(l != e and not (e[-1] == NOT_HELD and l[:-1] == e[:-1])
                                           for l, e in zip(listed, exported)):
        raise Failure(f"layers: karvel -l {listed}, JSON {exported}")
    check_dxf(document, dxf_path, validator, getattr(tools, "js_readers", None))
    os.remove(dxf_path)
    if tools.header:
        check_header_complete(document, tools.header)
    return document


HEAD = ("file", "file_bytes", "version", "release", "codepage", "file_size", "header", "tables")
STATUS = ("skipped", "diagnostics", "diagnostic_count", "complete")


def entity_lines(entities, file, block, owner=None):
    """The record lines that the entities of the JSON, owners holding their
    children, make: a line each, children naming their owner."""
    lines = []
    for e in entities:
        line = {"record": "entity", "file": file, "block": block}
        line.update((k, v) for k, v in e.items() if k not in ("vertices", "attributes"))
        if owner is not None:
            line["owner"] = owner
        lines.append(line)
        for key in ("vertices", "attributes"):
            lines += entity_lines(e.get(key, []), file, block, e["offset"])
    return lines


def check_records(document, lines):
    """A drawing's records against its JSON: its line first (the head, and
    whether it is complete), then each entity of the blocks and of the
    entity section, then its status."""
    file = document["file"]
    expected = dict({k: document[k] for k in HEAD if k in document}, record="drawing", skipped=None,
                    diagnostics=None, diagnostic_count=None, complete=document["complete"])
    expected = [expected]
    for block in document["blocks"]:
        expected += entity_lines(block["entities"], file, block["name"])
    expected += entity_lines(document["entities"], file, None)
    expected.append(dict({k: document[k] for k in STATUS}, record="status", file=file))
    if len(lines) != len(expected):
        raise Failure(f"records: {len(lines)} lines, the JSON makes {len(expected)}")
    for n, (line, wanted) in enumerate(zip(lines, expected)):
        if line != wanted:
            differ = sorted(k for k in set(line) | set(wanted) if line.get(k) != wanted.get(k))
            raise Failure(f"records: line {n} differs from the JSON in {differ}")


def drawings_in(paths):
    found = []
    for path in paths:
        if os.path.isfile(path):
            found.append(path)
        elif os.path.isdir(path):
            for root, _, files in os.walk(path):
                found += [os.path.join(root, f) for f in files if f.upper().endswith(".DWG")]
        else:
            print(f"skipped: {path} does not exist")
    return sorted(found)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--export", required=True)
    parser.add_argument("--karvel", required=True)
    parser.add_argument("--schema", required=True)
    parser.add_argument("--header", help="the library's header.h: every setting it names must be in the JSON")
    parser.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 1))
    parser.add_argument("--js-readers", help="a folder with read_dxf.mjs and its node_modules")
    parser.add_argument("paths", nargs="+")
    tools = parser.parse_args()
    drawings = drawings_in(tools.paths)
    if not drawings:
        print("skipped: no drawings to check")
        return SKIPPED
    schema = json.load(open(tools.schema))
    Draft202012Validator.check_schema(schema)
    validator = Draft202012Validator(schema)

    failures = 0
    documents = {}
    with tempfile.TemporaryDirectory() as folder:
        with concurrent.futures.ThreadPoolExecutor(tools.jobs) as pool:
            futures = {pool.submit(check_drawing, d, tools, validator, folder): d for d in drawings}
            for future in concurrent.futures.as_completed(futures):
                drawing = futures[future]
                try:
                    documents[drawing] = future.result()
                except Exception as e:  # a failed check, or ezdxf refusing the file
                    failures += 1
                    print(f"FAIL {drawing}: {type(e).__name__}: {e}")

        # One JSON Lines run: a line per drawing, in the order given, each
        # the object -f json wrote.
        lines_path = os.path.join(folder, "all.jsonl")
        result = run([tools.export, "-q", "-f", "jsonl", "-o", lines_path] + drawings)
        if result.returncode != 0:
            failures += 1
            print(f"FAIL jsonl: exited {result.returncode}")
        else:
            lines = open(lines_path, encoding="utf-8").read().split("\n")
            if lines[-1] != "" or len(lines) - 1 != len(drawings):
                failures += 1
                print(f"FAIL jsonl: {len(lines) - 1} lines for {len(drawings)} drawings")
            for drawing, line in zip(drawings, lines):
                if drawing in documents and json.loads(line) != documents[drawing]:
                    failures += 1
                    print(f"FAIL jsonl: the line of {drawing} differs from its JSON")

        # One run of records: each drawing's lines, in the order given, are
        # its JSON a record at a time.
        records_path = os.path.join(folder, "all.records.jsonl")
        result = run([tools.export, "-q", "-f", "records", "-o", records_path] + drawings)
        if result.returncode != 0:
            failures += 1
            print(f"FAIL records: exited {result.returncode}")
        else:
            # Each line against the schema's record.
            record_validator = Draft202012Validator({"$ref": schema["$id"] + "#/$defs/record"},
                                                    resolver=RefResolver.from_schema(schema))
            by_file = collections.defaultdict(list)
            for n, text in enumerate(open(records_path, encoding="utf-8")):
                line = json.loads(text)
                error = next(record_validator.iter_errors(line), None)
                if error is not None:
                    failures += 1
                    print(f"FAIL records line {n}: schema: {error.message[:200]} at {list(error.absolute_path)}")
                by_file[line["file"]].append(line)
            for drawing in drawings:
                if drawing in documents:
                    try:
                        check_records(documents[drawing], by_file[documents[drawing]["file"]])
                    except Failure as e:
                        failures += 1
                        print(f"FAIL {drawing}: {e}")

    print(f"{len(drawings) - failures} of {len(drawings)} drawings exported and checked")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
