"""Where the tests find the programs, the samples and the real drawings."""

import os
import pathlib
import subprocess

import pytest

SOURCE = pathlib.Path(os.environ.get("KARVEL_SOURCE", pathlib.Path(__file__).resolve().parents[2]))
BUILD = pathlib.Path(os.environ.get("KARVEL_BUILD", SOURCE / "build"))
SAMPLES = sorted((SOURCE / "samples").glob("*.DWG"))
CORPUS = SOURCE.parent / "shared" / "corpus"
REAL = sorted(p for p in CORPUS.rglob("*") if p.is_file() and p.suffix.upper() == ".DWG") if CORPUS.is_dir() else []

PROGRAMS = {
    "karvel": os.environ.get("KARVEL", str(BUILD / "karvel")),
    "karvel-export": os.environ.get("KARVEL_EXPORT", str(BUILD / "export" / "karvel-export")),
    "karvel-check": os.environ.get("KARVEL_CHECK", str(BUILD / "check" / "karvel-check")),
}


def run(program, *args, check=True):
    """The program's standard output (bytes); its status must be 0 unless check is off."""
    done = subprocess.run([PROGRAMS[program], *map(str, args)], capture_output=True)
    if check and done.returncode != 0:
        raise AssertionError("%s %s: status %d: %s" % (program, args, done.returncode, done.stderr.decode()))
    return done.stdout


def drawings(real=True):
    """The samples and, where the folder is at hand, the real drawings, as pytest parameters."""
    params = [pytest.param(p, id="samples/" + p.name) for p in SAMPLES]
    if real:
        if REAL:
            params += [pytest.param(p, id=str(p.relative_to(CORPUS))) for p in REAL]
        else:
            params.append(pytest.param(None, id="corpus", marks=pytest.mark.skip(
                reason="no real drawings: %s is missing" % CORPUS)))
    return params
