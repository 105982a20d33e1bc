"""The module's answers against the programs' on every sample and real
drawing: the entities against karvel-export's JSON member by member,
counts by kind and the layers against karvel's reports, check() against
karvel-check, and the writers byte for byte."""

import json
import pathlib
import math
import re
import subprocess

import pytest

import karvel
from conftest import BUILD, PROGRAMS, drawings, run


def same(python, exported):
    """A value of the module against the JSON export's (arrays are tuples
    or lists; NaN and infinities are null in JSON)."""
    if exported is None and isinstance(python, float):
        return not math.isfinite(python)
    if isinstance(python, bytes):  # binary extended data, in hexadecimal in JSON
        return python.hex().upper() == exported
    if isinstance(exported, list):
        if isinstance(python, (tuple, list)) and len(python) == len(exported):
            return all(same(p, e) for p, e in zip(python, exported))
        return False
    if isinstance(exported, dict):
        return isinstance(python, dict) and all(same(python.get(k), v) for k, v in exported.items())
    return type(python) in (int, float, bool, str, type(None)) and python == exported and (
        isinstance(python, bool) == isinstance(exported, bool))


def compare_entity(entity, exported, where):
    """Every member of the JSON object is the attribute of that name; the
    attributes the JSON leaves out are empty."""
    values = entity.as_dict()
    for key, value in exported.items():
        assert key in values, "%s: %s has no attribute %r" % (where, values["type"], key)
        if key in ("vertices", "attributes"):
            assert len(values[key]) == len(value), "%s: %s" % (where, key)
            for child, child_json in zip(getattr(entity, key), value):
                compare_entity(child, child_json, where)
        else:
            assert same(values[key], value), "%s: %s.%s: %r against %r" % (
                where, values["type"], key, values[key], value)
    for key in set(values) - set(exported):
        assert values[key] in (None, [], False), "%s: %s.%s is %r, absent in JSON" % (
            where, values["type"], key, values[key])


@pytest.mark.parametrize("path", drawings())
def test_entities_header_and_tables_equal_the_json_export(path):
    exported = json.loads(run("karvel-export", "-f", "json", path))
    drawing = karvel.open(path)
    assert (drawing.file, drawing.version, drawing.release, drawing.codepage, drawing.file_size) == (
        exported["file"], exported["version"], exported["release"], exported["codepage"], exported["file_size"])
    assert same(drawing.header.as_dict(), exported["header"])
    assert same(drawing.tables.as_dict(), exported["tables"])
    assert [b.name for b in drawing.blocks] == [b["name"] for b in exported["tables"]["blocks"]]

    entities = list(drawing.entities())
    assert len(entities) == len(exported["entities"])
    for entity, object_ in zip(entities, exported["entities"]):
        compare_entity(entity, object_, path)
    for block, block_json in zip(drawing.blocks, exported["blocks"]):
        inside = list(block.entities())
        assert len(inside) == len(block_json["entities"]), block.name
        for entity, object_ in zip(inside, block_json["entities"]):
            compare_entity(entity, object_, "%s block %s" % (path, block.name))
    # The warnings of opening and of every walk, as the JSON lists the library's.
    library = [w.as_dict() for w in drawing.warnings]
    assert library == exported["diagnostics"][:len(library)]


def test_short_records_and_lossless_numbers_equal_the_json_export(tmp_path):
    """Fields a damaged record is too short to hold are None as the JSON's
    null; radians and binary extended data as the JSON writes them."""
    subprocess.run([str(BUILD / "export" / "tests" / "make_export_cases"), str(tmp_path)], check=True)
    for name in ("short_records", "lossless_numbers"):
        path = tmp_path / (name + ".DWG")
        exported = json.loads(run("karvel-export", "-f", "json", path))
        entities = list(karvel.open(path).entities())
        assert len(entities) == len(exported["entities"])
        for entity, object_ in zip(entities, exported["entities"]):
            compare_entity(entity, object_, name)
    line = list(karvel.open(tmp_path / "short_records.DWG").entities())[1]
    assert (line.start, line.end) == ((1, 2, 3), None)


# The entity summary's lines: its label and the type the module names.
SUMMARY = {"3D Faces": "3DFACE", "3D Lines": "3DLINE", "Arcs": "ARC", "Blocks": "INSERT", "Circles": "CIRCLE",
           "Lines": "LINE", "Points": "POINT", "Plines": "POLYLINE", "Solids": "SOLID", "Text": "TEXT",
           "Traces": "TRACE"}


@pytest.mark.parametrize("path", drawings())
def test_counts_by_kind_and_the_layers_equal_karvels_reports(path):
    report = run("karvel", "-el", path).decode("latin-1")
    counts = {SUMMARY[label.strip()]: int(n) for label, n in re.findall(r"\n([A-Za-z0-9 ]+?)\s*: (\d+)", report)
              if label.strip() in SUMMARY}
    drawing = karvel.open(path)
    found = dict.fromkeys(SUMMARY.values(), 0)
    for e in drawing.entities(flat=True):
        if e.type in found and not e.deleted:
            found[e.type] += 1
    assert found == counts
    # The nested walk holds the same: vertices and attributes are inside their owners.
    nested = dict.fromkeys(SUMMARY.values(), 0)
    for e in drawing.entities():
        if e.type in nested:
            nested[e.type] += 1
    assert nested == counts

    # The listing is sorted by name, and names no linetype for a layer that is off.
    listed = re.findall(r"\n(.{34})(ON |OFF)\s+(-?\d+) *(\S*)", report.split("L A Y E R S", 1)[1])
    layers = [(l.name, "OFF" if l.off else "ON", abs(l.color), "" if l.off else l.linetype or "")
              for l in drawing.layers]
    assert sorted(layers) == sorted((n.rstrip(), s.strip(), int(c), t) for n, s, c, t in listed)


@pytest.mark.parametrize("path", drawings())
def test_check_equals_karvel_check(path):
    document = json.loads(run("karvel-check", "--json", path, check=False))
    assert karvel.check(path) == document["drawings"][0]
    assert karvel.open(path).check() == document["drawings"][0]
    # From bytes the record is the same but for the name and the file's
    # modification time, which bytes do not have.
    assert karvel.check(path.read_bytes()) == dict(document["drawings"][0], file="", modified=None)


@pytest.mark.parametrize("path", drawings(real=False))
def test_writers_equal_karvel_export(path, tmp_path):
    drawing = karvel.open(path)
    for fmt, text in [("json", drawing.to_json()), ("jsonl", drawing.to_json(lines=True)),
                      ("dxf", drawing.to_dxf()), ("svg", drawing.to_svg()), ("html", drawing.to_html())]:
        assert text.encode() == run("karvel-export", "-f", fmt, path), fmt
    drawing.to_dxf(tmp_path / "out.dxf")
    assert (tmp_path / "out.dxf").read_bytes() == run("karvel-export", "-f", "dxf", path)


def records_agree(path):
    """karvel.records against karvel-export -f records byte for byte, and
    how it went against the program's messages: a walk that stopped early
    is "stopped" with the lines before it, as the program writes them."""
    done = subprocess.run([PROGRAMS["karvel-export"], "-f", "records", str(path)], capture_output=True)
    lines, status, error = karvel.records_of(path)
    assert lines.encode() == done.stdout
    assert karvel.records(path) == lines
    # From its bytes, as open() takes them: the same lines but for the name.
    def unnamed(text):
        return [{k: v for k, v in json.loads(line).items() if k not in ("file", "file_bytes")}
                for line in text.splitlines()]
    assert unnamed(karvel.records(pathlib.Path(path).read_bytes())) == unnamed(lines)
    stopped = b"the walk stopped there" in done.stderr
    assert status == ("stopped" if stopped else "written")
    assert (error is None) == (not stopped)
    if stopped:
        with pytest.raises(karvel.DrawingError) as raised:
            karvel.open(path).to_records()
        assert raised.value.output == lines
    else:
        assert karvel.open(path).to_records() == lines
    return status


@pytest.mark.parametrize("path", drawings())
def test_records_equal_karvel_export(path):
    records_agree(path)


def test_records_of_walks_that_stop_equal_karvel_export(tmp_path):
    from test_errors_and_walks import R11_BYTES, cut_walks
    for kind, (cut, _) in cut_walks().items():
        path = tmp_path / (kind + ".DWG")
        path.write_bytes(R11_BYTES[:cut])
        assert records_agree(path) == "stopped", kind
        assert json.loads(karvel.records(path).splitlines()[-1])["complete"] is False


@pytest.mark.parametrize("name, content, kind", [
    ("missing.DWG", None, karvel.NotFoundError),
    ("text.DWG", b"no drawing at all", karvel.NotADrawingError),
    ("newer.DWG", b"AC1012" + bytes(40), karvel.UnknownVersionError),
    ("short.DWG", b"AC1009" + bytes(40), karvel.TruncatedError),
])
def test_records_of_a_drawing_that_cannot_be_opened_are_its_error_line(tmp_path, name, content, kind):
    path = tmp_path / name
    if content is not None:
        path.write_bytes(content)
    done = subprocess.run([PROGRAMS["karvel-export"], "-f", "records", str(path)], capture_output=True)
    lines, status, error = karvel.records_of(path)
    assert lines.encode() == done.stdout
    assert (status, type(error)) == ("unreadable", kind)
    record = json.loads(lines)
    assert (record["record"], record["file"], record["complete"]) == ("drawing", str(path), False)
