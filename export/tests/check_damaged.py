#!/usr/bin/python3
"""Runs karvel-export on damaged copies of drawings (cut short at many
places, bytes changed at random) and checks that nothing crashes: each run
exits 0 or 1, and either reports the drawing on standard error and writes
nothing, or writes JSON that parses, validates against the schema and is
valid UTF-8, and DXF that ezdxf loads (and audits without raising). A
drawing cut short inside what is read (its sections and tables) must list
its damage: a diagnostic in the JSON, or the message of a drawing that
cannot be read.

  check_damaged.py --export BIN --karvel BIN --schema FILE [--seed N] DRAWING_OR_FOLDER...
"""
import argparse
import concurrent.futures
import json
import os
import random
import subprocess
import sys
import tempfile

import ezdxf
from jsonschema import Draft202012Validator

CUTS_PER_DRAWING = 12
CHANGES_PER_DRAWING = 12


class Failure(Exception):
    pass


def damaged_copies(data, rng):
    """(what, bytes) of each damaged copy of one drawing."""
    for n in range(CUTS_PER_DRAWING):
        size = rng.randrange(1, len(data)) if n else len(data) - 1
        yield f"cut to {size} bytes", data[:size], True
    for n in range(CHANGES_PER_DRAWING):
        copy = bytearray(data)
        places = [rng.randrange(6, len(data)) for _ in range(rng.choice((1, 2, 8, 32)))]
        for place in places:
            copy[place] = rng.choice((0x00, 0xFF, 0x7F, 0x80, rng.randrange(256)))
        yield f"bytes changed at {sorted(places)[:4]}...", bytes(copy), False


def read_end(header):
    """The end of what the export reads, by the header's directory: the
    sections and the tables. Bytes past it (tables of later versions that
    no one reads) can go unnoticed."""
    s = header["sections"]
    ends = [s["entity_end"]]
    for start, size in ((s["block_start"], s["block_size"]), (s["extra_start"], s["extra_size"])):
        if size > 0:  # an empty section may lie anywhere
            ends.append(start + size)
    for table in header["table_directory"].values():
        if table["record_count"] > 0:
            ends.append(table["start"] + table["record_count"] * table["record_size"])
    return max(ends)


def export(tool, fmt, drawing, output):
    result = subprocess.run([tool, "-q", "-f", fmt, "-o", output, drawing], capture_output=True, timeout=60)
    if result.returncode not in (0, 1):
        raise Failure(f"-f {fmt} exited {result.returncode}: {result.stderr[-300:]!r}")
    return result


def check_copy(tools, validator, folder, name, data, cut):
    drawing = os.path.join(folder, name + ".DWG")
    with open(drawing, "wb") as f:
        f.write(data)
    json_path, dxf_path = os.path.join(folder, name + ".json"), os.path.join(folder, name + ".dxf")
    result = export(tools.export, "json", drawing, json_path)
    message = result.stderr.decode("utf-8", "replace")
    if not os.path.exists(json_path):
        if result.returncode != 1 or not message.startswith(f"karvel-export: {drawing}: "):
            raise Failure(f"no JSON, and no message naming the drawing: {message!r}")
        if os.listdir(folder) != [name + ".DWG"]:
            raise Failure(f"a drawing that cannot be read left {os.listdir(folder)}")
        os.remove(drawing)
        return "not read"
    raw = open(json_path, "rb").read()
    document = json.loads(raw.decode("utf-8"))  # raises on invalid UTF-8 or JSON
    errors = list(validator.iter_errors(document))
    if errors:
        raise Failure(f"schema: {errors[0].message[:200]} at {list(errors[0].absolute_path)}")
    if cut and len(data) < read_end(document["header"]) and document["diagnostic_count"] == 0:
        raise Failure("cut short, but no diagnostic lists the damage")
    export(tools.export, "dxf", drawing, dxf_path)
    doc = ezdxf.readfile(dxf_path)
    doc.audit()
    for path in (drawing, json_path, dxf_path):
        os.remove(path)
    return "exported"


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
    parser.add_argument("--karvel")
    parser.add_argument("--schema", required=True)
    parser.add_argument("--seed", type=int, default=20261222)
    parser.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 1))
    parser.add_argument("--every", type=int, default=7, help="of the real drawings, damage one in N")
    parser.add_argument("paths", nargs="+")
    tools = parser.parse_args()
    validator = Draft202012Validator(json.load(open(tools.schema)))
    drawings = drawings_in(tools.paths)
    # All bundled samples, and a spread of the real drawings.
    chosen = [d for i, d in enumerate(drawings) if "/samples/" in d or i % tools.every == 0]
    rng = random.Random(tools.seed)
    jobs = []
    for drawing in chosen:
        data = open(drawing, "rb").read()
        for n, (what, copy, cut) in enumerate(damaged_copies(data, rng)):
            jobs.append((f"{drawing}, {what}", copy, cut))

    failures, outcomes = 0, {}
    with tempfile.TemporaryDirectory() as root:
        def work(index):
            what, copy, cut = jobs[index]
            folder = os.path.join(root, str(index))
            os.mkdir(folder)
            return check_copy(tools, validator, folder, "D", copy, cut)

        with concurrent.futures.ThreadPoolExecutor(tools.jobs) as pool:
            futures = {pool.submit(work, i): i for i in range(len(jobs))}
            for future in concurrent.futures.as_completed(futures):
                what = jobs[futures[future]][0]
                try:
                    outcome = future.result()
                    outcomes[outcome] = outcomes.get(outcome, 0) + 1
                except Exception as e:  # a failed check, a crash, or ezdxf refusing the DXF
                    failures += 1
                    print(f"FAIL {what}: {type(e).__name__}: {e}")
    print(f"{len(jobs)} damaged copies of {len(chosen)} drawings: {outcomes}, {failures} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
