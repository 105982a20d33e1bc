"""Archives checked and exported on Dask's distributed scheduler.

Each drawing is one element of a Dask bag, checked or exported by the
C++ library in a worker (the GIL released). The bags compute on whatever
scheduler is in use: make a Client first, and they run on it.

    from dask.distributed import Client, LocalCluster
    import karvel.dask as kd

    # On this machine: four worker processes.
    client = Client(LocalCluster(n_workers=4, threads_per_worker=1))
    # Or on a running cluster: client = Client("tcp://scheduler:8786")

    records = kd.check_records("archive/")             # karvel-check's records, as dicts
    damaged = records.filter(lambda r: r["status"] != "valid").compute()
    kd.write_jsonl(kd.check_lines("archive/"), "checked/")   # checked/part-0000.jsonl, ...
    kd.write_jsonl(kd.record_lines("archive/"), "records/")  # karvel-export -f records, for a database

    exported = kd.export_records("archive/", "dxf", out="dxf/").compute()

The workers must import karvel: install it on every machine, or set
PYTHONPATH for them. A worker that dies loses nothing: Dask runs its tasks
again elsewhere, and each task only reads its drawings and writes whole
files.
"""

import json
import os

import dask.bag as db

import karvel
from karvel import _karvel

# Drawings per task, at least: a few milliseconds of work each. A larger
# archive has larger tasks, up to MAX_PARTITION_SIZE, in about a hundred
# of them: the scheduler's own work for a task (a millisecond or more, in
# the client and in the worker) is then a small part of the task's, and a
# hundred tasks or more keep every worker busy to the end.
DEFAULT_PARTITION_SIZE = 100
MAX_PARTITION_SIZE = 1000

# The formats whose output is returned as text, not written to files.
_TEXTS = ("jsonl", "records")
_EXTENSIONS = {"json": ".json", "dxf": ".dxf", "svg": ".svg", "html": ".html"}


def drawing_paths(source, suffix=None):
    """The drawings of `source`: a folder walked recursively in sorted
    order (links to folders not followed), or a list of paths kept as it
    is. `suffix` (".dwg", any case) keeps only the files of a folder whose
    names end so."""
    if isinstance(source, (str, os.PathLike)) and os.path.isdir(source):
        found = []
        for folder, subfolders, files in os.walk(source):
            subfolders.sort()
            for name in sorted(files):
                path = os.path.join(folder, name)
                if os.path.isfile(path) and (suffix is None or name.lower().endswith(suffix)):
                    found.append(path)
        return found
    if isinstance(source, (str, os.PathLike)):
        return [os.fspath(source)]
    return [os.fspath(p) for p in source]


class _Batch:
    """A task's drawings (or jobs) as one object. The scheduler looks into
    a task's lists for the keys of other tasks element by element, and
    the worker again: for a hundred thousand paths in a graph, that costs
    more than checking the small drawings they name."""

    __slots__ = ("items",)

    def __init__(self, items):
        self.items = items

    def __reduce__(self):
        return (_Batch, (self.items,))


def _bag(items, partition_size):
    """A bag of one _Batch per partition of `items`."""
    if not partition_size:
        partition_size = max(DEFAULT_PARTITION_SIZE, min(MAX_PARTITION_SIZE, -(-len(items) // 100)))
    batches = [_Batch(items[i:i + partition_size]) for i in range(0, len(items), partition_size)]
    return db.from_sequence(batches, partition_size=1)


def _each(function, *args):
    """`function` over the items of a partition's batches, in order."""
    def run(batches):
        return [function(item, *args) for batch in batches for item in batch.items]
    return run


def check_lines(source, partition_size=None):
    """A bag of the lines of `karvel-check --jsonl` (without their line
    breaks), one per drawing in input order. Every file of a folder is
    checked, as karvel-check checks what it is given."""
    return _bag(drawing_paths(source), partition_size).map_partitions(_check_batches)


def _check_batches(batches):
    # One call for the task's drawings, the GIL released over them all.
    return _karvel.check_paths([os.fsencode(p) for batch in batches for p in batch.items])


def check_records(source, partition_size=None):
    """The same records as dicts."""
    return check_lines(source, partition_size).map(json.loads)


def record_lines(source, codepage=None, partition_size=None):
    """A bag of the lines of `karvel-export -f records` (without their
    line breaks) for the files of a folder whose names end in .dwg, in
    input order: per drawing a drawing line, its entities' lines and a
    status line; a drawing that cannot be opened is one line with its
    error. Loaded into a database as they come (write_jsonl)."""
    return export_records(source, "records", codepage=codepage, partition_size=partition_size).map(
        _lines_of).flatten()


def _lines_of(result):
    # Broken at line breaks alone: texts may hold U+2028 and the like.
    return result["output"].rstrip("\n").split("\n")


def export_records(source, format="jsonl", out=None, codepage=None, partition_size=None):
    """A bag of one result per drawing (files of a folder whose names end
    in .dwg), in input order: {"file", "status", "message", "output"}.

    status is "written", "unreadable" (the drawing could not be opened:
    message says why) or "stopped" (its walk stopped early: message says
    where; for jsonl and records the output still holds what was read, as
    karvel-export writes it; a file is not written). For "jsonl" output is
    the JSON Lines line of karvel-export -f jsonl, line break included;
    for "records" the lines of karvel-export -f records (the one line of
    an unreadable drawing's error too); for the other formats the file
    written below the folder `out`: the drawing's path below a source
    folder, its name alone for a list (names that clash are "refused" for
    all but the first)."""
    paths = drawing_paths(source, ".dwg")
    if format in _TEXTS:
        jobs = [(p, None) for p in paths]
    else:
        if format not in _EXTENSIONS or out is None:
            raise ValueError("format is jsonl or records, or one of %s with a folder `out`" % ", ".join(_EXTENSIONS))
        jobs = _targets(source, paths, out, _EXTENSIONS[format])
    return _bag(jobs, partition_size).map_partitions(_each(_export_one, format, codepage))


def _targets(source, paths, out, extension):
    below_folder = isinstance(source, (str, os.PathLike)) and os.path.isdir(source)
    taken, jobs = set(), []
    for path in paths:
        name = os.path.relpath(path, source) if below_folder else os.path.basename(path)
        target = os.path.join(os.fspath(out), os.path.splitext(name)[0] + extension)
        jobs.append((path, None if target in taken else target))
        taken.add(target)
    return jobs


def _export_one(job, format, codepage):
    path, target = job
    result = {"file": path, "status": "written", "message": None, "output": None}
    if format == "records":
        lines, status, error = karvel.records_of(path, codepage)
        return dict(result, status=status, message=error and str(error), output=lines)
    if format != "jsonl" and target is None:
        return dict(result, status="refused", message="its output was written for an earlier drawing of this run")
    try:
        drawing = karvel.open(path, codepage)
    except karvel.DrawingError as e:
        return dict(result, status="unreadable", message=str(e))
    try:
        if format == "jsonl":
            result["output"] = drawing.to_json(lines=True)
        else:
            os.makedirs(os.path.dirname(target) or ".", exist_ok=True)
            drawing.export(format, target)
            result["output"] = target
    except karvel.DrawingError as e:
        return dict(result, status="stopped", message=str(e), output=e.output if format == "jsonl" else None)
    return result


def write_jsonl(bag, folder):
    """Writes a bag of lines (str) or records (dicts) as JSON Lines, one
    file per partition (folder/part-0000.jsonl, ...), each whole; the
    files' names, in order."""
    os.makedirs(folder, exist_ok=True)
    lines = bag.map(lambda x: x.rstrip("\n") if isinstance(x, str) else json.dumps(x, ensure_ascii=False))
    return lines.to_textfiles(os.path.join(os.fspath(folder), "part-*.jsonl"),
                              name_function=lambda i: "%04d" % i)
