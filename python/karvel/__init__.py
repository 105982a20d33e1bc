"""Drawing files of the binary versions AC1002 to AC1009, read in Python.

    import karvel
    drawing = karvel.open("PLAN.DWG")
    print(drawing.version, drawing.header.extmin, len(drawing.layers))
    for e in drawing.entities():           # polylines hold .vertices, inserts .attributes
        if e.type == "LINE":
            print(e.layer, e.start, e.end)
    record = drawing.check()               # karvel-check's JSON record, as a dict
    lines = karvel.records("PLAN.DWG")     # karvel-export -f records: a line per record

Names are those of karvel-export's JSON (karvel-export.schema.json); points
are tuples, angles degrees (and the radians as stored under the name with
_rad), texts str (decoded by the code page), binary extended data bytes;
a field that a damaged record is too short to hold is None. Errors
are exceptions: DrawingError and a subclass per kind, with .offset and
.section. A walk that stops early raises there, after every entity read
before it. The library works with the GIL released, so threads walking
different drawings run in parallel; one drawing is walked by one thread at
a time (its walks take turns).
"""

import json as _json
import os as _os

from . import _karvel
from ._errors import (DamagedError, DrawingError, IsAFolderError, NotADrawingError, NotAFileError,
                      NotFoundError, OutOfMemoryError, PermissionDeniedError, ReadFailedError,
                      TruncatedError, UnknownVersionError)
from ._karvel import Entity, library_version
from ._records import Record, Warning

__version__ = library_version

__all__ = [
    "open", "check", "check_line", "records", "records_of", "Drawing", "Block", "Entity", "Record", "Warning", "DrawingError",
    "NotFoundError", "PermissionDeniedError", "IsAFolderError", "NotAFileError", "ReadFailedError",
    "OutOfMemoryError", "NotADrawingError", "UnknownVersionError", "TruncatedError", "DamagedError",
]

# The members of the JSON's "tables" object that are tables of records,
# and the names the Drawing gives them beside their JSON names.
_TABLE_ALIASES = {"vports": "viewports"}

_BYTES = (bytes, bytearray, memoryview)


def open(source, codepage=None):
    """Opens a drawing: a path (str, bytes path or os.PathLike) or its bytes
    (bytes, bytearray, memoryview). `codepage` names the code page of its
    texts ("437", the default, "850", "1252"). Raises a DrawingError
    subclass when the file cannot be read, is no drawing of these versions,
    or ends inside its header."""
    if isinstance(source, _BYTES):
        data = bytes(source)
        return Drawing(_karvel.open_bytes(data, codepage), data=data)
    path = _os.fsencode(source)
    return Drawing(_karvel.open_path(path, codepage), path=path)


def check(source):
    """karvel-check's verdict on a drawing (a path or its bytes) as a dict:
    the same record as `karvel-check --jsonl` writes. A drawing that cannot
    be read is a record too (status "unreadable"), not an exception."""
    return _json.loads(check_line(source))


def check_line(source):
    """The same record as its line of `karvel-check --jsonl`, without the
    line break."""
    if isinstance(source, _BYTES):
        return _karvel.check_bytes(bytes(source), "")
    return _karvel.check_path(_os.fsencode(source))


def records(source, codepage=None):
    """The lines `karvel-export -f records` writes for a drawing (a path or
    its bytes, as open() takes them), line breaks included: a drawing line (its header and tables),
    a line per entity, and a status line ("complete": false when a walk
    stopped early, after every record read before). A drawing that cannot
    be opened is its one line with the error, not an exception."""
    return records_of(source, codepage)[0]


def records_of(source, codepage=None):
    """The same lines and how it went: (lines, "written", None),
    (lines, "unreadable", error) or (lines, "stopped", error), the error a
    DrawingError (not raised)."""
    if isinstance(source, _BYTES):
        return _karvel.records_bytes(bytes(source), "", codepage)
    return _karvel.records_path(_os.fsencode(source), codepage)


def _batched(walk):
    """The objects of a walk, taken from it a batch at a time: a call into
    the extension for every object costs more than making the object."""
    batch = walk.next_batch()
    while batch:
        yield from batch
        batch = walk.next_batch()


class Drawing:
    """An opened drawing: its header and tables, read when it was opened,
    and walks of its entities. Made by karvel.open()."""

    def __init__(self, core, path=None, data=None):
        self._core = core
        self._path = path  # as bytes, for opening again (check)
        self._data = data  # the drawing's bytes, when opened from them
        self._head = None
        self._blocks = None

    def _head_members(self):
        if self._head is None:
            self._head = Record(_json.loads(self._core.head_json()))
        return self._head

    @property
    def path(self):
        """The file as given; None for a drawing opened from bytes."""
        return None if self._path is None else _os.fsdecode(self._path)

    file = property(lambda self: self._head_members().file, doc="The file name as the JSON export writes it.")
    version = property(lambda self: self._head_members().version, doc='"AC1002" ... "AC1009".')
    release = property(lambda self: self._head_members().release, doc='"2.5" ... "11 or 12".')
    codepage = property(lambda self: self._head_members().codepage, doc='The code page of its texts: "437"...')
    file_size = property(lambda self: self._core.file_size, doc="The file's size in bytes.")
    header = property(lambda self: self._head_members().header,
                      doc="The header's settings, named as in the JSON export.")
    tables = property(lambda self: self._head_members().tables,
                      doc="The tables (layers, linetypes, styles, views, ucs, viewports, blocks, appids).")

    def __getattr__(self, name):
        # The tables by their JSON names (drawing.layers, drawing.viewports).
        tables = self._head_members().tables
        key = _TABLE_ALIASES.get(name, name)
        if key != "blocks" and key in tables:
            return tables[key]
        raise AttributeError(name)

    @property
    def blocks(self):
        """The block table's entries; each walks its definition with .entities()."""
        if self._blocks is None:
            self._blocks = [Block(self, i, r) for i, r in enumerate(self._head_members().tables.blocks)]
        return self._blocks

    def entities(self, flat=False):
        """Walks the entity section in file order (jumps followed). The
        nested walk (the default) gives a polyline with its .vertices and an
        insert with its .attributes, and leaves out deleted records and
        sequence ends, as the JSON export's "entities" list; flat=True gives
        every record as stored. Raises at the point a damaged walk stops,
        after every entity read before it."""
        return _batched(self._core.entities(flat))

    @property
    def warnings(self):
        """Damage met and worked around so far (opening, and every walk
        made): at most 1000 are kept; warning_count counts them all."""
        return [Warning(dict(zip(("severity", "section", "offset", "message"), w)))
                for w in self._core.warnings()]

    @property
    def warning_count(self):
        return self._core.warning_count()

    def to_json(self, lines=False):
        """karvel-export's JSON of the drawing (lines=True: its JSON Lines
        line, with the line break)."""
        return self._core.export("jsonl" if lines else "json")

    def to_records(self):
        """karvel-export's records of the drawing (see karvel.records), as
        one str; a walk that stops early raises, the lines before it the
        exception's .output."""
        return self._core.export("records")

    def to_dxf(self, path=None):
        """karvel-export's DXF: returned as str, or written to `path` (whole
        or not at all: a walk that stops early writes nothing and raises;
        the partial text is the exception's .output when no path is given)."""
        return self.export("dxf", path)

    def to_svg(self, path=None):
        """karvel-export's SVG picture of model space."""
        return self.export("svg", path)

    def to_html(self, path=None):
        """karvel-export's viewer page."""
        return self.export("html", path)

    def export(self, format, path=None):
        """The drawing in karvel-export's format ("json", "jsonl", "records",
        "dxf", "svg", "html") as str, or written to `path` (whole or not at all)."""
        if path is None:
            return self._core.export(format)
        self._core.export_file(format, _os.fsencode(path))
        return None

    def check(self):
        """karvel-check's record of this drawing, as a dict (see karvel.check)."""
        if self._data is not None:
            return _json.loads(_karvel.check_bytes(self._data, ""))
        return _json.loads(_karvel.check_path(self._path))

    def __repr__(self):
        return "<karvel.Drawing %s %s>" % (self.path or "<bytes>", self.version)


class Block(Record):
    """A block table entry (its members as in the JSON's "tables"."blocks");
    .entities() walks its definition."""

    __slots__ = ("_drawing", "_index")

    def __init__(self, drawing, index, record):
        super().__init__(record.as_dict())
        object.__setattr__(self, "_drawing", drawing)
        object.__setattr__(self, "_index", index)

    def entities(self, flat=False):
        """The block's entities (nested as Drawing.entities; the block begin
        and end are left out unless flat=True)."""
        return _batched(self._drawing._core.block_entities(self._index, flat))

    def __repr__(self):
        return "<Block %r>" % self.name
