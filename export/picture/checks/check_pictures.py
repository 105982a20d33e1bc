"""The pictures of drawings with known answers: each drawing of
make_picture_cases rendered to PNG, and every probe's place drawn or
empty as its case says.

    check_pictures.py MAKE_PICTURE_CASES KARVEL_EXPORT WORK_FOLDER
"""
import os
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(__file__))
import svg_facts  # noqa: E402

SKIP = 77


def main():
    make_cases, export, work = sys.argv[1:4]
    for needed in ('rsvg-convert',):
        if shutil.which(needed) is None:
            print(f'SKIP: {needed} is not installed (Debian package librsvg2-bin)')
            return SKIP
    try:
        from PIL import Image
    except ImportError:
        print('SKIP: Python Imaging Library missing (Debian package python3-pil)')
        return SKIP
    os.makedirs(work, exist_ok=True)
    subprocess.run([make_cases, work], check=True)
    failures = passed = 0
    for name in sorted(f[:-7] for f in os.listdir(work) if f.endswith('.probes')):
        drawing, svg, png = (os.path.join(work, name + ext) for ext in ('.DWG', '.svg', '.png'))
        subprocess.run([export, '-q', '-f', 'svg', '-o', svg, drawing], check=True)
        svg_facts.render(svg, png)
        image = Image.open(png).convert('RGB')
        pixels = svg_facts.PixelMap(ET.parse(svg).getroot())
        for line in open(os.path.join(work, name + '.probes')):
            kind, x0, y0, x1, y1, what = line.rstrip('\n').split(' ', 5)
            (ax, ay), (bx, by) = pixels.pixel(float(x0), float(y0)), pixels.pixel(float(x1), float(y1))
            # A point is looked at with two pixels round it: strokes are a
            # pixel wide and anti-aliased.
            grow = 2 if (x0, y0) == (x1, y1) else 0
            box = (int(min(ax, bx)) - grow, int(min(ay, by)) - grow, int(max(ax, bx)) + grow, int(max(ay, by)) + grow)
            count = svg_facts.drawn_pixels(image, *box)
            ok = count > 0 if kind == 'drawn' else count == 0
            if ok:
                passed += 1
            else:
                failures += 1
                print(f'FAIL {name}: {what}: expected {kind}, {count} drawn pixels in {box}')
    print(f'{passed} passed, {failures} failed')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
