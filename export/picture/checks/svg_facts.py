"""What the checks read from a picture: its elements by kind, the pixel a
drawing point falls on, and whether a PNG shows anything."""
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

    walk(root, [], False)
    return counts, shown


def external_references(text):
    """Anything in the file that would make a reader fetch something."""
    found = []
    for needle in ('href', 'url(', '<image', '<script', '@import', '<foreignObject'):
        if needle in text:
            found.append(needle)
    return found


class PixelMap:
    """Drawing coordinates to the pixels of the picture rendered at its own
    width and height."""

    def __init__(self, root):
        x, y, w, h = (float(v) for v in root.get('viewBox').split())
        self.x, self.y, self.w, self.h = x, y, w, h
        self.width, self.height = float(root.get('width')), float(root.get('height'))

    def pixel(self, px, py):
        # The root group turns y up: the viewBox holds (x, -y).
        return ((px - self.x) / self.w * self.width, (-py - self.y) / self.h * self.height)


def render(svg_path, png_path):
    subprocess.run(['rsvg-convert', '--background-color=white', '-o', png_path, svg_path], check=True)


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
