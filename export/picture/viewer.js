// The viewer page: the drawing's elements, encoded by karvel in the
// page's data blocks (see page_canvas.h), decoded once, indexed on a grid
// and drawn on a canvas: pan (drag, arrows), zoom (wheel, pinch, + and -,
// a window), fit, layers shown, hidden, all or one alone, the properties
// of the entity under the pointer, the pointer's coordinates, a distance
// measured, texts found, a dark background and the view saved as PNG.
// Nothing is loaded.
(function () {
  'use strict';
  const body = document.body;
  const view = document.getElementById('view');
  const canvas = document.getElementById('picture');
  const context = canvas.getContext('2d');
  const properties = document.getElementById('properties');
  const hint = document.getElementById('hint');
  const loading = document.getElementById('loading');
  const pointerText = document.getElementById('pointer');
  const measuredText = document.getElementById('measured');
  const band = document.getElementById('band');
  const title = document.title;
  const units = document.getElementById('units');
  const places = Math.min(8, Math.max(0, Number(units && units.getAttribute('data-luprec')) || 4));
  const stats = { loadMs: 0, lastRenderMs: 0, renders: 0, items: 0, entities: 0, dots: 0, drawn: 0, blits: 0 };
  const api = { ready: false, stats: stats };
  window.karvelViewer = api;

  // Decoding --------------------------------------------------------------

  function bytesOf(text) {
    if (Uint8Array.fromBase64) return Uint8Array.fromBase64(text.trim());
    const s = atob(text.trim());
    const bytes = new Uint8Array(s.length);
    for (let i = 0; i < s.length; i++) bytes[i] = s.charCodeAt(i);
    return bytes;
  }

  // A typed array that grows as it is filled.
  function grown(array, need) {
    if (need <= array.length) return array;
    const next = new array.constructor(Math.max(need, array.length * 2, 1024));
    next.set(array);
    return next;
  }

  function decodeSpace(name) {
    const selector = '[data-space="' + name + '"]';
    const tablesElement = document.querySelector('script.karvel-tables' + selector);
    if (!tablesElement) return null;
    const tables = JSON.parse(tablesElement.textContent);
    const blocks = [];
    let wordCount = 0, coordCount = 0;
    for (const element of document.querySelectorAll('script.karvel-geometry' + selector)) {
      const bytes = bytesOf(element.textContent);
      const words = Number(element.getAttribute('data-words'));
      blocks.push({ bytes: bytes, words: words });
      wordCount += words;
      coordCount += bytes.length / 4 - words;
      element.remove();  // the text is not needed again
    }
    const words = new Uint32Array(wordCount), coords = new Float32Array(coordCount);
    let w = 0, c = 0;
    for (const b of blocks) {
      const all = new Uint32Array(b.bytes.buffer, b.bytes.byteOffset, b.bytes.length / 4);
      words.set(all.subarray(0, b.words), w);
      coords.set(new Float32Array(b.bytes.buffer, b.bytes.byteOffset + b.words * 4, b.bytes.length / 4 - b.words), c);
      w += b.words;
      c += b.bytes.length / 4 - b.words;
    }
    let strings = [];
    for (const element of document.querySelectorAll('script.karvel-strings' + selector)) {
      const part = JSON.parse(element.textContent);
      strings = strings.length ? strings.concat(part) : part;
      element.remove();
    }
    return { name: name, tables: tables, words: words, coords: coords, strings: strings };
  }

  // The elements and entities of a space, in the order they were drawn.
  function parseSpace(space) {
    const words = space.words, coords = space.coords;
    const n = Math.max(16, space.tables.elements | 0);
    let kind = new Uint8Array(n), flags = new Uint32Array(n), style = new Uint32Array(n), owner = new Int32Array(n);
    let wordAt = new Uint32Array(n), coordAt = new Uint32Array(n), count = new Uint32Array(n), text = new Int32Array(n);
    let eType = new Uint8Array(1024), eData = new Int32Array(1024), eParent = new Int32Array(1024);
    let eStyle = new Uint32Array(1024), eFirst = new Uint32Array(1024), eEnd = new Uint32Array(1024);
    let items = 0, entities = 0;
    // Per open group: the entity it opened (or -1), and the entity that
    // was innermost before it.
    const opened = [], outer = [];
    let current = -1;  // the innermost entity open
    function entity(type, data, styleIndex) {
      if (entities >= eType.length) {
        const m = entities + 1;
        eType = grown(eType, m); eData = grown(eData, m); eParent = grown(eParent, m);
        eStyle = grown(eStyle, m); eFirst = grown(eFirst, m); eEnd = grown(eEnd, m);
      }
      eType[entities] = type; eData[entities] = data; eParent[entities] = current;
      eStyle[entities] = styleIndex; eFirst[entities] = items; eEnd[entities] = items;
      return entities++;
    }
    let i = 0, ci = 0;
    while (i < words.length) {
      const w0 = words[i++];
      const k = w0 & 7, type = (w0 >> 8) & 255;
      if (k === 5) {  // a group closed
        if (!opened.length) continue;
        const e = opened.pop();
        if (e >= 0) eEnd[e] = items;
        current = outer.pop();
        continue;
      }
      const s = words[i++];
      const data = type ? words[i++] : -1;
      if (k === 4) {  // a group opened
        const e = type ? entity(type, data, s) : -1;
        opened.push(e);
        outer.push(current);
        if (e >= 0) current = e;
        continue;
      }
      if (k === 6) {
        if (type) entity(type, data, s);
        continue;
      }
      if (items >= kind.length) {
        const m = items + 1;
        kind = grown(kind, m); flags = grown(flags, m); style = grown(style, m); owner = grown(owner, m);
        wordAt = grown(wordAt, m); coordAt = grown(coordAt, m); count = grown(count, m); text = grown(text, m);
      }
      const item = items;
      const e = type ? entity(type, data, s) : current;
      kind[item] = k; flags[item] = w0; style[item] = s; owner[item] = e; coordAt[item] = ci; text[item] = -1;
      if (k === 1) {
        const steps = words[i++];
        count[item] = steps;
        wordAt[item] = i;
        if (w0 & 32) ci += 1;
        if (w0 & 64) {
          ci += 2 * steps;
        } else {
          for (let t = 0; t < steps; t++) {
            const sk = (words[i + (t >> 2)] >> (8 * (t & 3))) & 255;
            ci += sk === 2 ? 7 : sk === 3 ? 0 : 2;
          }
          i += (steps + 3) >> 2;
        }
      } else if (k === 2) {
        ci += 5;
      } else if (k === 3) {
        text[item] = words[i++];
        wordAt[item] = i;  // the font's string
        i += 1;
        ci += 8;
      }
      items++;
      if (type) eEnd[e] = items;
    }
    // Groups left open (a walk stopped early) end with the elements.
    while (opened.length) { const e = opened.pop(); if (e >= 0) eEnd[e] = items; }
    // What a viewport shows of model space lies in a VIEW group, clipped
    // to the viewport's frame: each element's view, -1 outside any.
    const frames = Array.isArray(space.tables.views) ? space.tables.views : [];
    let view = null, frameBoxes = [];
    if (frames.length) {
      const viewType = (space.tables.types || []).indexOf('VIEW') + 1;
      const eView = new Int32Array(entities);
      let next = 0;
      for (let e = 0; e < entities; e++) {
        const p = eParent[e];
        eView[e] = viewType && eType[e] === viewType ? (next < frames.length ? next++ : -1) : p >= 0 ? eView[p] : -1;
      }
      view = new Int32Array(items);
      for (let k = 0; k < items; k++) view[k] = owner[k] >= 0 ? eView[owner[k]] : -1;
      frameBoxes = frames.map(function (f) {
        const xs = [f[0], f[2], f[4], f[6]], ys = [f[1], f[3], f[5], f[7]];
        return [Math.min(...xs), Math.min(...ys), Math.max(...xs), Math.max(...ys)];
      });
    }
    Object.assign(space, {
      view: view, frameBoxes: frameBoxes,
      items: items, kind: kind, flags: flags, style: style, owner: owner, wordAt: wordAt, coordAt: coordAt,
      count: count, text: text, entities: entities, eType: eType, eData: eData, eParent: eParent,
      eStyle: eStyle, eFirst: eFirst, eEnd: eEnd,
    });
  }

  // Text: the advances of the font the page names ---------------------------

  const kFont = 'sans-serif';
  const kFontPx = 100;
  const measurer = document.createElement('canvas').getContext('2d');
  measurer.font = kFontPx + 'px ' + kFont;
  const measured = new Map();
  function measureText(s) {
    let m = measured.get(s);
    if (!m) {
      const t = measurer.measureText(s);
      m = { width: t.width, left: t.actualBoundingBoxLeft || 0, right: t.actualBoundingBoxRight || t.width,
        ascent: t.actualBoundingBoxAscent || 0, descent: t.actualBoundingBoxDescent || 0 };
      if (measured.size < 200000) measured.set(s, m);
    }
    return m;
  }

  // The glyph box of text item i, in its own frame (units of the drawing,
  // x along the baseline from the insertion point, y up), and the scale of
  // its glyphs along x.
  function textFrame(space, i) {
    const c = space.coords, at = space.coordAt[i];
    const fontSize = c[at + 6], fit = c[at + 7];
    const m = measureText(space.strings[space.text[i]] || '');
    const k = fontSize / kFontPx;
    const anchor = (space.flags[i] >> 16) & 3;
    const advance = m.width * k;
    const stretch = fit > 0 && advance > 0 ? fit / advance : 1;
    const shift = -advance * anchor / 2;
    return { k: k, stretch: stretch, shift: shift, advance: advance,
      x0: (shift - m.left * k) * stretch, x1: (shift + m.right * k) * stretch,
      y0: -m.descent * k, y1: m.ascent * k };
  }

  // Boxes and the grid -------------------------------------------------------

  const TAU = 2 * Math.PI;
  function within(t, start, sweep) {
    let d = sweep >= 0 ? t - start : start - t;
    d = ((d % TAU) + TAU) % TAU;
    return d <= Math.abs(sweep);
  }

  // The box of an elliptic arc: its ends and the extremes on it.
  function arcBox(box, cx, cy, rx, ry, turn, start, sweep) {
    const ct = Math.cos(turn), st = Math.sin(turn);
    function add(t) {
      const x = cx + rx * Math.cos(t) * ct - ry * Math.sin(t) * st;
      const y = cy + rx * Math.cos(t) * st + ry * Math.sin(t) * ct;
      if (x < box[0]) box[0] = x; if (y < box[1]) box[1] = y;
      if (x > box[2]) box[2] = x; if (y > box[3]) box[3] = y;
    }
    add(start);
    add(start + sweep);
    const tx = Math.atan2(-ry * st, rx * ct), ty = Math.atan2(ry * ct, rx * st);
    for (const t of [tx, tx + Math.PI, ty, ty + Math.PI]) if (within(t, start, sweep)) add(t);
  }

  function measureBoxes(space) {
    const n = space.items, c = space.coords, words = space.words;
    const boxes = new Float32Array(4 * n);
    const box = [0, 0, 0, 0];
    const texts = [];
    for (let i = 0; i < n; i++) {
      box[0] = box[1] = Infinity; box[2] = box[3] = -Infinity;
      const k = space.kind[i], f = space.flags[i];
      let at = space.coordAt[i];
      if (k === 1) {
        let pad = 0;
        if (f & 32) pad = c[at++] / 2;
        const steps = space.count[i];
        for (let t = 0; t < steps; t++) {
          const sk = (f & 64) ? (t ? 1 : 0) : (words[space.wordAt[i] + (t >> 2)] >> (8 * (t & 3))) & 255;
          if (sk === 3) continue;
          if (sk === 2) {
            arcBox(box, c[at], c[at + 1], c[at + 2], c[at + 3], c[at + 4], c[at + 5], c[at + 6]);
            at += 7;
            continue;
          }
          const x = c[at], y = c[at + 1];
          at += 2;
          if (x < box[0]) box[0] = x; if (y < box[1]) box[1] = y;
          if (x > box[2]) box[2] = x; if (y > box[3]) box[3] = y;
        }
        box[0] -= pad; box[1] -= pad; box[2] += pad; box[3] += pad;
      } else if (k === 2) {
        arcBox(box, c[at], c[at + 1], c[at + 2], c[at + 3], c[at + 4], 0, TAU);
      } else if (k === 3) {
        const g = textFrame(space, i);
        for (const [x, y] of [[g.x0, g.y0], [g.x1, g.y0], [g.x0, g.y1], [g.x1, g.y1]]) {
          const wx = c[at] * x + c[at + 2] * y + c[at + 4], wy = c[at + 1] * x + c[at + 3] * y + c[at + 5];
          if (wx < box[0]) box[0] = wx; if (wy < box[1]) box[1] = wy;
          if (wx > box[2]) box[2] = wx; if (wy > box[3]) box[3] = wy;
        }
        texts.push(i);
      }
      // Inside a view, only what its frame shows counts.
      const v = space.view ? space.view[i] : -1;
      if (v >= 0) {
        const f = space.frameBoxes[v];
        box[0] = Math.max(box[0], f[0]); box[1] = Math.max(box[1], f[1]);
        box[2] = Math.min(box[2], f[2]); box[3] = Math.min(box[3], f[3]);
        if (!(box[1] <= box[3])) box[0] = NaN;
      }
      if (!(box[0] <= box[2])) box[0] = box[1] = box[2] = box[3] = NaN;
      boxes.set(box, 4 * i);
    }
    space.boxes = boxes;
    space.texts = texts;
  }

  // A uniform grid over the elements' boxes: each element in the cells its
  // box covers; an element that covers many cells in a list of its own.
  function buildGrid(space) {
    const n = space.items, b = space.boxes;
    let x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
    for (let i = 0; i < n; i++) {
      if (!(b[4 * i] <= b[4 * i + 2])) continue;
      x0 = Math.min(x0, b[4 * i]); y0 = Math.min(y0, b[4 * i + 1]);
      x1 = Math.max(x1, b[4 * i + 2]); y1 = Math.max(y1, b[4 * i + 3]);
    }
    if (!(x0 <= x1)) { x0 = y0 = 0; x1 = y1 = 1; }
    const size = Math.max(1, Math.min(1024, Math.ceil(Math.sqrt(n / 4))));
    const cw = Math.max((x1 - x0) / size, 1e-30), ch = Math.max((y1 - y0) / size, 1e-30);
    const cellX = (x) => Math.min(size - 1, Math.max(0, Math.floor((x - x0) / cw)));
    const cellY = (y) => Math.min(size - 1, Math.max(0, Math.floor((y - y0) / ch)));
    const start = new Int32Array(size * size + 1);
    const large = [];
    const span = Math.max(4, size >> 3);
    for (let pass = 0; pass < 2; pass++) {
      var fill = pass ? start.slice(0, size * size) : null;
      var cells = pass ? new Int32Array(start[size * size]) : null;
      for (let i = 0; i < n; i++) {
        const bx0 = b[4 * i];
        if (!(bx0 <= b[4 * i + 2])) continue;
        const ax = cellX(bx0), ay = cellY(b[4 * i + 1]), bx = cellX(b[4 * i + 2]), by = cellY(b[4 * i + 3]);
        if (bx - ax >= span || by - ay >= span) { if (pass) large.push(i); continue; }
        for (let y = ay; y <= by; y++)
          for (let x = ax; x <= bx; x++) {
            if (pass) cells[fill[y * size + x]++] = i;
            else start[y * size + x + 1]++;
          }
      }
      if (!pass) for (let k = 0; k < size * size; k++) start[k + 1] += start[k];
      else space.grid = { x0: x0, y0: y0, cw: cw, ch: ch, size: size, start: start, cells: cells, large: large, cellX: cellX, cellY: cellY };
    }
    space.extents = [x0, y0, x1, y1];
    space.stamp = new Uint32Array(n);
    space.stampNow = 0;
  }

  // The elements whose boxes meet [x0, x1] x [y0, y1] (coordinates less
  // the origin), in no order; every element when the box holds most.
  function query(space, x0, y0, x1, y1, all) {
    const g = space.grid;
    const ax = g.cellX(x0), ay = g.cellY(y0), bx = g.cellX(x1), by = g.cellY(y1);
    const out = [];
    if (all || (bx - ax + 1) * (by - ay + 1) > 0.4 * g.size * g.size) {
      for (let i = 0; i < space.items; i++) out.push(i);
      return out;
    }
    const stamp = space.stamp;
    const now = ++space.stampNow;
    if (now === 0xFFFFFFFF) { stamp.fill(0); space.stampNow = 1; }
    for (let y = ay; y <= by; y++)
      for (let x = ax; x <= bx; x++) {
        const cell = y * g.size + x;
        for (let k = g.start[cell]; k < g.start[cell + 1]; k++) {
          const i = g.cells[k];
          if (stamp[i] === space.stampNow) continue;
          stamp[i] = space.stampNow;
          out.push(i);
        }
      }
    for (const i of g.large) out.push(i);
    return out;
  }

  // Layers and colours --------------------------------------------------------

  let space = null;          // the space shown
  let layerOn = new Map();   // layer name -> shown
  let dark = false;

  function luminance(r, g, b) {
    const f = (v) => { v /= 255; return v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * f(r) + 0.7152 * f(g) + 0.0722 * f(b);
  }
  // The colour drawn: 7 (black in the tables) follows the background, as
  // in drafting programs; a colour too close to the background (yellow or
  // cyan on white, dark blue on black) is moved away from it until it
  // stands out at a contrast of 3.
  function shown(hex) {
    let r = parseInt(hex.slice(1, 3), 16), g = parseInt(hex.slice(3, 5), 16), b = parseInt(hex.slice(5, 7), 16);
    if (r === 0 && g === 0 && b === 0) return dark ? [255, 255, 255] : [0, 0, 0];
    for (let step = 0; step < 40; step++) {
      const l = luminance(r, g, b);
      const contrast = dark ? (l + 0.05) / 0.05 : 1.05 / (l + 0.05);
      if (contrast >= 3) break;
      if (dark) { r += (255 - r) * 0.1; g += (255 - g) * 0.1; b += (255 - b) * 0.1; }
      else { r *= 0.93; g *= 0.93; b *= 0.93; }
    }
    return [Math.round(r), Math.round(g), Math.round(b)];
  }

  function prepareStyles(s) {
    const styles = s.tables.styles;
    s.css = styles.map(function (st) {
      const [r, g, b] = shown(st[1]);
      return 'rgb(' + r + ',' + g + ',' + b + ')';
    });
    s.pixel = new Uint32Array(styles.map(function (st) {
      const [r, g, b] = shown(st[1]);
      return (255 << 24 | b << 16 | g << 8 | r) >>> 0;
    }));
  }

  function updateVisibility(s) {
    const styles = s.tables.styles, layers = s.tables.layers;
    const styleShown = new Uint8Array(styles.length), hidesAll = new Uint8Array(styles.length);
    for (let k = 0; k < styles.length; k++) {
      const st = styles[k];
      const layer = st[0] >= 0 ? layers[st[0]] : null;
      styleShown[k] = !st[3] && (!layer || layerOn.get(layer[0]) !== false) ? 1 : 0;
      hidesAll[k] = !styleShown[k] && layer && layer[2] === 2 ? 1 : 0;
    }
    // An insert on a layer turned off still shows what it holds on other
    // layers (what is on its layer or on layer 0 carries the insert's
    // layer); one on a frozen layer hides all of it.
    const ev = new Uint8Array(s.entities), passes = new Uint8Array(s.entities);
    for (let e = 0; e < s.entities; e++) {
      const p = s.eParent[e];
      const outer = p < 0 || passes[p];
      ev[e] = styleShown[s.eStyle[e]] && outer ? 1 : 0;
      passes[e] = outer && !hidesAll[s.eStyle[e]] ? 1 : 0;
    }
    const visible = s.visible || new Uint8Array(s.items);
    for (let i = 0; i < s.items; i++) {
      const e = s.owner[i];
      visible[i] = styleShown[s.style[i]] && (e < 0 || ev[e]) && s.boxes[4 * i] <= s.boxes[4 * i + 2] ? 1 : 0;
    }
    s.visible = visible;
    s.entityShown = ev;
  }

  // The view --------------------------------------------------------------------

  // The centre of the view in the drawing's coordinates and its scale in
  // CSS pixels per drawing unit.
  let cx = 0, cy = 0, scale = 1;
  let width = 1, height = 1, ratio = 1;
  let home = { x: 0, y: 0, w: 1, h: 1 };

  function fitBox(x, y, w, h) {
    cx = x + w / 2; cy = y + h / 2;
    scale = Math.min(width / (w || 1), height / (h || 1));
    if (!(scale > 0) || !isFinite(scale)) scale = 1;
  }
  function fit() { fitBox(home.x, home.y, home.w, home.h); }

  function toWorld(clientX, clientY) {
    const r = canvas.getBoundingClientRect();
    return { x: cx + (clientX - r.left - width / 2) / scale, y: cy - (clientY - r.top - height / 2) / scale };
  }
  function toClient(x, y) {
    const r = canvas.getBoundingClientRect();
    return { x: r.left + width / 2 + (x - cx) * scale, y: r.top + height / 2 - (y - cy) * scale };
  }

  function resize() {
    ratio = window.devicePixelRatio || 1;
    width = Math.max(1, view.clientWidth);
    height = Math.max(1, view.clientHeight);
    canvas.width = Math.round(width * ratio);
    canvas.height = Math.round(height * ratio);
  }

  // Drawing ---------------------------------------------------------------------

  function pathOf(s, i, target) {
    const c = s.coords, words = s.words, f = s.flags[i];
    let at = s.coordAt[i];
    const k = s.kind[i];
    if (k === 2) {
      const x = c[at], y = c[at + 1], rx = c[at + 2], ry = c[at + 3], turn = c[at + 4];
      target.moveTo(x + rx * Math.cos(turn), y + rx * Math.sin(turn));
      target.ellipse(x, y, rx, ry, turn, 0, TAU);
      return;
    }
    if (f & 32) at++;
    const steps = s.count[i];
    if (f & 64) {
      target.moveTo(c[at], c[at + 1]);
      for (let t = 1; t < steps; t++) target.lineTo(c[at + 2 * t], c[at + 2 * t + 1]);
      if (f & 128) target.closePath();
      return;
    }
    const w = s.wordAt[i];
    for (let t = 0; t < steps; t++) {
      const sk = (words[w + (t >> 2)] >> (8 * (t & 3))) & 255;
      if (sk === 0) { target.moveTo(c[at], c[at + 1]); at += 2; }
      else if (sk === 1) { target.lineTo(c[at], c[at + 1]); at += 2; }
      else if (sk === 3) target.closePath();
      else {
        const sweep = c[at + 6];
        target.ellipse(c[at], c[at + 1], Math.max(0, c[at + 2]), Math.max(0, c[at + 3]), c[at + 4], c[at + 5], c[at + 5] + sweep, sweep < 0);
        at += 7;
      }
    }
  }

  // The dash array at this scale: dots and dashes at least 2 pixels long,
  // the gaps beside them giving up what they gain; a pattern that repeats
  // within 4 pixels drawn continuous.
  function dashAt(s, d) {
    const dash = s.tables.dashes[d];
    if (!dash) return null;
    const lengths = dash[0].slice();
    let period = 0;
    for (const v of lengths) period += v;
    if (period * scale < 4) return null;
    const least = 2 / scale;
    for (let k = 0; k < lengths.length; k += 2) {
      const extra = least - lengths[k];
      if (extra <= 0) continue;
      lengths[k] = least;
      const before = (k + lengths.length - 1) % lengths.length, after = (k + 1) % lengths.length;
      lengths[before] = Math.max(1 / scale, lengths[before] - extra / 2);
      lengths[after] = Math.max(1 / scale, lengths[after] - extra / 2);
    }
    return { lengths: lengths, offset: dash[1] };
  }

  function setWorld(ctx) {
    const o = space.tables.origin;
    ctx.setTransform(scale * ratio, 0, 0, -scale * ratio, (width / 2 + (o[0] - cx) * scale) * ratio,
      (height / 2 + (cy - o[1]) * scale) * ratio);
  }

  function background() { return dark ? '#000' : '#fff'; }

  function drawText(ctx, s, i, css) {
    const c = s.coords, at = s.coordAt[i];
    const g = textFrame(s, i);
    setWorld(ctx);
    ctx.transform(c[at], c[at + 1], c[at + 2], c[at + 3], c[at + 4], c[at + 5]);
    ctx.scale(g.k * g.stretch, -g.k);
    ctx.fillStyle = css;
    ctx.fillText(s.strings[s.text[i]] || '', g.shift / g.k, 0);
  }

  // Draws the view whole onto `ctx`. Elements smaller than a pixel and a
  // half are drawn as one pixel each, written straight into the image;
  // the others are gathered by style, each style's outlines one path.
  function render(ctx) {
    const started = performance.now();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.fillStyle = background();
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    if (!space || !space.items) return finishRender(started);
    const s = space, b = s.boxes, o = s.tables.origin;
    const vx0 = cx - width / 2 / scale - o[0], vx1 = cx + width / 2 / scale - o[0];
    const vy0 = cy - height / 2 / scale - o[1], vy1 = cy + height / 2 / scale - o[1];
    const candidates = query(s, vx0, vy0, vx1, vy1, false);
    const W = canvas.width, H = canvas.height;
    let dots = null;
    // What lies outside any view, then what each view holds: drawn by
    // the same lists, a view's clipped to its frame.
    const lists = () => ({ strokes: new Map(), fills: [], wide: [], texts: [], greeked: new Map() });
    const outside = lists(), inViews = new Map();
    const k = scale * ratio, tx = (width / 2 + (o[0] - cx) * scale) * ratio, ty = (height / 2 + (cy - o[1]) * scale) * ratio;
    let dotCount = 0;
    for (let n = 0; n < candidates.length; n++) {
      const i = candidates[n];
      if (!s.visible[i]) continue;
      const x0 = b[4 * i], y0 = b[4 * i + 1], x1 = b[4 * i + 2], y1 = b[4 * i + 3];
      if (x1 < vx0 || x0 > vx1 || y1 < vy0 || y0 > vy1) continue;
      const kind = s.kind[i];
      const v = s.view ? s.view[i] : -1;
      let list = outside;
      if (v >= 0) {
        list = inViews.get(v);
        if (!list) inViews.set(v, list = lists());
      }
      if ((x1 - x0) * scale < 1.5 && (y1 - y0) * scale < 1.5) {
        if (!dots) dots = new Uint32Array(W * H);
        const px = Math.floor((x0 + x1) / 2 * k + tx), py = Math.floor(-(y0 + y1) / 2 * k + ty);
        if (px >= 0 && py >= 0 && px < W && py < H) { dots[py * W + px] = s.pixel[s.style[i]]; dotCount++; }
        continue;
      }
      if (kind === 3) {
        const at = s.coordAt[i];
        const size = s.coords[at + 6] * Math.sqrt(Math.abs(s.coords[at] * s.coords[at + 3] - s.coords[at + 1] * s.coords[at + 2]));
        if (size * scale < 4) {
          const st = s.style[i];
          if (!list.greeked.has(st)) list.greeked.set(st, []);
          list.greeked.get(st).push(i);
        } else {
          list.texts.push(i);
        }
        continue;
      }
      const paint = (s.flags[i] >> 3) & 3;
      if (paint !== 0) { list.fills.push(i); continue; }
      if (s.flags[i] & 32) { list.wide.push(i); continue; }
      const st = s.style[i];
      let strokes = list.strokes.get(st);
      if (!strokes) list.strokes.set(st, strokes = []);
      strokes.push(i);
    }
    if (dots) {
      // Behind the outlines: the background where no dot is.
      const bg = dark ? 0xFF000000 : 0xFFFFFFFF;
      for (let p = 0; p < dots.length; p++) if (dots[p] === 0) dots[p] = bg;
      ctx.putImageData(new ImageData(new Uint8ClampedArray(dots.buffer), W, H), 0, 0);
    }
    const hair = 1 / scale;
    const dashes = new Map();
    function dashOf(st) {
      const d = s.tables.styles[st][2];
      if (d < 0) return null;
      if (!dashes.has(d)) dashes.set(d, dashAt(s, d));
      return dashes.get(d);
    }
    function applyDash(st) {
      const d = dashOf(st);
      ctx.setLineDash(d ? d.lengths : []);
      ctx.lineDashOffset = d ? d.offset : 0;
    }
    // The views first: what paper space draws after its viewports lies
    // over them.
    for (const [v, list] of inViews) {
      const f = s.frameBoxes[v];
      ctx.save();
      setWorld(ctx);
      ctx.beginPath();
      ctx.rect(f[0], f[1], f[2] - f[0], f[3] - f[1]);
      ctx.clip();
      drawLists(list);
      ctx.restore();
    }
    drawLists(outside);
    stats.dots = dotCount;
    stats.drawn = candidates.length;
    return finishRender(started);

    function drawLists({ strokes, fills, wide, texts, greeked }) {
      setWorld(ctx);
      ctx.lineCap = 'round';
      ctx.lineJoin = 'round';
      // Fills in the order drawn, so that a later one lies over an earlier.
      for (const i of fills) {
        const css = s.css[s.style[i]];
        ctx.beginPath();
        pathOf(s, i, ctx);
        ctx.fillStyle = css;
        ctx.fill();
        if (((s.flags[i] >> 3) & 3) === 1) {
          ctx.setLineDash([]);
          ctx.lineWidth = hair;
          ctx.strokeStyle = css;
          ctx.stroke();
        }
      }
      for (const [st, list] of greeked) {
        ctx.globalAlpha = 0.4;
        ctx.fillStyle = s.css[st];
        ctx.beginPath();
        for (const i of list) {
          const x0 = b[4 * i], y0 = b[4 * i + 1];
          ctx.rect(x0, y0, Math.max(b[4 * i + 2] - x0, hair), Math.max(b[4 * i + 3] - y0, hair));
        }
        ctx.fill();
        ctx.globalAlpha = 1;
      }
      ctx.lineWidth = hair;
      for (const [st, list] of strokes) {
        ctx.strokeStyle = s.css[st];
        applyDash(st);
        ctx.beginPath();
        for (const i of list) pathOf(s, i, ctx);
        ctx.stroke();
      }
      ctx.lineCap = 'butt';
      ctx.lineJoin = 'miter';
      ctx.miterLimit = 4;  // the SVG's, which the extents allow for
      for (const i of wide) {
        const st = s.style[i];
        ctx.strokeStyle = s.css[st];
        applyDash(st);
        ctx.lineWidth = Math.max(hair, s.coords[s.coordAt[i]]);
        ctx.beginPath();
        pathOf(s, i, ctx);
        ctx.stroke();
      }
      ctx.setLineDash([]);
      ctx.font = kFontPx + 'px ' + kFont;
      ctx.textAlign = 'left';
      ctx.textBaseline = 'alphabetic';
      for (const i of texts) drawText(ctx, s, i, s.css[s.style[i]]);
    }
  }

  function finishRender(started) {
    stats.lastRenderMs = performance.now() - started;
    stats.renders++;
    return stats.lastRenderMs;
  }

  // What is drawn over the picture: the selection, the distance measured.
  function overlay(ctx) {
    if (!space) return;
    if (selected >= 0) {
      const s = space;
      setWorld(ctx);
      ctx.setLineDash([]);
      ctx.lineWidth = 2 / scale;
      ctx.lineCap = 'round';
      ctx.strokeStyle = '#e07000';
      ctx.beginPath();
      const end = Math.min(s.eEnd[selected], s.eFirst[selected] + 20000);
      const texts = [];
      for (let i = s.eFirst[selected]; i < end; i++) {
        if (!s.visible[i]) continue;
        if (s.kind[i] === 3) texts.push(i);
        else pathOf(s, i, ctx);
      }
      ctx.stroke();
      ctx.font = kFontPx + 'px ' + kFont;
      for (const i of texts) drawText(ctx, s, i, '#e07000');
    }
    if (measure.points.length) {
      ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
      const r = canvas.getBoundingClientRect();
      const pts = measure.points.concat(measure.hover ? [measure.hover] : []).map(function (p) {
        const q = toClient(p.x, p.y);
        return [q.x - r.left, q.y - r.top];
      });
      ctx.strokeStyle = '#e07000';
      ctx.fillStyle = '#e07000';
      ctx.lineWidth = 1.5;
      ctx.setLineDash([]);
      ctx.beginPath();
      pts.forEach(function (p, k) { k ? ctx.lineTo(p[0], p[1]) : ctx.moveTo(p[0], p[1]); });
      ctx.stroke();
      for (const p of pts) ctx.fillRect(p[0] - 2.5, p[1] - 2.5, 5, 5);
    }
  }

  // Frames: a view that draws in time is drawn whole on every frame; one
  // that takes longer shows, while it moves, the last whole picture moved
  // and scaled, and is drawn whole once it has been still for a moment.
  const kFrameBudgetMs = 30, kSettleMs = 160;
  const snapshot = document.createElement('canvas');
  const snapshotContext = snapshot.getContext('2d');
  let snapshotView = null, frameQueued = false, settleTimer = 0, moving = false;

  function drawWhole() {
    render(context);
    snapshot.width = canvas.width;
    snapshot.height = canvas.height;
    snapshotContext.drawImage(canvas, 0, 0);
    snapshotView = { cx: cx, cy: cy, scale: scale, width: width, height: height, dark: dark };
    overlay(context);
  }

  function blit() {
    const v = snapshotView;
    context.setTransform(1, 0, 0, 1, 0, 0);
    context.fillStyle = background();
    context.fillRect(0, 0, canvas.width, canvas.height);
    const f = scale / v.scale;
    // Where the snapshot's top left corner lands now, in CSS pixels.
    const left = width / 2 + ((v.cx - v.width / 2 / v.scale) - cx) * scale;
    const top = height / 2 - ((v.cy + v.height / 2 / v.scale) - cy) * scale;
    context.imageSmoothingEnabled = f < 1;
    context.drawImage(snapshot, left * ratio, top * ratio, snapshot.width * f, snapshot.height * f);
    stats.blits++;
    overlay(context);
  }

  function frame() {
    frameQueued = false;
    const started = performance.now();
    if (!moving || !snapshotView || stats.lastRenderMs < kFrameBudgetMs || snapshotView.dark !== dark) drawWhole();
    else blit();
    stats.lastFrameMs = performance.now() - started;
  }

  function redraw(isMove) {
    moving = !!isMove;
    if (isMove) {
      clearTimeout(settleTimer);
      settleTimer = setTimeout(function () { moving = false; redraw(false); }, kSettleMs);
    }
    if (!frameQueued) {
      frameQueued = true;
      requestAnimationFrame(frame);
    }
  }
  api.redraw = function () { moving = false; drawWhole(); };

  // Interaction -----------------------------------------------------------------

  function zoom(factor, clientX, clientY) {
    const p = toWorld(clientX, clientY);
    scale /= factor;
    const q = toWorld(clientX, clientY);
    cx += p.x - q.x;
    cy += p.y - q.y;
    redraw(true);
  }
  function zoomAtCentre(factor) {
    const r = view.getBoundingClientRect();
    zoom(factor, r.left + r.width / 2, r.top + r.height / 2);
  }
  function pan(dx, dy) {  // in CSS pixels
    cx -= dx / scale;
    cy += dy / scale;
    redraw(true);
  }

  view.addEventListener('wheel', function (event) {
    event.preventDefault();
    zoom(Math.exp(event.deltaY * 0.0015), event.clientX, event.clientY);
  }, { passive: false });

  // The tool of a click: none (select), the zoom window or the measure.
  let tool = null;
  const measure = { points: [], hover: null };
  function setTool(next) {
    tool = tool === next ? null : next;
    document.getElementById('window').setAttribute('aria-pressed', String(tool === 'window'));
    document.getElementById('measure').setAttribute('aria-pressed', String(tool === 'measure'));
    view.classList.toggle('picking', tool !== null);
    if (tool !== 'measure') { measure.points = []; measure.hover = null; }
    redraw(false);
  }

  const pointers = new Map();
  let drag = null, pinch = null, moved = false, windowStart = null;
  view.addEventListener('pointerdown', function (event) {
    if (!space) return;
    pointers.set(event.pointerId, { x: event.clientX, y: event.clientY });
    try {
      view.setPointerCapture(event.pointerId);
    } catch (error) {
      // A pointer the browser does not track (a synthetic event): no capture.
    }
    moved = false;
    if (pointers.size === 1) {
      if (tool === 'window' || event.shiftKey) windowStart = { x: event.clientX, y: event.clientY };
      else drag = { x: event.clientX, y: event.clientY };
    } else if (pointers.size === 2) {
      const [a, b] = [...pointers.values()];
      pinch = { distance: Math.hypot(a.x - b.x, a.y - b.y) || 1 };
      drag = null;
      windowStart = null;
    }
  });
  view.addEventListener('pointermove', function (event) {
    showPointer(event);
    if (!pointers.has(event.pointerId)) {
      hover(event);
      return;
    }
    const before = pointers.get(event.pointerId);
    if (Math.hypot(event.clientX - before.x, event.clientY - before.y) > 3) moved = true;
    pointers.set(event.pointerId, { x: event.clientX, y: event.clientY });
    if (pinch && pointers.size === 2) {
      const [a, b] = [...pointers.values()];
      const distance = Math.hypot(a.x - b.x, a.y - b.y) || 1;
      zoom(pinch.distance / distance, (a.x + b.x) / 2, (a.y + b.y) / 2);
      pinch.distance = distance;
    } else if (windowStart) {
      const r = view.getBoundingClientRect();
      band.hidden = false;
      band.style.left = Math.min(windowStart.x, event.clientX) - r.left + 'px';
      band.style.top = Math.min(windowStart.y, event.clientY) - r.top + 'px';
      band.style.width = Math.abs(event.clientX - windowStart.x) + 'px';
      band.style.height = Math.abs(event.clientY - windowStart.y) + 'px';
    } else if (drag && moved) {
      view.classList.add('dragging');
      pan(event.clientX - drag.x, event.clientY - drag.y);
      drag = { x: event.clientX, y: event.clientY };
    }
  });
  function release(event) {
    const wasClick = pointers.size === 1 && !moved;
    pointers.delete(event.pointerId);
    if (pointers.size < 2) pinch = null;
    if (pointers.size === 0) {
      drag = null;
      view.classList.remove('dragging');
      if (windowStart && event.type === 'pointerup') {
        band.hidden = true;
        const a = toWorld(windowStart.x, windowStart.y), b = toWorld(event.clientX, event.clientY);
        windowStart = null;
        if (moved && Math.abs(a.x - b.x) > 0 && Math.abs(a.y - b.y) > 0) {
          fitBox(Math.min(a.x, b.x), Math.min(a.y, b.y), Math.abs(a.x - b.x), Math.abs(a.y - b.y));
          if (tool === 'window') setTool('window');
          redraw(false);
        }
        return;
      }
      windowStart = null;
      if (wasClick && event.type === 'pointerup') {
        if (tool === 'measure') addMeasurePoint(toWorld(event.clientX, event.clientY));
        else select(event);
      }
    }
  }
  view.addEventListener('pointerup', release);
  view.addEventListener('pointercancel', release);

  function number(v) { return (Math.abs(v) < 1e15 ? v.toFixed(places) : String(v)); }
  function showPointer(event) {
    const p = toWorld(event.clientX, event.clientY);
    pointerText.textContent = 'x ' + number(p.x) + ', y ' + number(p.y);
    if (tool === 'measure' && measure.points.length === 1) {
      measure.hover = p;
      redraw(false);
    }
  }

  function addMeasurePoint(p) {
    if (measure.points.length >= 2) measure.points = [];
    measure.points.push(p);
    measure.hover = null;
    if (measure.points.length === 2) {
      const [a, b] = measure.points;
      const dx = b.x - a.x, dy = b.y - a.y;
      const angle = Math.atan2(dy, dx) * 180 / Math.PI;
      measuredText.textContent = 'distance ' + number(Math.hypot(dx, dy)) + ' (dx ' + number(dx) + ', dy ' + number(dy) +
        ', angle ' + (angle < 0 ? angle + 360 : angle).toFixed(2) + '\u00b0)';
      api.measured = { distance: Math.hypot(dx, dy), dx: dx, dy: dy };
    } else {
      measuredText.textContent = 'click the second point';
    }
    redraw(false);
  }

  document.getElementById('fit').addEventListener('click', function () { fit(); redraw(false); });
  document.getElementById('zoom-in').addEventListener('click', function () { zoomAtCentre(1 / 1.5); });
  document.getElementById('zoom-out').addEventListener('click', function () { zoomAtCentre(1.5); });
  document.getElementById('window').addEventListener('click', function () { setTool('window'); });
  document.getElementById('measure').addEventListener('click', function () { setTool('measure'); });
  const darkButton = document.getElementById('dark');
  function setDark(on) {
    dark = on;
    body.classList.toggle('dark', dark);
    darkButton.setAttribute('aria-pressed', String(dark));
    for (const s of Object.values(spaces)) prepareStyles(s);
    redraw(false);
  }
  darkButton.addEventListener('click', function () { setDark(!dark); });
  document.getElementById('save-png').addEventListener('click', function () {
    api.redraw();
    canvas.toBlob(function (blob) {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = title.replace(/\.[^.]*$/, '') + '.png';
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
    }, 'image/png');
  });
  window.addEventListener('resize', function () {
    const r = { x: cx, y: cy };
    resize();
    cx = r.x; cy = r.y;
    redraw(false);
  });
  window.addEventListener('beforeprint', function () {
    const wasDark = dark;
    if (wasDark) setDark(false);
    api.redraw();
    if (wasDark) window.addEventListener('afterprint', function () { setDark(true); }, { once: true });
  });

  // Keyboard: arrows pan, + and - zoom, Home or 0 fits, W a window, M
  // measures, D the dark background, / finds text, Escape ends a tool.
  document.addEventListener('keydown', function (event) {
    if (event.target instanceof HTMLInputElement || event.ctrlKey || event.metaKey || event.altKey || !space) return;
    const step = Math.min(width, height) * 0.1;
    const keys = {
      ArrowLeft: function () { pan(step, 0); }, ArrowRight: function () { pan(-step, 0); },
      ArrowUp: function () { pan(0, step); }, ArrowDown: function () { pan(0, -step); },
      '+': function () { zoomAtCentre(1 / 1.5); }, '=': function () { zoomAtCentre(1 / 1.5); },
      '-': function () { zoomAtCentre(1.5); },
      Home: function () { fit(); redraw(false); }, '0': function () { fit(); redraw(false); },
      w: function () { setTool('window'); }, m: function () { setTool('measure'); },
      d: function () { setDark(!dark); },
      '/': function () { document.getElementById('search-text').focus(); },
      Escape: function () { if (tool) setTool(tool); else { selected = -1; api.selected = null; describe(-1); redraw(false); } },
    };
    const action = keys[event.key.length === 1 ? event.key.toLowerCase() : event.key] || keys[event.key];
    if (!action) return;
    event.preventDefault();
    action();
  });

  // Layers ----------------------------------------------------------------------

  const layerList = document.getElementById('layer-list');
  function layerBoxes() { return [...layerList.querySelectorAll('input[data-layer]')]; }
  function layersChanged() {
    for (const box of layerBoxes()) layerOn.set(box.getAttribute('data-layer'), box.checked);
    for (const s of Object.values(spaces)) updateVisibility(s);
    redraw(false);
  }
  // Layers the walk met that the layer table lacks get a box too.
  function addMissingLayers(s) {
    const listed = new Set(layerBoxes().map(function (box) { return box.getAttribute('data-layer'); }));
    for (const layer of s.tables.layers) {
      if (listed.has(layer[0])) continue;
      listed.add(layer[0]);
      const item = document.createElement('li');
      const label = document.createElement('label');
      const box = document.createElement('input');
      box.type = 'checkbox';
      box.setAttribute('data-layer', layer[0]);
      box.checked = !layer[2];
      const swatch = document.createElement('span');
      swatch.className = 'swatch';
      swatch.style.background = layer[1];
      const name = document.createElement('span');
      name.className = 'layer-name';
      name.textContent = layer[0];
      label.append(box, swatch, name);
      const only = document.createElement('button');
      only.type = 'button';
      only.className = 'only';
      only.title = 'Show this layer alone';
      only.textContent = 'only';
      item.append(label, only);
      layerList.append(item);
    }
  }
  layerList.addEventListener('change', layersChanged);
  layerList.addEventListener('click', function (event) {
    const only = event.target.closest('button.only');
    if (!only) return;
    const mine = only.parentElement.querySelector('input[data-layer]');
    for (const box of layerBoxes()) box.checked = box === mine;
    layersChanged();
  });
  document.getElementById('layers-all').addEventListener('click', function () {
    for (const box of layerBoxes()) box.checked = true;
    layersChanged();
  });
  document.getElementById('layers-none').addEventListener('click', function () {
    for (const box of layerBoxes()) box.checked = false;
    layersChanged();
  });

  // Picking and the properties -----------------------------------------------

  const picker = document.createElement('canvas').getContext('2d');
  // The entity under a point of the window: the topmost element within a
  // pixel and a half, else within four, else seven.
  function entityAt(clientX, clientY) {
    if (!space || !space.items) return -1;
    const s = space, o = s.tables.origin;
    const p = toWorld(clientX, clientY);
    const r = canvas.getBoundingClientRect();
    const sx = clientX - r.left, sy = clientY - r.top;
    for (const tolerance of [1.5, 4, 7]) {
      const t = tolerance / scale, x = p.x - o[0], y = p.y - o[1];
      const found = query(s, x - t, y - t, x + t, y + t, false);
      let best = -1;
      picker.setTransform(scale, 0, 0, -scale, width / 2 + (o[0] - cx) * scale, height / 2 + (cy - o[1]) * scale);
      picker.lineWidth = 2 * tolerance / scale;
      for (const i of found) {
        if (i <= best || !s.visible[i]) continue;
        const b = s.boxes;
        if (x < b[4 * i] - t || x > b[4 * i + 2] + t || y < b[4 * i + 1] - t || y > b[4 * i + 3] + t) continue;
        // What a view holds is there only inside its frame.
        const v = s.view ? s.view[i] : -1;
        if (v >= 0) {
          const f = s.frameBoxes[v];
          if (x < f[0] || x > f[2] || y < f[1] || y > f[3]) continue;
        }
        if (s.kind[i] === 3) { best = i; continue; }
        const path = new Path2D();
        pathOf(s, i, path);
        if (((s.flags[i] >> 3) & 3) !== 0 && picker.isPointInPath(path, sx, sy)) { best = i; continue; }
        if (picker.isPointInStroke(path, sx, sy)) best = i;
      }
      if (best >= 0) return s.owner[best];
    }
    return -1;
  }
  api.entityAt = entityAt;
  api.firstText = function () {
    if (!space) return null;
    for (const i of space.texts) {
      const t = (space.strings[space.text[i]] || '').trim();
      if (space.visible[i] && /\w/.test(t)) return t;
    }
    return null;
  };
  api.view = function () { return { cx: cx, cy: cy, scale: scale, dark: dark }; };
  // Where a person would click an entity of `type`: the middle of the
  // first segment of one shown.
  api.pointOn = function (type) {
    const s = space;
    if (!s) return null;
    for (let i = 0; i < s.items; i++) {
      const e = s.owner[i];
      if (!s.visible[i] || s.kind[i] !== 1 || !(s.flags[i] & 64) || s.count[i] < 2 || e < 0 || typeOf(s, e) !== type) continue;
      const c = s.coords, at = s.coordAt[i] + ((s.flags[i] & 32) ? 1 : 0), o = s.tables.origin;
      const p = toClient((c[at] + c[at + 2]) / 2 + o[0], (c[at + 1] + c[at + 3]) / 2 + o[1]);
      const r = canvas.getBoundingClientRect();
      if (p.x < r.left || p.y < r.top || p.x >= r.right || p.y >= r.bottom) continue;
      return p;
    }
    return null;
  };
  api.toClient = toClient;
  api.toWorld = toWorld;

  function add(term, value) {
    const dt = document.createElement('dt');
    dt.textContent = term;
    const dd = document.createElement('dd');
    dd.textContent = value;
    properties.append(dt, dd);
  }

  // The data attributes karvel gives every entity, as a map.
  function dataOf(s, e) {
    const text = s.eData[e] >= 0 ? s.strings[s.eData[e]] || '' : '';
    const out = {};
    const unescape = (v) => v.replace(/&quot;/g, '"').replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&amp;/g, '&');
    for (const m of text.matchAll(/ data-([a-z-]+)="([^"]*)"/g)) out[m[1]] = unescape(m[2]);
    return out;
  }
  function typeOf(s, e) { return s.tables.types[s.eType[e] - 1] || ''; }

  function vertices(s, e) {
    const points = [];
    const o = s.tables.origin, c = s.coords;
    function push(x, y) {
      const last = points[points.length - 1];
      if (!(last && last[0] === x && last[1] === y)) points.push([x, y]);
    }
    for (let i = s.eFirst[e]; i < s.eEnd[e]; i++) {
      if (s.kind[i] !== 1) continue;
      const f = s.flags[i];
      let at = s.coordAt[i] + ((f & 32) ? 1 : 0);
      for (let t = 0; t < s.count[i]; t++) {
        const sk = (f & 64) ? 1 : (s.words[s.wordAt[i] + (t >> 2)] >> (8 * (t & 3))) & 255;
        if (sk === 3) continue;
        if (sk === 2) {
          const end = c[at + 5] + c[at + 6], turn = c[at + 4];
          push(c[at] + c[at + 2] * Math.cos(end) * Math.cos(turn) - c[at + 3] * Math.sin(end) * Math.sin(turn),
            c[at + 1] + c[at + 2] * Math.cos(end) * Math.sin(turn) + c[at + 3] * Math.sin(end) * Math.cos(turn));
          at += 7;
        } else {
          push(c[at], c[at + 1]);
          at += 2;
        }
      }
    }
    const [first, final] = [points[0], points[points.length - 1]];
    if (points.length > 2 && first[0] === final[0] && first[1] === final[1]) points.pop();
    return points.map(function (p) { return [p[0] + o[0], p[1] + o[1]]; });
  }

  function describe(e) {
    properties.textContent = '';
    if (e < 0 || !space) {
      hint.hidden = false;
      return;
    }
    hint.hidden = true;
    const s = space;
    const type = typeOf(s, e);
    add('Type', type);
    const st = s.tables.styles[s.eStyle[e]];
    const layer = st && st[0] >= 0 ? s.tables.layers[st[0]] : null;
    add('Layer', layer ? layer[0] : '');
    const data = dataOf(s, e);
    add('Colour', (data.color || 'BYLAYER') + ' (' + (st ? st[1] : '') + ')');
    if (data.linetype) add('Linetype', data.linetype);
    for (const name of ['name', 'tag', 'text', 'style', 'handle'])
      if (data[name] !== undefined) add(name.charAt(0).toUpperCase() + name.slice(1), data[name]);
    const first = s.eFirst[e];
    if (first < s.eEnd[e] && s.kind[first] === 3 && s.owner[first] === e) {
      add('Text', s.strings[s.text[first]] || '');
      const font = s.words[s.wordAt[first]];
      if (font !== 0xFFFFFFFF && s.strings[font]) add('Font', s.strings[font]);
    }
    for (const item of (data.p || '').split(';')) {
      if (!item) continue;
      const gap = item.indexOf(' ');
      add(item.slice(0, gap).replace('_', ' '), item.slice(gap + 1).split(' ').join(', '));
    }
    if (type === 'POLYLINE') {
      const points = vertices(s, e);
      if (points.length) {
        add('vertices', String(points.length));
        add('first', points[0].map(number).join(', '));
        add('last', points[points.length - 1].map(number).join(', '));
      }
    }
    const outer = [];
    for (let p = s.eParent[e]; p >= 0; p = s.eParent[p]) outer.push(typeOf(s, p) + ' ' + (dataOf(s, p).name || ''));
    if (outer.length) add('Inside', outer.join(' in '));
  }

  let selected = -1, hoverQueued = null;
  function hover(event) {
    if (selected >= 0 || tool) return;
    if (!hoverQueued) requestAnimationFrame(function () {
      const at = hoverQueued;
      hoverQueued = null;
      describe(entityAt(at.x, at.y));
    });
    hoverQueued = { x: event.clientX, y: event.clientY };
  }
  function select(event) {
    selected = entityAt(event.clientX, event.clientY);
    describe(selected);
    api.selected = selected >= 0 ? typeOf(space, selected) : null;
    redraw(false);
  }

  // Text search: the next text holding the words, zoomed to.
  const searchText = document.getElementById('search-text');
  const searchResult = document.getElementById('search-result');
  let lastQuery = '', lastHit = -1;
  document.getElementById('search').addEventListener('submit', function (event) {
    event.preventDefault();
    if (!space) return;
    const q = searchText.value.trim().toLowerCase();
    if (!q) return;
    const s = space;
    const hits = s.texts.filter(function (i) { return s.visible[i] && (s.strings[s.text[i]] || '').toLowerCase().includes(q); });
    if (!hits.length) {
      searchResult.textContent = 'not found';
      return;
    }
    let k = q === lastQuery ? hits.findIndex(function (i) { return i > lastHit; }) : 0;
    if (k < 0) k = 0;
    lastQuery = q;
    lastHit = hits[k];
    const i = hits[k], b = s.boxes, o = s.tables.origin;
    const w = b[4 * i + 2] - b[4 * i], h = b[4 * i + 3] - b[4 * i + 1];
    const margin = Math.max(w, h) * 1.5;
    fitBox(b[4 * i] + o[0] - margin, b[4 * i + 1] + o[1] - margin, w + 2 * margin, h + 2 * margin);
    selected = s.owner[i];
    describe(selected);
    api.selected = selected >= 0 ? typeOf(s, selected) : null;
    searchResult.textContent = (k + 1) + ' of ' + hits.length + ': ' + s.strings[s.text[i]];
    redraw(false);
  });

  // The box of the elements shown; of all when none is shown.
  function shownExtents(s) {
    const b = s.boxes, e = [Infinity, Infinity, -Infinity, -Infinity];
    for (let i = 0; i < s.items; i++) {
      if (!s.visible[i]) continue;
      e[0] = Math.min(e[0], b[4 * i]); e[1] = Math.min(e[1], b[4 * i + 1]);
      e[2] = Math.max(e[2], b[4 * i + 2]); e[3] = Math.max(e[3], b[4 * i + 3]);
    }
    return e[0] <= e[2] ? e : s.extents;
  }

  // Loading ----------------------------------------------------------------------

  const pause = () => new Promise(function (resolve) { setTimeout(resolve, 0); });
  // The box that shows a space whole: what it draws, texts at their
  // measured widths, with a margin of 2%; the writer's box where it draws
  // nothing.
  function homeOf(s) {
    const v = s.tables.view;
    let box = v && v.length === 4 && v.every(isFinite) ? { x: v[0], y: v[1], w: v[2], h: v[3] } : { x: -1, y: -1, w: 2, h: 2 };
    if (s.items) {
      const e = shownExtents(s), o = s.tables.origin;
      const w = e[2] - e[0], h = e[3] - e[1], m = Math.max(w, h) * 0.02;
      if (m > 0) box = { x: e[0] + o[0] - m, y: e[1] + o[1] - m, w: w + 2 * m, h: h + 2 * m };
    }
    return box;
  }

  const spaces = {};
  const spaceSwitch = document.getElementById('space-switch');
  function showSpace(name) {
    space = spaces[name] || spaces.model || null;
    selected = -1;
    api.selected = null;
    describe(-1);
    measure.points = [];
    if (space) home = homeOf(space);
    api.home = home;
    fit();
    const paper = space === spaces.paper;
    if (spaceSwitch) spaceSwitch.textContent = paper ? 'Model' : 'Paper';
    const label = document.getElementById('space');
    if (label) label.textContent = (paper ? 'paper space' : 'model space') + label.textContent.replace(/^(paper|model) space/, '');
  }
  if (spaceSwitch) spaceSwitch.addEventListener('click', function () {
    showSpace(space === spaces.paper ? 'model' : 'paper');
    redraw(false);
  });
  api.space = function () { return space === spaces.paper ? 'paper' : 'model'; };

  async function start() {
    const started = performance.now();
    const say = (what) => { loading.textContent = what; };
    say('Decoding the drawing\u2026');
    await pause();
    for (const name of ['model', 'paper']) {
      const s = decodeSpace(name);
      if (!s) continue;
      parseSpace(s);
      say('Measuring ' + s.items.toLocaleString('en') + ' elements\u2026');
      await pause();
      measureBoxes(s);
      buildGrid(s);
      addMissingLayers(s);
      spaces[name] = s;
      stats.items += s.items;
      stats.entities += s.entities;
    }
    for (const box of layerBoxes()) layerOn.set(box.getAttribute('data-layer'), box.checked);
    for (const s of Object.values(spaces)) {
      prepareStyles(s);
      updateVisibility(s);
    }
    resize();
    showSpace(view.getAttribute('data-space') || 'model');
    drawWhole();
    body.classList.remove('loading');
    stats.loadMs = performance.now();
    stats.scriptMs = performance.now() - started;
    api.ready = true;
  }
  start().catch(function (error) {
    loading.textContent = 'The drawing could not be shown: ' + error;
    throw error;
  });
})();
