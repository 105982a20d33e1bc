"""The pictures of drawings with known answers: each drawing of
make_picture_cases drawn as SVG (rendered by rsvg-convert, and by
Chromium where it is installed), as PNG and as PDF (rendered by
pdftoppm), and in each every probe's place drawn or
empty as its case says, in the same colour as the SVG's; the PDF's texts
found by pdftotext.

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
PDF_DPI = 100


def formats(export):
    """The picture formats this karvel-export writes (PNG and PDF only
    where it was built with cairo)."""
    text = subprocess.run([export, '--help'], check=True, capture_output=True, text=True).stdout
    return [f for f in ('png', 'pdf') if f'  {f}  ' in text]


def chromium_render(chromium, svg, png, root):
    """The SVG as Chromium shows it at its own width and height."""
    width, height = int(float(root.get('width'))), int(float(root.get('height')))
    sandbox = ['--no-sandbox'] if os.geteuid() == 0 else []
    subprocess.run([chromium, '--headless', '--disable-gpu', '--hide-scrollbars', *sandbox,
                    f'--screenshot={png}', f'--window-size={width},{height}', 'file://' + os.path.abspath(svg)],
                   check=True, capture_output=True, timeout=120)


def main():
    make_cases, export, work = sys.argv[1:4]
    for needed, package in (('rsvg-convert', 'librsvg2-bin'), ('pdftoppm', 'poppler-utils'),
                            ('pdftotext', 'poppler-utils'), ('pdfinfo', 'poppler-utils')):
        if shutil.which(needed) is None:
            print(f'SKIP: {needed} is not installed (Debian package {package})')
            return SKIP
    try:
        from PIL import Image
    except ImportError:
        print('SKIP: Python Imaging Library missing (Debian package python3-pil)')
        return SKIP
    chromium = shutil.which('chromium')
    if chromium is None:
        print('note: chromium is not installed (Debian package chromium); the SVG is rendered by rsvg-convert alone')
    drawn_with_cairo = formats(export)
    if not drawn_with_cairo:
        print('note: karvel-export was built without cairo; the SVG alone is checked')
    os.makedirs(work, exist_ok=True)
    subprocess.run([make_cases, work], check=True)
    failures = passed = 0
    for name in sorted(f[:-7] for f in os.listdir(work) if f.endswith('.probes')):
        drawing, svg, svg_png = (os.path.join(work, name + ext) for ext in ('.DWG', '.svg', '.svg.png'))
        subprocess.run([export, '-q', '-f', 'svg', '-o', svg, drawing], check=True)
        svg_facts.render(svg, svg_png)
        root = ET.parse(svg).getroot()
        reference = Image.open(svg_png).convert('RGB')
        pictures = [('SVG', reference, svg_facts.PixelMap(root))]
        if chromium:
            shown = os.path.join(work, name + '.chromium.png')
            chromium_render(chromium, svg, shown, root)
            image = Image.open(shown).convert('RGB')
            pictures.append(('SVG in Chromium', image, svg_facts.PixelMap(root, image.width, image.height)))
        if 'png' in drawn_with_cairo:
            png = os.path.join(work, name + '.png')
            subprocess.run([export, '-q', '-f', 'png', '-o', png, drawing], check=True)
            image = Image.open(png).convert('RGB')
            pictures.append(('PNG', image, svg_facts.PixelMap(root, image.width, image.height)))
        if 'pdf' in drawn_with_cairo:
            pdf = os.path.join(work, name + '.pdf')
            subprocess.run([export, '-q', '-f', 'pdf', '-o', pdf, drawing], check=True)
            prefix = os.path.join(work, name + '.pdf')
            subprocess.run(['pdftoppm', '-r', str(PDF_DPI), '-png', '-singlefile', pdf, prefix], check=True)
            image = Image.open(prefix + '.png').convert('RGB')
            pictures.append(('PDF', image, svg_facts.PageMap(root, svg_facts.pdf_page_size(pdf), PDF_DPI)))
            missing = svg_facts.texts_missing(root, pdf)
            if missing:
                failures += 1
                print(f'FAIL {name}: pdftotext does not find {missing}')
        for line in open(os.path.join(work, name + '.probes')):
            kind, x0, y0, x1, y1, what = line.rstrip('\n').split(' ', 5)
            # A point is looked at with two pixels round it: strokes are a
            # pixel wide and anti-aliased.
            grow = 2 if (x0, y0) == (x1, y1) else 0
            reference_box = None
            for label, image, pixels in pictures:
                (ax, ay), (bx, by) = pixels.pixel(float(x0), float(y0)), pixels.pixel(float(x1), float(y1))
                box = (int(min(ax, bx)) - grow, int(min(ay, by)) - grow,
                       int(max(ax, bx)) + grow, int(max(ay, by)) + grow)
                count = svg_facts.drawn_pixels(image, *box)
                ok = count > 0 if kind == 'drawn' else count == 0
                if ok and kind == 'drawn':
                    if reference_box is None:
                        reference_box = box
                    else:
                        want = svg_facts.ink_channels(reference, *reference_box)
                        got = svg_facts.ink_channels(image, *box)
                        if want != got:
                            ok = False
                            count = f'ink of channels {got}, the SVG\'s {want};'
                if ok:
                    passed += 1
                else:
                    failures += 1
                    print(f'FAIL {name} {label}: {what}: expected {kind}, {count} drawn pixels in {box}')
    print(f'{passed} passed, {failures} failed')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
