"""What the checks read from a picture: its elements by kind, the pixel a
drawing point falls on in the SVG, the PNG and the PDF's page, whether a
PNG shows anything and in what colour, and the texts of a PDF."""
import re
import subprocess
import xml.etree.ElementTree as ET

SVG = '{http://www.w3.org/2000/svg}'


def model_counts(root):
    """Elements of model space by kind: those inside no other entity, and
    the attributes of model-space inserts."""
    counts = {}
    shown = 0

    def walk(element, outer, hidden):
        nonlocal shown
        hidden = hidden or element.get('display') == 'none'
        kind = element.get('data-type')
        if kind is not None:
            if not outer or (kind == 'ATTRIB' and len(outer) == 1 and outer[0] == 'INSERT'):
                counts[kind] = counts.get(kind, 0) + 1
            if not hidden:
                shown += 1
            outer = outer + [kind]
        for child in element:
            walk(child, outer, hidden)

    # Paper space is a group of its own beside model space.
    model = next((g for g in root.iter(SVG + 'g') if g.get('id') == 'karvel-model'), root)
    walk(model, [], model.get('display') == 'none' and root.get('data-space') != 'paper')
    return counts, shown


def external_references(text):
    """Anything in the file that would make a reader fetch something: a
    reference to an element of the file itself (href="#id", url(#id): a
    viewport's view of model space) fetches nothing."""
    found = []
    for needle in ('href', 'url(', '<image', '<script', '@import', '<foreignObject'):
        if needle in text:
            found.append(needle)
    if re.search(r'href="[^#]', text) is None and 'href' in found:
        found.remove('href')
    if re.search(r'url\([^#]', text) is None and 'url(' in found:
        found.remove('url(')
    return found


class PixelMap:
    """Drawing coordinates to the pixels of the picture rendered at its own
    width and height, or at another size of the same aspect (the PNG)."""

    def __init__(self, root, width=None, height=None):
        x, y, w, h = (float(v) for v in root.get('viewBox').split())
        self.x, self.y, self.w, self.h = x, y, w, h
        self.width = float(width if width is not None else root.get('width'))
        self.height = float(height if height is not None else root.get('height'))

    def pixel(self, px, py):
        # The root group turns y up: the viewBox holds (x, -y).
        return ((px - self.x) / self.w * self.width, (-py - self.y) / self.h * self.height)


# The PDF's margin round the drawing, as karvel-export sets it.
PAGE_MARGIN_MM = 10.0


def pdf_page_size(pdf):
    """The first page's width and height in points (pdfinfo)."""
    info = subprocess.run(['pdfinfo', pdf], check=True, capture_output=True, text=True).stdout
    found = re.search(r'Page size:\s+([0-9.]+) x ([0-9.]+) pts', info)
    return float(found.group(1)), float(found.group(2))


class PageMap:
    """Drawing coordinates to the pixels of a PDF page rendered at `dpi`:
    the SVG's view box fitted inside the margin, centred."""

    def __init__(self, root, page_size, dpi):
        x, y, w, h = (float(v) for v in root.get('viewBox').split())
        self.x, self.top = x, -y
        width, height = page_size
        margin = PAGE_MARGIN_MM * 72 / 25.4
        self.scale = min((width - 2 * margin) / w, (height - 2 * margin) / h)
        self.left = margin + (width - 2 * margin - w * self.scale) / 2
        self.upper = margin + (height - 2 * margin - h * self.scale) / 2
        self.pixels_per_point = dpi / 72

    def pixel(self, px, py):
        return ((self.left + (px - self.x) * self.scale) * self.pixels_per_point,
                (self.upper + (self.top - py) * self.scale) * self.pixels_per_point)


def shown_texts(root):
    """The texts of the SVG that are shown, with their whitespace."""
    texts = []

    def walk(element, hidden):
        hidden = hidden or element.get('display') == 'none'
        if element.tag == SVG + 'text' and not hidden and (element.text or '').strip():
            texts.append(element.text)
        for child in element:
            walk(child, hidden)

    walk(root, False)
    return texts


def texts_missing(root, pdf):
    """The SVG's shown texts that pdftotext does not find in the PDF
    (compared without whitespace, which text extraction changes)."""
    found = subprocess.run(['pdftotext', pdf, '-'], check=True, capture_output=True, text=True).stdout
    squeezed = ''.join(found.split())
    return [t for t in shown_texts(root) if ''.join(t.split()) not in squeezed]


def render(svg_path, png_path):
    subprocess.run(['rsvg-convert', '--background-color=white', '-o', png_path, svg_path], check=True)


def ink_channels(image, x0, y0, x1, y1):
    """The colour of the darkest pixel in the box (inclusive), as the set
    of its channels that are near its brightest: 'rgb' for black or grey,
    'r' for red; anti-aliasing lightens a pixel but keeps that set."""
    box = (max(0, x0), max(0, y0), min(image.width, x1 + 1), min(image.height, y1 + 1))
    darkest = min(image.crop(box).getdata(), key=sum)
    top = max(darkest)
    return ''.join(name for name, value in zip('rgb', darkest) if value >= 0.8 * top - 8)


def drawn_pixels(image, x0, y0, x1, y1):
    """Pixels in the box (inclusive) that are not white: darker than 200
    of 255 in any of red, green and blue."""
    box = (max(0, x0), max(0, y0), min(image.width, x1 + 1), min(image.height, y1 + 1))
    if box[0] >= box[2] or box[1] >= box[3]:
        return 0
    count = 0
    for band in image.crop(box).split():
        count = max(count, sum(band.histogram()[:200]))
    return count


def ink_agreement(root, first, first_map, second, second_map, cells=24):
    """How far two pictures of one SVG's view box agree on where ink is:
    the box cut into cells (`cells` along its larger side), and of the
    cells that hold ink in either picture, the share that hold it in
    both. Line widths differ between renderers; where lines are is what
    is compared."""
    x, y, w, h = (float(v) for v in root.get('viewBox').split())
    size = max(w, h) / cells
    either = both = 0
    for i in range(int(w / size) + 1):
        for j in range(int(h / size) + 1):
            x0, x1 = x + i * size, x + (i + 1) * size
            top, bottom = -(y + j * size), -(y + (j + 1) * size)
            found = []
            for image, pixels in ((first, first_map), (second, second_map)):
                (ax, ay), (bx, by) = pixels.pixel(x0, top), pixels.pixel(x1, bottom)
                found.append(drawn_pixels(image, int(ax) + 1, int(ay) + 1, int(bx) - 1, int(by) - 1) > 0)
            either += any(found)
            both += all(found)
    return both / either if either else 1.0
