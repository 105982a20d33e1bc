// The viewer page: pan (drag), zoom (wheel, pinch, buttons), fit, layers
// shown and hidden, and the properties of the entity under the pointer.
// Everything works on the SVG in the page; nothing is loaded.
(function () {
  'use strict';
  const view = document.getElementById('view');
  const svg = view.querySelector('svg');
  // The space shown: model space, or paper space where the drawing holds
  // it; the other group is hidden, and each says the view box that shows it.
  let model = document.getElementById(svg.getAttribute('data-space') === 'paper' ? 'karvel-paper' : 'karvel-model');
  const properties = document.getElementById('properties');
  const hint = document.getElementById('hint');
  const start = svg.viewBox.baseVal;
  let home = { x: start.x, y: start.y, w: start.width, h: start.height };
  let box = Object.assign({}, home);

  // The picture's hairline stays one screen pixel wide at any zoom.
  function show() {
    svg.setAttribute('viewBox', box.x + ' ' + box.y + ' ' + box.w + ' ' + box.h);
    const width = view.clientWidth || 1, height = view.clientHeight || 1;
    model.setAttribute('stroke-width', String(Math.max(box.w / width, box.h / height)));
  }

  // A point of the window in the coordinates of the viewBox.
  function toBox(clientX, clientY) {
    const matrix = svg.getScreenCTM();
    if (!matrix) return { x: box.x, y: box.y };
    const p = new DOMPoint(clientX, clientY).matrixTransform(matrix.inverse());
    return { x: p.x, y: p.y };
  }

  function zoom(factor, clientX, clientY) {
    const p = toBox(clientX, clientY);
    box = { x: p.x - (p.x - box.x) * factor, y: p.y - (p.y - box.y) * factor, w: box.w * factor, h: box.h * factor };
    show();
  }

  function zoomAtCentre(factor) {
    const r = view.getBoundingClientRect();
    zoom(factor, r.left + r.width / 2, r.top + r.height / 2);
  }

  view.addEventListener('wheel', function (event) {
    event.preventDefault();
    zoom(Math.exp(event.deltaY * 0.0015), event.clientX, event.clientY);
  }, { passive: false });

  // Drag with one pointer pans; two pointers pinch.
  const pointers = new Map();
  let drag = null, pinch = null, moved = false;
  view.addEventListener('pointerdown', function (event) {
    pointers.set(event.pointerId, { x: event.clientX, y: event.clientY });
    view.setPointerCapture(event.pointerId);
    moved = false;
    if (pointers.size === 1) {
      drag = { at: toBox(event.clientX, event.clientY), box: Object.assign({}, box), matrix: svg.getScreenCTM() };
    } else if (pointers.size === 2) {
      const [a, b] = [...pointers.values()];
      pinch = { distance: Math.hypot(a.x - b.x, a.y - b.y) || 1 };
      drag = null;
    }
  });
  view.addEventListener('pointermove', function (event) {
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
    } else if (drag && moved) {
      view.classList.add('dragging');
      const p = new DOMPoint(event.clientX, event.clientY).matrixTransform(drag.matrix.inverse());
      box = { x: drag.box.x - (p.x - drag.at.x), y: drag.box.y - (p.y - drag.at.y), w: drag.box.w, h: drag.box.h };
      show();
    }
  });
  function release(event) {
    const wasClick = pointers.size === 1 && !moved;
    pointers.delete(event.pointerId);
    if (pointers.size < 2) pinch = null;
    if (pointers.size === 0) {
      drag = null;
      view.classList.remove('dragging');
      if (wasClick && event.type === 'pointerup') select(event);
    }
  }
  view.addEventListener('pointerup', release);
  view.addEventListener('pointercancel', release);

  document.getElementById('fit').addEventListener('click', function () { box = Object.assign({}, home); show(); });
  const spaceSwitch = document.getElementById('space-switch');
  if (spaceSwitch) spaceSwitch.addEventListener('click', function () {
    const paper = model.id === 'karvel-model';
    const next = document.getElementById(paper ? 'karvel-paper' : 'karvel-model');
    if (!next) return;
    model.setAttribute('display', 'none');
    next.removeAttribute('display');
    model = next;
    const v = (model.getAttribute('data-view-box') || '').split(' ').map(Number);
    if (v.length === 4 && v.every(isFinite)) home = { x: v[0], y: v[1], w: v[2], h: v[3] };
    box = Object.assign({}, home);
    spaceSwitch.textContent = paper ? 'Model' : 'Paper';
    document.getElementById('space').textContent = paper ? 'paper space' : 'model space';
    show();
  });
  document.getElementById('zoom-in').addEventListener('click', function () { zoomAtCentre(1 / 1.5); });
  document.getElementById('zoom-out').addEventListener('click', function () { zoomAtCentre(1.5); });
  window.addEventListener('resize', show);

  // Layers: every element of a layer carries its name in data-layer (the
  // groups of model space, and the parts of blocks that lie on a layer of
  // their own). Invisible attributes stay hidden.
  document.querySelectorAll('#layers input[data-layer]').forEach(function (box) {
    box.addEventListener('change', function () {
      const name = box.getAttribute('data-layer');
      svg.querySelectorAll('[data-layer]').forEach(function (element) {
        if (element.getAttribute('data-layer') !== name || element.hasAttribute('data-invisible')) return;
        if (box.checked) element.removeAttribute('display');
        else element.setAttribute('display', 'none');
      });
    });
  });

  // The entity under the pointer: the innermost element with a type, and
  // the inserts it lies in. Thin lines are hard to hit, so points a few
  // pixels around count too.
  const around = [[0, 0], [3, 0], [-3, 0], [0, 3], [0, -3], [3, 3], [-3, -3], [3, -3], [-3, 3], [6, 0], [-6, 0], [0, 6], [0, -6]];
  function entityAt(x, y) {
    for (const [dx, dy] of around) {
      const hit = document.elementFromPoint(x + dx, y + dy);
      if (!hit || !svg.contains(hit)) continue;
      const entity = hit.closest('[data-type]');
      if (entity) return entity;
    }
    return null;
  }

  function add(term, value) {
    const dt = document.createElement('dt');
    dt.textContent = term;
    const dd = document.createElement('dd');
    dd.textContent = value;
    properties.append(dt, dd);
  }

  // "rgb(255, 0, 0)" as "#ff0000", the way the layer panel shows colours.
  function hex(color) {
    const parts = color.match(/\d+/g);
    if (!parts || parts.length < 3) return color;
    return '#' + parts.slice(0, 3).map(function (v) { return Number(v).toString(16).padStart(2, '0'); }).join('');
  }

  function describe(entity) {
    properties.textContent = '';
    if (!entity) {
      hint.hidden = false;
      return;
    }
    hint.hidden = true;
    add('Type', entity.getAttribute('data-type'));
    const layer = entity.closest('[data-layer]');
    add('Layer', layer ? layer.getAttribute('data-layer') : '');
    const stored = entity.getAttribute('data-color') || 'BYLAYER';
    const style = getComputedStyle(entity);
    add('Colour', stored + ' (' + hex(entity.tagName === 'text' ? style.fill : style.stroke) + ')');
    const linetype = entity.getAttribute('data-linetype');
    if (linetype) add('Linetype', linetype);
    for (const name of ['name', 'tag', 'text', 'style', 'handle']) {
      const value = entity.getAttribute('data-' + name);
      if (value !== null) add(name.charAt(0).toUpperCase() + name.slice(1), value);
    }
    if (entity.tagName === 'text') add('Text', entity.textContent);
    const font = entity.getAttribute('data-font');
    if (font) add('Font', font);
    for (const item of (entity.getAttribute('data-p') || '').split(';')) {
      if (!item) continue;
      const space = item.indexOf(' ');
      add(item.slice(0, space).replace('_', ' '), item.slice(space + 1).split(' ').join(', '));
    }
    if (entity.getAttribute('data-type') === 'POLYLINE') {
      // Its vertices are the points its paths go through.
      const points = [];
      for (const part of entity.querySelectorAll('path')) {
        const d = part.getAttribute('d') || '';
        const re = /([MLA])([^MLAZ]*)/g;
        for (let m = re.exec(d); m; m = re.exec(d)) {
          const numbers = m[2].trim().split(/[\s,]+/).map(Number);
          const at = numbers.slice(-2);
          const last = points[points.length - 1];
          if (at.length === 2 && !(last && last[0] === at[0] && last[1] === at[1])) points.push(at);
        }
      }
      // A closed outline comes back to its first vertex.
      const [first, final] = [points[0], points[points.length - 1]];
      if (points.length > 2 && first[0] === final[0] && first[1] === final[1]) points.pop();
      if (points.length) {
        add('vertices', String(points.length));
        add('first', points[0].join(', '));
        add('last', points[points.length - 1].join(', '));
      }
    }
    const outer = [];
    for (let e = entity.parentElement; e && e !== model; e = e.parentElement)
      if (e.hasAttribute('data-type')) outer.push(e.getAttribute('data-type') + ' ' + (e.getAttribute('data-name') || ''));
    if (outer.length) add('Inside', outer.join(' in '));
  }

  let selected = null;
  function hover(event) {
    if (selected) return;
    describe(entityAt(event.clientX, event.clientY));
  }
  function select(event) {
    if (selected) selected.classList.remove('karvel-selected');
    selected = entityAt(event.clientX, event.clientY);
    describe(selected);  // before the highlight, which changes its colour
    if (selected) selected.classList.add('karvel-selected');
  }

  show();
})();
