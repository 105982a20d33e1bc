#!/usr/bin/env python3
"""karvel-export's records of the given drawings loaded into DuckDB (through
@duckdb/node-api) at its default settings: the entities of each drawing's
entity section, counted by kind, equal karvel -e's summary; each drawing
that could be read has its line and its status line, complete as its JSON
says; one that could not has a line with its error.

  check_records_duckdb.py --export BIN --karvel BIN --readers FOLDER DRAWING...
"""
import argparse
import collections
import json
import os
import resource
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_exports import SUMMARY_LINES, Failure, summary_counts  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--export", required=True)
    parser.add_argument("--karvel", required=True)
    parser.add_argument("--readers", required=True, help="a folder with load_records.mjs and its node_modules")
    parser.add_argument("drawings", nargs="+")
    tools = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        records = os.path.join(folder, "records.jsonl")
        started = time.monotonic()
        done = subprocess.run([tools.export, "-q", "-f", "records", "-o", records] + tools.drawings,
                              capture_output=True)
        written = time.monotonic()
        print(f"records: {os.path.getsize(records)} bytes in {written - started:.1f} s (status {done.returncode})")
        loaded = subprocess.run(["node", os.path.join(tools.readers, "load_records.mjs"), records],
                                capture_output=True, text=True)
        # The largest of the children, which DuckDB's load is.
        peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss // 1024
        print(f"loaded into DuckDB in {time.monotonic() - written:.1f} s, peak resident memory {peak} MB")
        if loaded.returncode != 0:
            print(f"FAIL DuckDB: {loaded.stderr[-600:]}")
            return 1
    result = json.loads(loaded.stdout)
    counted = collections.defaultdict(dict)
    for row in result["kinds"]:
        counted[row["file"]][row["type"]] = int(row["n"])
    lines = collections.defaultdict(list)
    for row in result["drawings"]:
        lines[row["file"]].append((row["record"], row["complete"], row["error"]))
    failures = 0
    for drawing in tools.drawings:
        try:
            summary = subprocess.run([tools.karvel, "-e", drawing], capture_output=True).stdout
            if b"E N T I T Y" not in summary:  # no drawing: a line with its error
                # (Its error has a column only where DuckDB met one in the lines it types them by.)
                if [(r, c) for r, c, e in lines[drawing]] != [("drawing", False)]:
                    raise Failure(f"an unreadable drawing gives {lines[drawing]}")
                continue
            expected = summary_counts(tools.karvel, drawing)
            got = {kind: counted[drawing].get(kind, 0) for _, kind in SUMMARY_LINES}
            if got != expected:
                raise Failure(f"DuckDB counts {got}, karvel -e {expected}")
            document = json.loads(subprocess.run([tools.export, "-q", "-f", "json", drawing],
                                                 capture_output=True).stdout)
            complete = document["complete"]
            if sorted(lines[drawing]) != [("drawing", complete, None), ("status", complete, None)]:
                raise Failure(f"its lines {lines[drawing]}, complete {complete} in its JSON")
        except Failure as e:
            failures += 1
            print(f"FAIL {drawing}: {e}")
    print(f"{len(tools.drawings) - failures} of {len(tools.drawings)} drawings loaded as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
