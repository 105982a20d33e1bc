"""Archives on Dask's distributed scheduler: a LocalCluster of 4 worker
processes over 10,000 drawings gives the records of one process and of
the programs, and a worker killed mid-run loses none."""

import itertools
import json
import os
import signal
import time

import pytest

distributed = pytest.importorskip("distributed")

import karvel  # noqa: E402
import karvel.dask as kd  # noqa: E402
from conftest import REAL, SAMPLES, SOURCE, run  # noqa: E402


@pytest.fixture(scope="module")
def client():
    cluster = distributed.LocalCluster(n_workers=4, threads_per_worker=1, processes=True, dashboard_address=None)
    with distributed.Client(cluster) as c:
        yield c
    cluster.close()


@pytest.fixture(scope="module")
def archive(tmp_path_factory):
    """10,000 drawings in a tree: links to the samples and the real drawings, in turn."""
    root = tmp_path_factory.mktemp("archive")
    originals = SAMPLES + REAL
    for i, original in zip(range(10000), itertools.cycle(originals)):
        folder = root / ("%02d" % (i // 500))
        folder.mkdir(exist_ok=True)
        (folder / ("D%05d.DWG" % i)).symlink_to(original)
    return root


def test_check_on_four_workers_equals_one_process_and_karvel_check(client, archive, tmp_path):
    paths = kd.drawing_paths(archive)
    assert len(paths) == 10000
    lines = kd.check_lines(archive).compute()
    assert lines == [karvel.check_line(p) for p in paths]
    assert lines == run("karvel-check", "--jsonl", *paths, check=False).decode().splitlines()
    written = kd.write_jsonl(kd.check_lines(archive), tmp_path / "checked")
    assert [l for f in written for l in open(f).read().splitlines()] == lines


def test_export_on_four_workers_equals_karvel_export(client, tmp_path):
    folder = SOURCE / "samples"
    records = kd.export_records(folder).compute()
    assert [r["file"] for r in records] == [str(p) for p in SAMPLES]
    assert all(r["status"] == "written" for r in records)
    assert "".join(r["output"] for r in records).encode() == run("karvel-export", "-f", "jsonl", *SAMPLES)
    files = kd.export_records(folder, "dxf", out=tmp_path).compute()
    for r, path in zip(files, SAMPLES):
        assert open(r["output"], "rb").read() == run("karvel-export", "-f", "dxf", path)


def test_records_on_four_workers_equal_karvel_export(client, tmp_path):
    """A line per record as karvel-export -f records writes them for the
    same drawings, an unreadable one among them (its line of its error)."""
    (tmp_path / "in").mkdir()
    (tmp_path / "in" / "BAD.DWG").write_bytes(b"no drawing")
    for i, original in enumerate(SAMPLES + REAL[:40]):
        (tmp_path / "in" / ("D%03d.DWG" % i)).symlink_to(original)
    paths = kd.drawing_paths(tmp_path / "in")
    program = run("karvel-export", "-f", "records", *paths, check=False)
    lines = kd.record_lines(tmp_path / "in", partition_size=7).compute()
    assert "".join(line + "\n" for line in lines).encode() == program
    results = kd.export_records(paths, "records").compute()
    assert [r["status"] for r in results] == ["unreadable"] + ["written"] * (len(paths) - 1)
    assert "not begin with a version text" in results[0]["message"]
    assert "".join(r["output"] for r in results).encode() == program
    written = kd.write_jsonl(kd.record_lines(paths), tmp_path / "records")
    assert [l for f in written for l in open(f, "rb").read().split(b"\n") if l] == program.split(b"\n")[:-1]


def test_export_says_what_it_could_not_do(client, tmp_path):
    (tmp_path / "a").mkdir()
    (tmp_path / "a" / "Y.DWG").write_bytes(b"no drawing")
    (tmp_path / "b").mkdir()
    (tmp_path / "b" / "X.DWG").symlink_to(SAMPLES[0])
    (tmp_path / "c").mkdir()
    (tmp_path / "c" / "X.DWG").symlink_to(SAMPLES[1])
    listed = [tmp_path / "a" / "Y.DWG", tmp_path / "b" / "X.DWG", tmp_path / "c" / "X.DWG"]
    records = kd.export_records(listed, "dxf", out=tmp_path / "out").compute()
    assert [r["status"] for r in records] == ["unreadable", "written", "refused"]
    assert "not begin with a version text" in records[0]["message"]
    assert os.listdir(tmp_path / "out") == ["X.dxf"]


def _slowly(lines):
    time.sleep(0.05)
    return lines


def test_a_worker_killed_mid_run_loses_no_record(client, archive):
    paths = kd.drawing_paths(archive)
    expected = [karvel.check_line(p) for p in paths]
    future = client.compute(kd.check_lines(archive, partition_size=50).map_partitions(_slowly))
    # Once the run is under way, one worker process ends as a crash ends it.
    deadline = time.monotonic() + 60
    while not any(client.processing().values()) and time.monotonic() < deadline:
        time.sleep(0.01)
    time.sleep(0.2)
    assert not future.done()
    pids = client.run(os.getpid)
    os.kill(next(iter(pids.values())), signal.SIGKILL)
    assert future.result(timeout=120) == expected
