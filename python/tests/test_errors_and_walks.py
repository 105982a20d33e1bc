"""Every way an open fails, as its exception; walks that stop early; code
pages; drawings opened from bytes; walks in threads."""

import os
import threading

import pytest

import karvel
from conftest import SAMPLES, SOURCE

R11 = SOURCE / "samples" / "R11.DWG"
R11_BYTES = R11.read_bytes()


def without_permission(tmp_path):
    path = tmp_path / "locked.dwg"
    path.write_bytes(R11_BYTES)
    path.chmod(0)
    return path


# (case, what to open, the exception, its kind, its section)
OPEN_FAILURES = [
    ("missing file", lambda t: t / "none.dwg", karvel.NotFoundError, "not found", "file"),
    ("folder", lambda t: t, karvel.IsAFolderError, "is a folder", "file"),
    ("device", lambda t: "/dev/zero", karvel.NotAFileError, "not a file", "file"),
    ("empty bytes", lambda t: b"", karvel.NotADrawingError, "not a drawing", "file"),
    ("text file", lambda t: b"hello, this is no drawing" * 40, karvel.NotADrawingError, "not a drawing", "file"),
    ("newer version", lambda t: b"AC1012" + R11_BYTES[6:], karvel.UnknownVersionError, "unknown version", "file"),
    ("cut in the header", lambda t: R11_BYTES[:600], karvel.TruncatedError, "truncated", "header"),
]


@pytest.mark.parametrize("case,source,error,kind,section", OPEN_FAILURES, ids=[c[0] for c in OPEN_FAILURES])
def test_every_open_failure_is_its_exception(tmp_path, case, source, error, kind, section):
    with pytest.raises(error) as raised:
        karvel.open(source(tmp_path))
    e = raised.value
    assert isinstance(e, karvel.DrawingError)
    assert (e.kind, e.section) == (kind, section)
    assert e.message
    if case == "newer version":
        assert e.version_text == "AC1012"
    if case in ("missing file", "folder"):
        assert isinstance(e, OSError) and e.path is not None


@pytest.mark.skipif(os.geteuid() == 0, reason="root reads files without permission")
def test_a_file_without_permission(tmp_path):
    with pytest.raises(karvel.PermissionDeniedError):
        karvel.open(without_permission(tmp_path))


def test_paths_as_str_and_pathlike_and_drawings_as_bytes():
    assert karvel.open(str(R11)).to_json() == karvel.open(R11).to_json()
    from_bytes = karvel.open(bytearray(R11_BYTES))
    assert from_bytes.path is None
    assert [e.as_dict() for e in from_bytes.entities()] == [e.as_dict() for e in karvel.open(R11).entities()]


def cut_walks():
    """Cuts of R11.DWG that open but whose entity walk stops, with the entities read before."""
    found = {}
    for cut in range(len(R11_BYTES) - 1, 0, -1):
        try:
            drawing = karvel.open(R11_BYTES[:cut])
            list(drawing.entities(flat=True))
        except karvel.TruncatedError as e:
            found.setdefault("truncated", (cut, e))
        except karvel.DamagedError as e:
            found.setdefault("damaged", (cut, e))
        if len(found) == 2:
            return found
    return found


def test_a_walk_that_stops_raises_where_it_stops_after_what_it_read():
    whole = [e.offset for e in karvel.open(R11).entities(flat=True)]
    stops = cut_walks()
    assert set(stops) == {"truncated", "damaged"}
    for kind, (cut, error) in stops.items():
        assert error.section == "entities" and error.offset is not None
        drawing = karvel.open(R11_BYTES[:cut])
        read = []
        walk = drawing.entities(flat=True)
        with pytest.raises(karvel.DrawingError) as raised:
            for e in walk:
                read.append(e.offset)
        assert raised.value.offset == error.offset
        # What came before the stop, every record of it, as the whole file has it.
        assert read == whole[:len(read)] and all(o < error.offset for o in read)
        assert next(walk, None) is None  # raised once, then ended
        # The stop is among the warnings, as the library keeps it.
        assert any(w.severity == "error" and w.offset == error.offset for w in drawing.warnings)
        # The writers raise too, the text before the stop attached, and a file is left unwritten.
        with pytest.raises(karvel.DrawingError) as raised:
            drawing.to_dxf()
        assert raised.value.output.startswith("  0\nSECTION")


def test_a_file_is_not_written_when_its_walk_stops(tmp_path):
    cut, _ = cut_walks()["truncated"]
    target = tmp_path / "out.dxf"
    target.write_text("kept")
    with pytest.raises(karvel.TruncatedError):
        karvel.open(R11_BYTES[:cut]).to_dxf(target)
    assert target.read_text() == "kept" and os.listdir(tmp_path) == ["out.dxf"]


def test_texts_and_names_by_the_code_page():
    # The layer WALLS renamed with a byte above 0x7F: "W\x81LLS".
    at = R11_BYTES.index(b"WALLS")
    data = R11_BYTES[:at + 1] + b"\x81" + R11_BYTES[at + 2:]
    for page, name in [(None, "WüLLS"), ("437", "WüLLS"), ("850", "WüLLS"), ("1252", "W\x81LLS")]:
        drawing = karvel.open(data, codepage=page)
        assert "W" + name[1] + "LLS" in [layer.name for layer in drawing.layers]
        assert {e.layer for e in drawing.entities()} >= {name}
    data = data.replace(b"KARVEL SAMPLE", b"KARVEL \xe9\x9b\xb2PLE")
    for page, text in [("437", "KARVEL Θ¢▓PLE"), ("850", "KARVEL Úø▓PLE")]:
        assert [e.text for e in karvel.open(data, codepage=page).entities() if e.type == "TEXT"] == [text]
    with pytest.raises(ValueError):
        karvel.open(R11, codepage="koi8")


def test_blocks_walk_their_definitions():
    drawing = karvel.open(R11)
    frame = drawing.blocks[0]
    assert frame.name == "FRAME" and [e.type for e in frame.entities()] == ["LINE"] * 4
    assert [e.type for e in frame.entities(flat=True)] == ["BLOCK"] + ["LINE"] * 4 + ["ENDBLK"]


def test_entities_keep_their_drawing():
    entities = list(karvel.open(R11).entities())
    walk = karvel.open(R11).entities()
    assert [e.layer for e in entities][:2] == ["0", "WALLS"]
    assert next(walk).type == "LINE"


def test_threads_walk_drawings_and_one_drawing_in_turn():
    expected = {p: [e.as_dict() for e in karvel.open(p).entities()] for p in SAMPLES}
    shared = karvel.open(R11)
    results, problems = [], []

    def walk(path, drawing):
        try:
            for _ in range(20):
                results.append((path, [e.as_dict() for e in (drawing or karvel.open(path)).entities()]))
        except Exception as e:  # noqa: BLE001 - reported below
            problems.append(e)

    threads = [threading.Thread(target=walk, args=(p, None)) for p in SAMPLES]
    threads += [threading.Thread(target=walk, args=(R11, shared)) for _ in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert not problems
    assert len(results) == 20 * len(threads)
    assert all(found == expected[path] for path, found in results)


def test_the_module_uses_the_public_library_only():
    allowed = ("<karvel/", '"python/', '"export/', '"check/', '"batch/', "<pybind11/")
    for source in sorted((SOURCE / "python").glob("*.[ch]*")):
        for line in source.read_text().splitlines():
            if line.startswith("#include"):
                name = line.split(None, 1)[1]
                assert name.startswith(allowed) or (name.startswith("<") and "/" not in name), (source, line)
