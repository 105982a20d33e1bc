#!/usr/bin/python3
"""Lists the header bytes in which drawings differ from a reference drawing.

    tools/header_diff.py [--all] REFERENCE.DWG DRAWING.DWG...

For each drawing, every run of bytes before the first entity (the offset at
0x14) that differs from REFERENCE is printed with its offset, the bytes of
both files, and the run read as a 16-bit integer and as a real from its first
byte and from the even offset at or before it. The corpus drawings were saved
one setting at a time from a blank drawing, so the runs left over are where
that setting lives.

Every save rewrites the section directory and the table descriptors
(0x14-0x5D) and the date stamps and timers (0x31F-0x33E); those runs are left
out unless --all is given.
"""
import argparse
import struct
import sys

SAVE_NOISE = [(0x14, 0x5E), (0x31F, 0x33F)]


def entity_start(data):
    return struct.unpack_from('<i', data, 0x14)[0] if len(data) >= 0x18 else len(data)


def changed_runs(a, b, end):
    runs, i = [], 0
    while i < end:
        if a[i] == b[i]:
            i += 1
            continue
        j = i
        while j < end and a[j] != b[j]:
            j += 1
        runs.append((i, j))
        i = j
    return runs


def readings(data, offset):
    out = []
    for at in sorted({offset, offset & ~1}):
        if at + 2 <= len(data):
            out.append(f'i16@{at:#x}={struct.unpack_from("<h", data, at)[0]}')
        if at + 8 <= len(data):
            out.append(f'real@{at:#x}={struct.unpack_from("<d", data, at)[0]!r}')
    return ' '.join(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--all', action='store_true', help='also show the runs every save changes')
    parser.add_argument('reference')
    parser.add_argument('drawings', nargs='+')
    args = parser.parse_args()
    reference = open(args.reference, 'rb').read()
    for path in args.drawings:
        data = open(path, 'rb').read()
        if data[:6] != reference[:6]:
            print(f'== {path}: version {data[:6]!r}, not that of the reference; left out')
            continue
        end = min(entity_start(reference), entity_start(data), len(reference), len(data))
        print(f'== {path}: {len(data)} bytes, header up to {end:#x}')
        for start, stop in changed_runs(reference, data, max(end, 0)):
            if not args.all and any(lo <= start < hi for lo, hi in SAVE_NOISE):
                continue
            print(f'  {start:#06x}..{stop:#06x} {reference[start:stop].hex()} -> {data[start:stop].hex()}')
            print(f'      was {readings(reference, start)}')
            print(f'      now {readings(data, start)}')
    return 0


if __name__ == '__main__':
    sys.exit(main())
