#!/usr/bin/python3
"""Holds karvel-check's JSON output against its installed schema.

    validate_output.py KARVEL_CHECK SCHEMA DRAWING...

Runs the program with --json and with --jsonl over the drawings named and
over damaged files made from them (cut short at several lengths, and files
of every kind that is not a sound drawing), validates every document and
line against the schema, and checks what the schema cannot say: the
status agrees with the findings, the summary counts the drawings, both
forms tell the same, and the exit status is 1 exactly when a drawing is
not valid.
"""
import json
import os
import subprocess
import sys
import tempfile

import jsonschema


def damaged_files(folder, drawings):
    made = []
    for i, path in enumerate(drawings[:5]):
        data = open(path, "rb").read()
        for fraction in (0.3, 0.6, 0.9):
            cut = os.path.join(folder, "CUT%d_%d.DWG" % (i, int(fraction * 10)))
            with open(cut, "wb") as f:
                f.write(data[: int(len(data) * fraction)])
            made.append(cut)
    others = {
        "NEWER.DWG": b"AC1012" + bytes(2000),
        "NOTES.TXT": "caf\u00e9 au lait \x01".encode("latin-1"),
        "EMPTY.DWG": b"",
        "HEADER.DWG": b"AC1009" + bytes(100),
        "NAME \xe9\x01.DWG".encode("latin-1").decode("utf-8", "surrogateescape"): b"AC1003",
    }
    for name, data in others.items():
        path = os.path.join(folder, name)
        with open(path, "wb") as f:
            f.write(data)
        made.append(path)
    made.append(os.path.join(folder, "MISSING.DWG"))
    # A folder gives every file below it.
    below = os.path.join(folder, "tree", "a")
    os.makedirs(below)
    for name in ("X.DWG", "notes.txt"):
        with open(os.path.join(below, name), "wb") as f:
            f.write(open(drawings[0], "rb").read() if name.endswith(".DWG") else b"notes")
    made.append(os.path.join(folder, "tree"))
    return made


def run(program, args):
    r = subprocess.run([program] + args, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    # Standard error holds the run's summary, one line, and nothing else.
    if r.stderr.count(b"\n") > 1 or not r.stderr.startswith(b"karvel-check: "):
        sys.exit("karvel-check wrote to standard error: %r" % r.stderr)
    return r.returncode, r.stdout.decode("utf-8")  # strict: the output must be UTF-8


def check_drawing(d):
    valid = d["status"] == "valid"
    if valid != (d["finding_count"] == 0) or (d["finding_count"] == 0) != (not d["findings"]):
        sys.exit("status and findings disagree: %s" % json.dumps(d))
    if len(d["findings"]) > d["finding_count"]:
        sys.exit("more findings than counted: %s" % d["file"])
    opened = d["status"] in ("valid", "damaged")
    if opened != (d["salvaged"] is not None) or (opened and d["file_size"] is None):
        sys.exit("size and salvage disagree with the status: %s" % json.dumps(d))
    if (d["file_size"] is None) != (d["modified"] is None):
        sys.exit("size and modification time disagree: %s" % json.dumps(d))


def main():
    program, schema_path, drawings = sys.argv[1], sys.argv[2], sys.argv[3:]
    schema = json.load(open(schema_path))
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    with tempfile.TemporaryDirectory() as folder:
        files = drawings + damaged_files(folder, drawings)
        status, text = run(program, ["--json"] + files)
        document = json.loads(text)
        validator.validate(document)
        for d in document["drawings"]:
            check_drawing(d)
        summary = document["summary"]
        expected = len(files) + 1  # the folder gives two files
        if summary["drawings"] != expected or len(document["drawings"]) != expected:
            sys.exit("the summary counts %d drawings of %d" % (summary["drawings"], expected))
        for s in ("valid", "damaged", "unreadable", "unsupported", "not-a-drawing"):
            if summary[s] != sum(1 for d in document["drawings"] if d["status"] == s):
                sys.exit("the summary miscounts %s drawings" % s)
        if status != (0 if summary["valid"] == expected else 1):
            sys.exit("exit status %d for %s" % (status, json.dumps(summary)))

        status_lines, text = run(program, ["--jsonl"] + files)
        lines = [json.loads(line) for line in text.splitlines()]
        for line in lines:
            validator.validate(line)
        if lines != document["drawings"] or status_lines != status:
            sys.exit("--jsonl and --json disagree")
        # A name that is not UTF-8 keeps its bytes.
        for d in lines:
            exact = os.fsencode(d["file"]) if "file_bytes" not in d else bytes(d["file_bytes"])
            if exact not in [os.fsencode(f) for f in files] and "/tree/" not in d["file"]:
                sys.exit("a name that is not one of the files: %r" % d["file"])

        summary_path = os.path.join(folder, "summary.json")
        run(program, ["--jsonl", "-q", "--summary", summary_path] + files)
        summary_file = json.load(open(summary_path))
        validator.validate(summary_file)
        if {k: v for k, v in summary_file.items() if k not in ("program", "version")} != summary:
            sys.exit("--summary and the --json summary disagree")
    print("karvel-check output: %d drawings, %d not valid, every one as the schema says"
          % (expected, expected - summary["valid"]))


main()
