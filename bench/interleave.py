#!/usr/bin/python3
"""Times commands in turn, round after round, so that a machine whose speed
drifts from minute to minute slows all of them alike:

    interleave.py ROUNDS WARMUP COMMAND...

Each COMMAND is one string, split as a shell splits words, and run without a
shell. Its last words may redirect: >FILE, 2>FILE (the file truncated, as a
shell does), 2>!FILE (the file removed before the run, out of the time, and
written new). Prints, for each command after the first, its median time and
its ratio to the first command: the median of the ratios of the runs of one
round (paired), and the ratio of the medians; then the first command's
median. As JSON, one object per command in the order given.
"""
import json
import os
import shlex
import statistics
import sys
import time


def parse(command):
    words = shlex.split(command)
    actions, unlink = [], None
    while words and (words[-1].startswith('>') or words[-1].startswith('2>')):
        word = words.pop()
        fd = 2 if word.startswith('2>') else 1
        target = word[2:] if fd == 2 else word[1:]
        if target.startswith('!'):
            target = target[1:]
            unlink = target
        actions.append((os.POSIX_SPAWN_OPEN, fd, target, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644))
    return words, actions, unlink


def run(parsed):
    words, actions, unlink = parsed
    if unlink and os.path.exists(unlink):
        os.unlink(unlink)
    start = time.perf_counter()
    pid = os.posix_spawnp(words[0], words, os.environ, file_actions=actions)
    _, status = os.waitpid(pid, 0)
    elapsed = time.perf_counter() - start
    if status != 0:
        sys.exit('%s: exit status %d' % (' '.join(words), status))
    return elapsed


def main():
    rounds, warmup = int(sys.argv[1]), int(sys.argv[2])
    commands = sys.argv[3:]
    parsed = [parse(c) for c in commands]
    times = [[] for _ in commands]
    for r in range(warmup + rounds):
        for i, p in enumerate(parsed):
            t = run(p)
            if r >= warmup:
                times[i].append(t)
    base = times[0]
    results = []
    for c, t in zip(commands, times):
        paired = statistics.median(a / b for a, b in zip(t, base))
        results.append({'command': c, 'median_ms': statistics.median(t) * 1e3, 'fastest_ms': min(t) * 1e3,
                        'paired_ratio': paired, 'ratio_of_medians': statistics.median(t) / statistics.median(base)})
    json.dump(results, sys.stdout, indent=1)
    print()


if __name__ == '__main__':
    main()
