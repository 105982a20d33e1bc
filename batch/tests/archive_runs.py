#!/usr/bin/python3
"""karvel-export and karvel-check over archives, as the built programs run.

    archive_runs.py --export KARVEL_EXPORT --check KARVEL_CHECK SAMPLES [CORPUS]

Each case of the table below is one way a run over many drawings can lose
or garble data: lines of runs appending to one file, mirrored outputs that
clash, an output that would replace its own input, names of descriptors,
FIFOs without a reader, signals part way, outputs of failed runs, names that
hold line breaks, and the output of many jobs against that of one.
"""
import argparse
import json
import os
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time

args = None
failures = []


def fail(case, text):
    failures.append("%s: %s" % (case, text))


def run(program, argv, cwd, stdin=None, input_bytes=None, timeout=120):
    r = subprocess.run([program] + argv, cwd=cwd, stdin=stdin, input=input_bytes,
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
    return r.returncode, r.stdout, r.stderr


def export(argv, cwd, **kw):
    return run(args.export, argv, cwd, **kw)


def check(argv, cwd, **kw):
    return run(args.check, argv, cwd, **kw)


def samples():
    return sorted(os.path.join(args.samples, n) for n in os.listdir(args.samples) if n.upper().endswith(".DWG"))


def copy(src, dst):
    os.makedirs(os.path.dirname(dst) or ".", exist_ok=True)
    shutil.copyfile(src, dst)


def tree(folder, copies=1):
    """in/ of the samples: in/a/X.DWG, in/b/x.dwg... and a file that is no drawing."""
    names = []
    for k in range(copies):
        for i, s in enumerate(samples()):
            rel = "%s/%s%d_%d.%s" % ("ab"[i % 2], os.path.basename(s)[:-4], k, i, "DWG" if i % 2 else "dwg")
            copy(s, os.path.join(folder, "in", rel))
            names.append(rel)
    with open(os.path.join(folder, "in", "notes.txt"), "w") as f:
        f.write("not a drawing\n")
    return names


def files_below(folder):
    found = []
    for root, _, files in os.walk(folder):
        found += [os.path.relpath(os.path.join(root, f), folder) for f in files]
    return sorted(found)


# ---- the cases ------------------------------------------------------------

def concurrent_appends(case, d):
    # xargs -P4 of each program into one file: every line a whole record.
    tree(d, copies=40)
    listing = subprocess.run(["find", "in", "-type", "f", "-print0"], cwd=d, stdout=subprocess.PIPE).stdout
    for program, options in ((args.check, "--jsonl -j 2"), (args.export, "-q -f jsonl -j 2")):
        out = os.path.join(d, "all.jsonl")
        with open(out, "w"):
            pass
        subprocess.run("xargs -0 -n 7 -P 4 %s %s >> all.jsonl 2>/dev/null" % (program, options), shell=True,
                       cwd=d, input=listing)
        lines = open(out, "rb").read().split(b"\n")
        if lines[-1] != b"":
            fail(case, "%s: the file does not end with a line break" % program)
        lines = lines[:-1]
        bad = 0
        for line in lines:
            try:
                json.loads(line)
            except ValueError:
                bad += 1
        # A line for every file; karvel-export has none for notes.txt.
        expected = listing.count(b"\0") - (1 if program == args.export else 0)
        if bad or len(lines) != expected:
            fail(case, "%s: %d of %d lines do not parse, %d expected" % (os.path.basename(program), bad, len(lines),
                                                                         expected))


def mirrored_tree(case, d):
    names = tree(d)
    status, _, err = export(["-f", "dxf", "-d", "out", "in"], d)
    expected = sorted(n.rsplit(".", 1)[0] + ".dxf" for n in names)
    if status != 0 or files_below(os.path.join(d, "out")) != expected:
        fail(case, "status %d, %s for %s: %s" % (status, files_below(os.path.join(d, "out")), expected, err))


def mirrored_clashes(case, d):
    s = samples()
    copy(s[0], os.path.join(d, "one/a/X.DWG"))
    copy(s[1], os.path.join(d, "two/a/X.DWG"))
    copy(s[2], os.path.join(d, "one/a/X.dwg"))
    status, _, err = export(["-d", "out", "one", "two"], d)
    err = err.decode()
    # Sorted: one/a/X.DWG, one/a/X.dwg, two/a/X.DWG; the first is written,
    # each later one named and refused.
    if status != 1:
        fail(case, "status %d" % status)
    for later in ("one/a/X.dwg", "two/a/X.DWG"):
        if "karvel-export: %s: out/a/X.json is the output of an earlier drawing" % later not in err:
            fail(case, "%s not refused: %s" % (later, err))
    if "one/a/X.DWG:" in err:
        fail(case, "the first drawing was refused: " + err)
    text = open(os.path.join(d, "out/a/X.json")).read()
    if json.loads(text)["file"] != "one/a/X.DWG":
        fail(case, "out/a/X.json is not the first drawing's")


def output_into_its_input(case, d):
    s = samples()[0]
    for fmt in ("json", "jsonl", "dxf", "svg", "html"):
        copy(s, os.path.join(d, "in.dwg"))
        status, _, err = export(["-f", fmt, "-o", "in.dwg", "in.dwg"], d)
        if status == 0 or open(os.path.join(d, "in.dwg"), "rb").read() != open(s, "rb").read():
            fail(case, "-f %s -o in.dwg in.dwg: status %d, the drawing replaced" % (fmt, status))
        # Through another name: a link.
        os.symlink("in.dwg", os.path.join(d, "other.json"))
        status, _, err = export(["-f", "json", "-o", "other.json", "in.dwg"], d)
        if status == 0 or open(os.path.join(d, "in.dwg"), "rb").read() != open(s, "rb").read():
            fail(case, "-o through a link to the input: status %d" % status)
        os.unlink(os.path.join(d, "other.json"))
    # With -d: a named input whose mirrored output is itself.
    copy(s, os.path.join(d, "dir/x.json"))
    status, _, err = export(["-f", "json", "-d", "dir", "dir/x.json"], d)
    if status == 0 or open(os.path.join(d, "dir/x.json"), "rb").read() != open(s, "rb").read():
        fail(case, "-d onto the input: status %d, %s" % (status, err))
    # The list a run reads is an input too.
    with open(os.path.join(d, "list"), "w") as f:
        f.write("in.dwg\n")
    status, _, err = export(["-f", "jsonl", "-o", "list", "--files-from", "list"], d)
    if status == 0 or open(os.path.join(d, "list")).read() != "in.dwg\n":
        fail(case, "-o onto the list: status %d" % status)


def listed_after_its_replacement(case, d):
    """-d: a list names a file after the drawing whose output would replace it."""
    s = samples()
    copy(s[0], os.path.join(d, "in/p.dwg"))
    copy(s[1], os.path.join(d, "out/p.json"))
    before = open(os.path.join(d, "out/p.json"), "rb").read()
    with open(os.path.join(d, "list"), "w") as f:
        f.write("in/p.dwg\nout/p.json\n")
    runs = {}
    for source in ("list", "-"):
        for jobs in ("1", "4"):
            with open(os.path.join(d, "list")) as listed:
                status, _, err = export(["-q", "-j", jobs, "-f", "json", "-d", "out", "--files-from", source], d,
                                        stdin=listed)
            runs[source, jobs] = (status, err)
            # The listed file is an input: the earlier drawing's output does
            # not replace it, and the file itself is read, its own output
            # refused for the clash.
            if open(os.path.join(d, "out/p.json"), "rb").read() != before:
                fail(case, "--files-from %s -j %s: out/p.json replaced" % (source, jobs))
            if status != 1 or b"out/p.json: it is a file this run reads; not replaced" not in err:
                fail(case, "--files-from %s -j %s: status %d, %r" % (source, jobs, status, err))
    if len(set(runs.values())) != 1:
        fail(case, "the runs differ: %s" % runs)


def descriptor_names(case, d):
    s = samples()[0]
    before = os.readlink("/dev/stdout") if os.path.islink("/dev/stdout") else None
    for name in ("/dev/stdout", "/dev/fd/1"):
        target = os.path.join(d, "redirected.json")
        with open(target, "wb") as f:
            r = subprocess.run([args.export, "-o", name, s], stdout=f, stderr=subprocess.PIPE)
        text = open(target).read()
        if r.returncode != 0 or not text.startswith("{") or not text.endswith("}\n"):
            fail(case, "-o %s redirected to a file: status %d, %d bytes, %r" % (name, r.returncode, len(text),
                                                                               r.stderr))
    after = os.readlink("/dev/stdout") if os.path.islink("/dev/stdout") else None
    if before != after:
        fail(case, "/dev/stdout was replaced")


def fifo_without_reader(case, d):
    os.mkfifo(os.path.join(d, "fifo"))
    for argv in (["-o", "fifo", samples()[0]], ["-f", "jsonl", "-o", "fifo"] + samples()):
        started = time.monotonic()
        try:
            status, _, err = export(argv, d, timeout=20)
        except subprocess.TimeoutExpired:
            fail(case, "%s blocks" % argv)
            continue
        if status != 2 or b"no process reads the FIFO" not in err or time.monotonic() - started > 10:
            fail(case, "%s: status %d, %r" % (argv, status, err))


def interrupted_export(case, d):
    tree(d, copies=400)
    with open(os.path.join(d, "all.jsonl"), "w") as f:
        f.write("old\n")
    for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        p = subprocess.Popen([args.export, "-q", "-j", "1", "-f", "jsonl", "-o", "all.jsonl", "in"], cwd=d,
                             stderr=subprocess.PIPE)
        time.sleep(0.15)
        p.send_signal(sig)
        p.wait(timeout=60)
        leftovers = [n for n in os.listdir(d) if n not in ("in", "all.jsonl")]
        if p.returncode not in (-sig, 0):
            fail(case, "%s: ended with %d" % (sig.name, p.returncode))
        if leftovers:
            fail(case, "%s left %s" % (sig.name, leftovers))
        # The target is as it was, or (the signal came after the rename)
        # the whole output.
        text = open(os.path.join(d, "all.jsonl")).read()
        if text != "old\n":
            lines = text.splitlines()
            if len(lines) != 2000 or not all(json.loads(line)["file"] for line in lines):
                fail(case, "%s: the target holds %d lines" % (sig.name, len(lines)))
            with open(os.path.join(d, "all.jsonl"), "w") as f:
                f.write("old\n")


def failure_keeps_the_target(case, d):
    data = open(os.path.join(args.samples, "R11.DWG"), "rb").read()
    with open(os.path.join(d, "CUT.DWG"), "wb") as f:
        f.write(data[:2200])  # the walk stops inside the entity section
    for fmt in ("json", "dxf"):
        target = os.path.join(d, "cut." + fmt)
        with open(target, "w") as f:
            f.write("earlier\n")
        status, _, err = export(["-o", "cut." + fmt, "CUT.DWG"], d)
        if status != 1 or open(target).read() != "earlier\n":
            fail(case, "-f %s: status %d, the existing target replaced by a partial output" % (fmt, status))
    # A new target takes what came before the stop.
    status, _, _ = export(["-o", "new.json", "CUT.DWG"], d)
    if status != 1 or not os.path.exists(os.path.join(d, "new.json")):
        fail(case, "a new target of a cut drawing: status %d" % status)
    # jsonl over drawings none of which can be read: the file as it was.
    with open(os.path.join(d, "all.jsonl"), "w") as f:
        f.write("earlier\n")
    with open(os.path.join(d, "NOTES.DWG"), "w") as f:
        f.write("no drawing")
    status, _, err = export(["-f", "jsonl", "-o", "all.jsonl", "NOTES.DWG", "MISSING.DWG"], d)
    if status != 1 or open(os.path.join(d, "all.jsonl")).read() != "earlier\n":
        fail(case, "jsonl over unreadable drawings: status %d, %r" % (status, err))


def format_from_extension(case, d):
    s = samples()[0]
    starts = {"dxf": b"  0\nSECTION", "json": b"{\n", "jsonl": b"{\"file\"", "svg": b"<?xml", "html": b"<!DOCTYPE"}
    for fmt, start in starts.items():
        status, _, err = export(["-o", "plan." + fmt.upper(), s], d)
        if status != 0 or not open(os.path.join(d, "plan." + fmt.upper()), "rb").read().startswith(start):
            fail(case, "-o plan.%s: status %d %r" % (fmt.upper(), status, err))
    status, _, err = export(["-f", "json", "-o", "plan.dxf", s], d)
    if status != 2 or b"disagree" not in err:
        fail(case, "-f json -o plan.dxf: status %d" % status)
    status, _, _ = export(["-f", "json", "-o", "plan.txt", s], d)
    if status != 0:
        fail(case, "-f json -o plan.txt: status %d" % status)


def names_that_forge_lines(case, d):
    s = samples()[0]
    name = "a\nb.dwg: valid (AC1009, fmt/32)\n\x1b[2Jc.dwg"
    latin = b"caf\xe9.dwg"
    copy(s, os.path.join(d, name))
    with open(os.path.join(os.fsencode(d), latin), "wb") as f:
        f.write(b"AC1009 and then too little")
    status, out, err = check([name, os.fsdecode(latin)], d)
    lines = out.decode().splitlines()
    if not lines[0].startswith("a\\nb.dwg: valid (AC1009, fmt/32)\\n\\x1b[2Jc.dwg: valid"):
        fail(case, "karvel-check's line: %r" % lines[0])
    if not lines[1].startswith("caf\\xe9.dwg: "):
        fail(case, "karvel-check's line: %r" % lines[1])
    status, out, _ = check(["--jsonl", name, os.fsdecode(latin)], d)
    records = [json.loads(line) for line in out.splitlines()]
    if records[0]["file"] != name or "file_bytes" in records[0]:
        fail(case, "JSON name: %r" % records[0])
    if bytes(records[1].get("file_bytes", [])) != latin:
        fail(case, "JSON bytes of a name that is not UTF-8: %r" % records[1])
    status, out, _ = export(["-f", "jsonl", os.fsdecode(latin), name], d)
    records = [json.loads(line) for line in out.splitlines()]
    if len(records) != 1 or records[0]["file"] != name:
        fail(case, "karvel-export's JSON name: %r" % records)
    status, _, err = export(["-f", "jsonl", "-q", "no\nsuch.dwg"], d)
    if err.decode().count("\n") != 1 or "no\\nsuch.dwg" not in err.decode():
        fail(case, "karvel-export's message: %r" % err)


def jobs_do_not_change_the_output(case, d):
    tree(d, copies=20)
    if args.corpus and os.path.isdir(args.corpus):
        shutil.copytree(args.corpus, os.path.join(d, "in", "corpus"))
    # Damaged copies too: their reports are the longest.
    data = open(os.path.join(args.samples, "R11.DWG"), "rb").read()
    for n in range(0, len(data), 997):
        with open(os.path.join(d, "in", "cut%05d.dwg" % n), "wb") as f:
            f.write(data[:n])
    runs = [(args.check, []), (args.check, ["--json"]), (args.check, ["--jsonl", "-q"]),
            (args.export, ["-q", "-f", "jsonl"])]
    for program, options in runs:
        outputs = {}
        for jobs in ("1", "3", "15"):
            status, out, _ = run(program, options + ["-j", jobs, "in"], d)
            outputs[jobs] = (status, out)
        if len(set(outputs.values())) != 1:
            fail(case, "%s %s: the output differs with -j" % (os.path.basename(program), options))
        elif len(outputs["1"][1]) < 1000:
            fail(case, "%s %s: too little output to compare" % (os.path.basename(program), options))
    # Mirrored files: the same at every -j.
    trees = {}
    for jobs in ("1", "15"):
        export(["-q", "-f", "dxf", "-j", jobs, "-d", "out" + jobs, "in"], d)
        trees[jobs] = {f: open(os.path.join(d, "out" + jobs, f), "rb").read()
                       for f in files_below(os.path.join(d, "out" + jobs))}
    if trees["1"] != trees["15"]:
        fail(case, "-d: the files differ with -j")


def broken_pipe(case, d):
    tree(d, copies=60)
    # Outputs larger than a pipe holds, so that each program is still
    # writing when head leaves (karvel-check's text of 300 sound drawings
    # fits in the pipe, and a fast run ends before head does).
    for program, options in ((args.check, ["--jsonl"]), (args.export, ["-f", "jsonl"])):
        p = subprocess.Popen("%s %s in | head -c 100 >/dev/null; echo ${PIPESTATUS[0]}" % (program, " ".join(options)),
                             shell=True, executable="/bin/bash", cwd=d, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE)
        out, err = p.communicate(timeout=120)
        if out.strip() != str(128 + signal.SIGPIPE).encode() or err:
            fail(case, "%s | head: status %s, %r" % (os.path.basename(program), out.strip(), err))


def lists_standard_input_and_summaries(case, d):
    names = tree(d)
    listing = b"".join(os.fsencode(os.path.join("in", n)) + b"\0" for n in names)
    status, out, err = check(["--jsonl", "--files-from", "-", "-0", "--summary", "summary.json"], d,
                             input_bytes=listing)
    files = [json.loads(line)["file"] for line in out.splitlines()]
    if status != 0 or files != [os.path.join("in", n) for n in names]:
        fail(case, "--files-from - -0: status %d, %s" % (status, files))
    summary = json.load(open(os.path.join(d, "summary.json")))
    if summary["program"] != "karvel-check" or summary["drawings"] != len(names) or summary["valid"] != len(names):
        fail(case, "karvel-check's summary: %s" % summary)
    if not err.startswith(b"karvel-check: %d drawings: %d valid, 0 damaged" % (len(names), len(names))):
        fail(case, "karvel-check's text summary: %r" % err)
    s = samples()[0]
    status, out, _ = check(["--jsonl", "-"], d, input_bytes=open(s, "rb").read())
    if status != 0 or json.loads(out)["file"] != "-":
        fail(case, "karvel-check -: status %d, %r" % (status, out[:100]))
    status, out, _ = export(["-f", "jsonl", "-"], d, input_bytes=open(s, "rb").read())
    if status != 0 or json.loads(out)["file"] != "-":
        fail(case, "karvel-export -: status %d" % status)
    status, _, err = export(["-q", "-f", "dxf", "-d", "out", "--summary", "export.json", "in"], d)
    summary = json.load(open(os.path.join(d, "export.json")))
    if summary["program"] != "karvel-export" or summary["written"] != len(names) or summary["failed"] != 0 \
            or summary["entities"] <= 0 or summary["bytes_written"] <= 0:
        fail(case, "karvel-export's summary: %s" % summary)


def help_names_every_format(case, d):
    _, out, _ = export(["--help"], d)
    first = out.decode().splitlines()[0]
    for title in ("JSON", "JSON Lines", "DXF", "SVG", "HTML"):
        if title not in first:
            fail(case, "--help's first line lacks %s: %s" % (title, first))


CASES = [
    ("runs appending to one file keep every line whole", concurrent_appends),
    ("-d mirrors the tree", mirrored_tree),
    ("-d refuses the second drawing of a clash, by name", mirrored_clashes),
    ("no output replaces its input, by any name", output_into_its_input),
    ("-d replaces no file a list names later", listed_after_its_replacement),
    ("/dev/stdout and /dev/fd/1 are the descriptor", descriptor_names),
    ("-o FIFO without a reader fails at once", fifo_without_reader),
    ("a signal leaves no temporary and the target as it was", interrupted_export),
    ("a failure leaves an existing target untouched", failure_keeps_the_target),
    ("the format comes from the -o extension", format_from_extension),
    ("no name forges a line; JSON keeps names exact", names_that_forge_lines),
    ("-j N writes what -j 1 writes, byte for byte", jobs_do_not_change_the_output),
    ("| head ends the programs quietly by SIGPIPE", broken_pipe),
    ("lists, standard input and summaries", lists_standard_input_and_summaries),
    ("--help names every format", help_names_every_format),
]


def main():
    global args
    parser = argparse.ArgumentParser()
    parser.add_argument("--export", required=True)
    parser.add_argument("--check", required=True)
    parser.add_argument("samples")
    parser.add_argument("corpus", nargs="?")
    args = parser.parse_args()
    args.export, args.check = os.path.abspath(args.export), os.path.abspath(args.check)
    args.samples = os.path.abspath(args.samples)
    if args.corpus:
        args.corpus = os.path.abspath(args.corpus)
    for name, case in CASES:
        with tempfile.TemporaryDirectory() as d:
            before = len(failures)
            case(name, d)
            print("%s %s" % ("ok  " if len(failures) == before else "FAIL", name))
    for f in failures:
        print(f)
    sys.exit(1 if failures else 0)


main()
