#!/usr/bin/python3
"""Makes an archive for bench/archive.sh: N copies of the drawings below
SOURCE (the real drawings, else the samples) in a tree of folders of 1000,
named f000/d000000.dwg ... (every tenth .DWG, as archives mix them).

    make_archive_tree.py SOURCE FOLDER N
"""
import os
import sys


def main():
    source, folder, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
    drawings = sorted(os.path.join(root, name) for root, _, names in os.walk(source) for name in names
                      if name.lower().endswith(".dwg"))
    data = [open(path, "rb").read() for path in drawings]
    for i in range(count):
        sub = os.path.join(folder, "f%03d" % (i // 1000))
        if i % 1000 == 0:
            os.makedirs(sub, exist_ok=True)
        name = "d%06d.%s" % (i, "DWG" if i % 10 == 0 else "dwg")
        with open(os.path.join(sub, name), "wb") as f:
            f.write(data[i % len(data)])
    print("%d drawings from %d of %s" % (count, len(data), source))


main()
