"""Every real drawing of the corpus and every bundled sample as SVG: the
file is well-formed XML (xmllint and Python's parser) with no external
reference, every entity kind that model space shows appears as often as
the library's typed walk finds it in model space, and the PNG that rsvg-convert makes
of it is not blank when anything is shown. Where karvel-export draws PNG and PDF
(cairo), its own PNG of every drawing is not blank either when anything is shown,
and for the samples pdftotext finds every shown text in the PDF.

    check_corpus.py KARVEL_EXPORT MODEL_SPACE_COUNTS CORPUS_FOLDER SAMPLES_FOLDER WORK_FOLDER
"""
import concurrent.futures
import os
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(__file__))
import svg_facts  # noqa: E402

SKIP = 77


def drawings(folder):
    found = []
    for base, _, files in os.walk(folder):
        found += [os.path.join(base, f) for f in files if f.lower().endswith('.dwg')]
    return sorted(found)


def main():
    export, counter, corpus, samples, work = sys.argv[1:6]
    for needed, package in (('rsvg-convert', 'librsvg2-bin'), ('xmllint', 'libxml2-utils')):
        if shutil.which(needed) is None:
            print(f'SKIP: {needed} is not installed (Debian package {package})')
            return SKIP
    try:
        from PIL import Image
    except ImportError:
        print('SKIP: Python Imaging Library missing (Debian package python3-pil)')
        return SKIP
    files = drawings(samples)
    if os.path.isdir(corpus):
        files += drawings(corpus)
    else:
        print(f'note: no real drawings at {corpus}; the samples alone are checked')
    os.makedirs(work, exist_ok=True)
    help_text = subprocess.run([export, '--help'], check=True, capture_output=True, text=True).stdout
    with_cairo = '  png  ' in help_text and shutil.which('pdftotext') is not None
    if not with_cairo:
        print('note: no PNG and PDF of karvel-export (or no pdftotext); the SVG alone is checked')

    def check(numbered):
        """The failures of one drawing, and whether it shows anything."""
        index, drawing = numbered
        svg = os.path.join(work, f'{index}.svg')
        png = os.path.join(work, f'{index}.png')
        name = os.path.relpath(drawing, os.path.dirname(corpus)) if drawing.startswith(corpus) else drawing
        subprocess.run([export, '-q', '-f', 'svg', '-o', svg, drawing], check=True)
        lint = subprocess.run(['xmllint', '--noout', svg], capture_output=True, text=True)
        if lint.returncode != 0:
            return [f'{name}: not well-formed XML: {lint.stderr.strip()}'], False
        failures = []
        text = open(svg, encoding='utf-8').read()
        root = ET.fromstring(text)
        if external_references := svg_facts.external_references(text):
            failures.append(f'{name}: external references {external_references}')
        expected = {}
        listing = subprocess.run([counter, drawing], check=True, capture_output=True, text=True).stdout
        for line in listing.split('\n'):
            if line:
                kind, count = line.split()
                if int(count):
                    expected[kind] = int(count)
        counts, shown = svg_facts.model_counts(root)
        if counts != expected:
            failures.append(f'{name}: elements by kind {counts}, the library counts {expected}')
        svg_facts.render(svg, png)
        pngs = [('rsvg-convert', png)]
        if with_cairo:
            own = os.path.join(work, f'{index}.own.png')
            subprocess.run([export, '-q', '-f', 'png', '--width', '256', '-o', own, drawing], check=True)
            pngs.append(('karvel-export', own))
            if drawing.startswith(samples):
                pdf = os.path.join(work, f'{index}.pdf')
                subprocess.run([export, '-q', '-f', 'pdf', '-o', pdf, drawing], check=True)
                if missing := svg_facts.texts_missing(root, pdf):
                    failures.append(f'{name}: pdftotext does not find {missing}')
                # The PDF's page, rendered, has its ink where the PNG has.
                page = os.path.join(work, f'{index}.pdf')
                subprocess.run(['pdftoppm', '-r', '100', '-png', '-singlefile', pdf, page], check=True)
                big = os.path.join(work, f'{index}.1024.png')
                subprocess.run([export, '-q', '-f', 'png', '-o', big, drawing], check=True)
                png_image, pdf_image = Image.open(big).convert('RGB'), Image.open(page + '.png').convert('RGB')
                agreement = svg_facts.ink_agreement(
                    root, png_image, svg_facts.PixelMap(root, png_image.width, png_image.height),
                    pdf_image, svg_facts.PageMap(root, svg_facts.pdf_page_size(pdf), 100))
                if agreement < 0.9:
                    failures.append(f'{name}: the PDF\'s ink lies where the PNG\'s does in {agreement:.0%} of the cells')
        for maker, picture in pngs:
            if shown:
                image = Image.open(picture).convert('RGB')
                if svg_facts.drawn_pixels(image, 0, 0, image.width - 1, image.height - 1) == 0:
                    failures.append(f'{name}: {shown} elements shown, but the PNG of {maker} is blank')
        return failures, shown > 0

    with concurrent.futures.ThreadPoolExecutor(max_workers=min(8, os.cpu_count() or 1)) as pool:
        results = list(pool.map(check, enumerate(files)))
    failures = [f for found, _ in results for f in found]
    shown_pictures = sum(1 for _, shown in results if shown)
    for failure in failures:
        print('FAIL', failure)
    print(f'{len(files)} drawings, {shown_pictures} with something shown')
    failed = sum(1 for found, _ in results if found)
    print(f'{len(files) - failed} passed, {failed} failed')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
