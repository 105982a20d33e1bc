"""The figures of bench/python.sh: python_bench.py BIG SMALL_FOLDER TYPED_WALK."""

import statistics
import subprocess
import sys
import threading
import time

import karvel
import karvel.dask as kd
from dask.distributed import Client, LocalCluster

big, small, typed_walk = sys.argv[1:4]


def timed(run, rounds=3):
    times = []
    for _ in range(rounds):
        start = time.perf_counter()
        run()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def walk(flat):
    def run():
        for _ in karvel.open(big).entities(flat=flat):
            pass
    return run


def read_fields():
    for e in karvel.open(big).entities():
        e.type, e.layer, e.offset


def main():
    cpp = timed(lambda: subprocess.run([typed_walk, big], check=True, stdout=subprocess.DEVNULL))
    for name, run in [("flat walk", walk(True)), ("nested walk", walk(False)), ("nested walk, 3 attributes read", read_fields)]:
        python = timed(run)
        print("%-40s %7.0f ms against the C++ typed walk's %5.0f ms: %.2f x" % (name, python * 1e3, cpp * 1e3, python / cpp))

    # Threads: the walk releases the GIL, so four threads walking four drawings overlap.
    one = timed(walk(True), rounds=3)
    def four_threads():
        threads = [threading.Thread(target=walk(True)) for _ in range(4)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
    four = timed(four_threads, rounds=3)
    print("%-40s %7.0f ms, one walk %5.0f ms: %.2f x the throughput" % ("4 threads, 4 walks of BIG", four * 1e3, one * 1e3, 4 * one / four))

    paths = kd.drawing_paths(small)
    rates = {}
    for workers in (1, 4):
        with LocalCluster(n_workers=workers, threads_per_worker=1, dashboard_address=None) as cluster, Client(cluster):
            kd.check_lines(paths[:1000]).count().compute()  # the workers warm
            seconds = timed(lambda: kd.check_lines(paths).count().compute(), rounds=3)
        rates[workers] = len(paths) / seconds
        print("%-40s %7.0f ms: %6.0f drawings a second (load %s)" % (
            "dask check, %d worker%s" % (workers, "s" * (workers > 1)), seconds * 1e3, rates[workers],
            open("/proc/loadavg").read().split()[0]))
    print("4 workers against 1: %.2f x the throughput" % (rates[4] / rates[1]))


if __name__ == "__main__":
    main()
