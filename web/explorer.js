// The explorer beside the console: the angles and the quantity in fields and
// sliders, and at every change what the program prints for them, with its own
// digits, and the aids students find in other stress tools.
//
// Every printed field comes from the module (web/explorer_abi.h): the fields are
// read by the program's free-form reader, the case computed by its to_radians,
// DCOSINE, FORCE and MAG or ROTATE3 and INVAR in single precision and written by
// the report's number forms. The aids (the steps, principal values, traction,
// yield, the plane rotation's circle) are computed beside them in double
// precision by the module too, and labelled as aids; this file only lays them
// out and projects the drawings onto the screen.
//
// A panel of the page (index.html: data-panel="ViraxialExplorer"):
// ViraxialExplorer.create(root, page) builds it inside root, with what it needs
// of the page around it:
//   page.module()                 the module
//   page.readFile(name)           a file of the program's folder, as bytes, or null
//   page.runReadingFiles(files, message)
//                                 writes the files and starts a run that reads them
//                                 ('started'), or leaves a run part-way ('busy')
//   page.say(text, warning)       the status line
// and the page tells it when the storage has been read (storageReady) and when
// a run's report is complete (reportComplete). For tests and the developer
// console: root.dataset.updateMs holds the time of the last update,
// window.viraxialExplorer the last case and its printed texts,
// window.viraxialExplorerPanel the panel.
'use strict';

window.ViraxialExplorer = (function () {
  const NS = 'http://www.w3.org/2000/svg';
  const DEG = Math.PI / 180;
  const AXIS = ['x', 'y', 'z'];
  const COLOR = ['#c0392b', '#1e8449', '#1f4e9c'];
  const KIND = { 1: 'force', 2: 'stress', 3: 'strain' };
  const STEP_NAMES = ['R1 (TETA alrededor de z)', "R2 (BETA alrededor de x')", "R3 (PSI alrededor de y'')",
                      'Cosenos directores (DCM)', 'Componentes transformadas', 'Invariantes o módulo'];
  const SLIP_TEXT = [
    [1 << 0, 'la matriz traspuesta (filas por columnas)'],
    [1 << 1, 'los giros en sentido contrario (−TETA, −BETA, −PSI)'],
    [1 << 2, 'los giros alrededor de los ejes fijos z, x, y (el producto R1·R2·R3)'],
    [1 << 3, 'las matrices multiplicadas en otro orden'],
    [1 << 4, 'los grados tomados como radianes'],
    [1 << 5, "D·T·D en lugar de D·T·Dᵀ (falta trasponer la segunda D)"],
    [1 << 6, 'las deformaciones angulares ingenieriles γ donde van las tensoriales γ/2'],
    [1 << 7, 'las γ ingenieriles donde se piden las tensoriales (el doble)'],
    [1 << 8, 'el segundo invariante con el signo opuesto'],
  ];
  const ORDERS = ['R2·R3·R1', 'R3·R1·R2', 'R1·R3·R2', 'R2·R1·R3'];

  // ---- The module's entry points, with arrays in its memory.

  function bridge(Module) {
    const L = JSON.parse(Module.UTF8ToString(Module._viraxial_explorer_layout()));
    const pageLayout = JSON.parse(Module.UTF8ToString(Module._viraxial_layout()));
    const inAt = Module._malloc(4 * L.in.size);
    const optionsAt = Module._malloc(8 * L.options.size);
    const numbersAt = Module._malloc(8 * L.numbers.size);
    const textsAt = Module._malloc(L.texts.slot * L.texts.size);
    const checkAt = Module._malloc(4 * L.check.size);
    const valueAt = Module._malloc(8);
    const STRING = 1024;
    const stringAt = Module._malloc(STRING);
    const utf8 = new TextEncoder();
    const putString = (text) => {
      const bytes = utf8.encode(text).subarray(0, STRING - 1);
      Module.HEAPU8.set(bytes, stringAt);
      Module.HEAPU8[stringAt + bytes.length] = 0;
    };
    const text = (i) => Module.UTF8ToString(textsAt + L.texts.slot * i);
    return {
      L,
      // A field read as the dialogue reads a typed value.
      read(field) {
        putString(field);
        const status = Module._viraxial_explorer_read(stringAt, valueAt);
        return { status, value: Module.HEAPF32[valueAt >> 2] };
      },
      shortest(x) {
        Module.HEAPF32[valueAt >> 2] = x;
        if (Module._viraxial_explorer_shortest(Module.HEAPF32[valueAt >> 2], stringAt) !== 0) return '';
        return Module.UTF8ToString(stringAt);
      },
      explore(itype, values, options) {
        Module.HEAPF32.set(values, inAt >> 2);
        Module.HEAPF64.set(options, optionsAt >> 3);
        const status = Module._viraxial_explore(itype, inAt, optionsAt, numbersAt, textsAt);
        const n = Array.from(Module.HEAPF64.subarray(numbersAt >> 3, (numbersAt >> 3) + L.numbers.size));
        const t = [];
        for (let i = 0; i < L.texts.size; ++i) t.push(text(i));
        return { status, n, t };
      },
      check(step, itype, values, typed) {
        Module.HEAPF32.set(values, inAt >> 2);
        putString(typed.join('\t'));
        Module._viraxial_explorer_check(step, itype, inAt, stringAt, checkAt);
        return Array.from(Module.HEAP32.subarray(checkAt >> 2, (checkAt >> 2) + L.check.size));
      },
      // The last run's confirmed values, when its report was complete; else null.
      lastRun() {
        const R = pageLayout.lastRun;
        const at = Module._malloc(4 + 4 * R.size);
        try {
          if (Module._viraxial_last_run(at, at + 4) !== 1) return null;
          const v = Array.from(Module.HEAPF32.subarray((at + 4) >> 2, ((at + 4) >> 2) + R.size));
          return { itype: Module.HEAP32[at >> 2], angles: v.slice(R.angles, R.angles + 3),
                   force: v.slice(R.force, R.force + 3), tensor: v.slice(R.tensor, R.tensor + 9) };
        } finally {
          Module._free(at);
        }
      },
      // Angles.txt and Tensor.txt (bytes) as the program reads them: a run's values, or null.
      files(angles, tensor) {
        const put = (bytes) => {
          const at = Module._malloc(bytes.length + 1);
          Module.HEAPU8.set(bytes, at);
          Module.HEAPU8[at + bytes.length] = 0;
          return at;
        };
        const a = put(angles.subarray(0, 1 << 16));
        const t = put(tensor.subarray(0, 1 << 16));
        const out = Module._malloc(4 * (L.files.size + 1));
        try {
          if (Module._viraxial_explorer_files(a, t, out, out + 4) !== 1) return null;
          const v = Array.from(Module.HEAPF32.subarray((out + 4) >> 2, ((out + 4) >> 2) + L.files.size));
          return { itype: Module.HEAP32[out >> 2], angles: v.slice(L.files.angles, L.files.angles + 3),
                   force: v.slice(L.files.force, L.files.force + 3), tensor: v.slice(L.files.tensor, L.files.tensor + 9) };
        } finally {
          for (const at of [a, t, out]) Module._free(at);
        }
      },
      dispose() {
        for (const at of [inAt, optionsAt, numbersAt, textsAt, checkAt, valueAt, stringAt]) Module._free(at);
      },
    };
  }

  // ---- A case in a link: #caso=T;TETA,BETA,PSI;components (each value the shortest
  // decimal of its single-precision value; components as the dialogue asks for them).

  function linkOf(api, itype, values) {
    const s = (x) => api.shortest(x);
    const angles = values.slice(0, 3).map(s).join(',');
    const parts = itype === 1 ? values.slice(3, 6) : values.slice(6, 12);
    return 'caso=' + itype + ';' + angles + ';' + parts.map(s).join(',');
  }

  // The case of a link's fragment: { itype, texts } with the fields' texts, null
  // when the fragment holds no case, or { error } in Spanish.
  function parseLink(api, hash) {
    const fragment = String(hash || '').replace(/^#/, '');
    if (!fragment) return null;
    let text;
    try {
      text = decodeURIComponent(fragment);
    } catch (error) {
      return { error: 'El enlace está dañado (tiene caracteres que no se pueden leer).' };
    }
    const m = /^caso=([^;]*);([^;]*);([^;]*)$/.exec(text);
    if (!m) return { error: 'El enlace no describe un caso: se espera «#caso=tipo;TETA,BETA,PSI;componentes».' };
    const itype = { 1: 1, 2: 2, 3: 3 }[m[1]];
    if (!itype) return { error: 'El tipo del enlace debe ser 1 (fuerza), 2 (tensiones) o 3 (deformaciones).' };
    const angles = m[2].split(',');
    const parts = m[3].split(',');
    if (angles.length !== 3) return { error: 'El enlace debe dar tres ángulos: TETA, BETA y PSI.' };
    const wanted = itype === 1 ? 3 : 6;
    if (parts.length !== wanted) {
      return { error: 'El enlace debe dar ' + wanted + ' componentes para ' +
               (itype === 1 ? 'una fuerza.' : itype === 2 ? 'un tensor de tensiones.' : 'un tensor de deformaciones.') };
    }
    for (const v of angles.concat(parts)) {
      if (v.length > 40 || api.read(v).status !== api.L.field.ok) {
        return { error: 'El enlace tiene un valor que el programa no puede leer: «' + v.slice(0, 40) + '».' };
      }
    }
    return { itype, angles, parts };
  }

  // ---- Number forms of the aids (not the program's): six significant digits.

  function aid(x) {
    if (x === null || x === undefined || Number.isNaN(x)) return '—';
    if (!Number.isFinite(x)) return x > 0 ? '∞' : '−∞';
    if (x === 0) return '0';
    const a = Math.abs(x);
    const s = a >= 1e-4 && a < 1e7 ? String(Number(x.toPrecision(6))) : x.toExponential(5);
    return s.replace(/-/g, '−');
  }

  // ---- SVG helpers.

  function el(name, attributes, parent) {
    const node = document.createElementNS(NS, name);
    for (const [key, value] of Object.entries(attributes || {})) node.setAttribute(key, value);
    if (parent) parent.appendChild(node);
    return node;
  }
  function label(parent, x, y, text, attributes) {
    const node = el('text', { x: x.toFixed(1), y: y.toFixed(1), 'font-size': 13, ...attributes }, parent);
    node.textContent = text;
    return node;
  }
  function arrow(svg, a, b, color, width, name, middle) {
    const dx = b[0] - a[0];
    const dy = b[1] - a[1];
    const d = Math.hypot(dx, dy);
    if (!(d > 0.5)) return null;
    const ux = dx / d;
    const uy = dy / d;
    const head = Math.min(9, d * 0.45);
    el('line', { x1: a[0].toFixed(1), y1: a[1].toFixed(1), x2: (b[0] - ux * head * 0.8).toFixed(1),
                 y2: (b[1] - uy * head * 0.8).toFixed(1), stroke: color, 'stroke-width': width || 2 }, svg);
    const px = -uy * head * 0.45;
    const py = ux * head * 0.45;
    el('polygon', { points: `${b[0].toFixed(1)},${b[1].toFixed(1)} ${(b[0] - ux * head + px).toFixed(1)},` +
                    `${(b[1] - uy * head + py).toFixed(1)} ${(b[0] - ux * head - px).toFixed(1)},` +
                    `${(b[1] - uy * head - py).toFixed(1)}`, fill: color }, svg);
    if (!name) return null;
    // At the end, or beside the middle (where two arrows end at one point).
    const at = middle ? [(a[0] + b[0]) / 2 + uy * 12 - 8, (a[1] + b[1]) / 2 - ux * 12 + 4]
                      : [b[0] + ux * 10 - 4, b[1] + uy * 10 + 4];
    return label(svg, at[0], at[1], name, { fill: color, class: 'halo' });
  }
  const dot = (a, b) => a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  const add = (a, b) => [a[0] + b[0], a[1] + b[1], a[2] + b[2]];
  const mul = (v, k) => [v[0] * k, v[1] * k, v[2] * k];
  function camera(size, zoom, az = 35, elev = 22) {
    const a = az * DEG;
    const e = elev * DEG;
    const right = [-Math.sin(a), Math.cos(a), 0];
    const up = [-Math.sin(e) * Math.cos(a), -Math.sin(e) * Math.sin(a), Math.cos(e)];
    const toward = [Math.cos(e) * Math.cos(a), Math.cos(e) * Math.sin(a), Math.sin(e)];
    const c = size / 2;
    return {
      at: (p) => [c + size * zoom * dot(p, right), c - size * zoom * dot(p, up)],
      toward,
    };
  }

  const finite = (list) => list.every((x) => Number.isFinite(x));
  // In place of a drawing whose values overflow single precision.
  function noDrawing(svg, width, height) {
    el('rect', { width, height, fill: '#fff' }, svg);
    label(svg, width / 2, height / 2, 'Sin dibujo: hay valores fuera de la precisión simple.',
          { 'text-anchor': 'middle', fill: '#8a3000' });
  }

  // ---- Drawings, each drawn at the size it is shown (its labels keep their
  // pixels), between a least and a largest size.

  // The widths the drawings are shown at, kept by a ResizeObserver (see create),
  // so that an update never waits for the page's layout to measure them.
  const shownWidths = new WeakMap();
  function shownSize(svg, least, largest) {
    let width = shownWidths.get(svg);
    if (width === undefined) {
      width = svg.getBoundingClientRect().width;
      shownWidths.set(svg, width);
    }
    return Math.round(Math.min(largest, Math.max(least, width || largest)));
  }

  // Mohr's circles with the planes' points, the traction plane and the plane rotation.
  function drawMohr(svg, d, extras) {
    const width = shownSize(svg, 260, 520);
    const height = Math.round(width * 0.58);
    svg.setAttribute('viewBox', `0 0 ${width} ${height}`);
    svg.textContent = '';
    if (!finite(d.principal.concat(d.circles, extras.points.flat()))) {
      noDrawing(svg, width, height);
      return;
    }
    el('rect', { width, height, fill: '#fff' }, svg);
    const values = d.principal;
    const circles = d.circles;
    let lo = Math.min(values[2], 0);
    let hi = Math.max(values[0], 0);
    const pts = extras.points.slice();
    for (const p of pts) { lo = Math.min(lo, p[0]); hi = Math.max(hi, p[0]); }
    let span = hi - lo;
    if (!(span > 0)) span = Math.max(Math.abs(values[0]), 1);
    let tmax = circles[5];
    for (const p of pts) tmax = Math.max(tmax, Math.abs(p[1]));
    tmax = Math.max(tmax, span * 0.05);
    const left = 30;
    const k = Math.min((width - 2 * left) / (span * 1.1), (height - 50) / (2 * tmax * 1.1));
    const mid = (lo + hi) / 2;
    const X = (s) => width / 2 + (s - mid) * k;
    const Y = (t) => height / 2 - t * k;
    el('line', { x1: 8, y1: Y(0), x2: width - 8, y2: Y(0), stroke: '#555' }, svg);
    el('line', { x1: X(0), y1: 8, x2: X(0), y2: height - 8, stroke: '#555' }, svg);
    label(svg, width - 16, Y(0) - 6, extras.strain ? 'ε' : 'σ', { 'font-style': 'italic', 'font-size': 15 });
    label(svg, X(0) + 6, 18, extras.strain ? 'γ/2' : 'τ', { 'font-style': 'italic', 'font-size': 15 });
    for (const c of [2, 0, 1]) {
      el('circle', { cx: X(circles[2 * c]).toFixed(2), cy: Y(0).toFixed(2),
                     r: Math.max(0.5, circles[2 * c + 1] * k).toFixed(2), fill: c === 2 ? '#e8f0fa' : 'none',
                     stroke: '#1f5fa8', 'stroke-width': c === 2 ? 2 : 1.4 }, svg);
    }
    values.forEach((v, i) => {
      el('circle', { cx: X(v), cy: Y(0), r: 3, fill: '#1f5fa8' }, svg);
      label(svg, X(v) - 6, Y(0) + 16 + (i === 1 ? 12 : 0), (extras.strain ? 'ε' : 'σ') + (i + 1), { fill: '#1f5fa8' });
    });
    for (const p of extras.marks) {
      const x = X(p.at[0]);
      const y = Y(p.at[1]);
      const r = p.r || 4;
      const style = { fill: p.fill, stroke: p.stroke || p.fill, 'stroke-width': 2, 'data-mark': p.name };
      if (p.shape === 'diamond') {
        el('polygon', { points: `${x},${y - r - 2} ${x + r + 2},${y} ${x},${y + r + 2} ${x - r - 2},${y}`, ...style }, svg);
      } else if (p.shape === 'square') {
        el('rect', { x: x - r, y: y - r, width: 2 * r, height: 2 * r, ...style }, svg);
      } else {
        el('circle', { cx: x.toFixed(1), cy: y.toFixed(1), r, ...style }, svg);
      }
      label(svg, X(p.at[0]) + 7, Y(p.at[1]) - 7, p.name, { fill: p.stroke || p.fill, class: 'halo' });
    }
    for (const [centre, radius, color] of extras.circles || []) {
      el('circle', { cx: X(centre).toFixed(2), cy: Y(0).toFixed(2), r: Math.max(0.5, radius * k).toFixed(2),
                     fill: 'none', stroke: color, 'stroke-dasharray': '5,3', 'stroke-width': 1.5, 'data-circle': 'plane' }, svg);
    }
    for (const line of extras.lines || []) {
      el('line', { x1: X(line[0][0]), y1: Y(line[0][1]), x2: X(line[1][0]), y2: Y(line[1][1]),
                   stroke: line[2], 'stroke-dasharray': '4,3' }, svg);
    }
  }

  // The stress cube: three faces seen, with the stress arrows on each. `frame`
  // holds the cube's axes (rows, in x-y-z) and `T` the components in them.
  function drawCube(svg, frame, T, names, strain) {
    const size = shownSize(svg, 160, 300);
    svg.setAttribute('viewBox', `0 0 ${size} ${size}`);
    svg.textContent = '';
    el('rect', { width: size, height: size, fill: '#fff' }, svg);
    const cam = camera(size, 0.19);
    svg.dataset.components = JSON.stringify(T);
    if (!finite(T.flat().concat(frame.flat()))) {
      noDrawing(svg, size, size);
      return;
    }
    let big = 0;
    for (const row of T) for (const v of row) big = Math.max(big, Math.abs(v));
    const h = 1;  // half the side
    // The faces seen: for each axis, the side whose outward normal faces the viewer.
    const faces = [0, 1, 2].map((i) => ({ i, s: dot(frame[i], cam.toward) >= 0 ? 1 : -1 }));
    const corner = (a, b, c) => add(add(mul(frame[0], a * h), mul(frame[1], b * h)), mul(frame[2], c * h));
    for (const f of faces) {
      const others = [0, 1, 2].filter((j) => j !== f.i);
      const quad = [[-1, -1], [1, -1], [1, 1], [-1, 1]].map(([u, v]) => {
        const c = [0, 0, 0];
        c[f.i] = f.s;
        c[others[0]] = u;
        c[others[1]] = v;
        return cam.at(corner(c[0], c[1], c[2]));
      });
      el('polygon', { points: quad.map((p) => p.map((x) => x.toFixed(1)).join(',')).join(' '),
                      fill: '#f1f4f9', stroke: '#667', 'stroke-width': 1.2 }, svg);
    }
    for (const f of faces) {
      const centre = mul(frame[f.i], f.s * h);
      const from = cam.at(centre);
      for (let j = 0; j < 3; ++j) {
        const v = T[f.i][j];
        if (!(big > 0) || Math.abs(v) < big * 1e-6) continue;
        const length = 0.35 + 0.65 * Math.abs(v) / big;
        const dir = mul(frame[j], f.s * Math.sign(v) * length);
        const to = cam.at(add(centre, dir));
        const name = j === f.i ? (strain ? 'ε' : 'σ') + names[f.i] : (strain ? 'ε' : 'τ') + names[f.i] + names[j];
        const tag = arrow(svg, from, to, j === f.i ? '#b03a2e' : '#1f5fa8', 2.2, name, j !== f.i);
        if (tag) { tag.setAttribute('data-arrow', name); tag.setAttribute('data-value', String(v)); }
      }
    }
    // The cube's axes.
    for (let a = 0; a < 3; ++a) {
      const from = cam.at([0, 0, 0]);
      const to = cam.at(mul(frame[a], 1.9));
      el('line', { x1: from[0], y1: from[1], x2: to[0], y2: to[1], stroke: COLOR[a], 'stroke-dasharray': '3,3' }, svg);
      label(svg, to[0] + 3, to[1], names[a], { fill: COLOR[a], 'font-weight': 'bold' });
    }
  }

  // The plane of the traction among the axes: the plane, its normal n, t and its parts.
  function drawPlane(svg, d) {
    const size = shownSize(svg, 200, 300);
    svg.setAttribute('viewBox', `0 0 ${size} ${size}`);
    svg.textContent = '';
    el('rect', { width: size, height: size, fill: '#fff' }, svg);
    const cam = camera(size, 0.27);
    for (let a = 0; a < 3; ++a) {
      const e = [0, 0, 0];
      e[a] = 1.25;
      arrow(svg, cam.at([0, 0, 0]), cam.at(e), COLOR[a], 1.5, AXIS[a]);
    }
    const n = d.tractionN;
    if (!d.tractionValid) return;
    if (!finite(d.tractionT.concat(d.tractionShearVector, [d.tractionNormal]))) {
      noDrawing(svg, size, size);
      return;
    }
    // Two directions in the plane.
    const helper = Math.abs(n[2]) < 0.9 ? [0, 0, 1] : [1, 0, 0];
    const u0 = [n[1] * helper[2] - n[2] * helper[1], n[2] * helper[0] - n[0] * helper[2], n[0] * helper[1] - n[1] * helper[0]];
    const lu = Math.hypot(...u0);
    const u = mul(u0, 1 / lu);
    const v = [n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2], n[0] * u[1] - n[1] * u[0]];
    const quad = [[-1, -1], [1, -1], [1, 1], [-1, 1]].map(([a, b]) => cam.at(add(mul(u, 0.8 * a), mul(v, 0.8 * b))));
    el('polygon', { points: quad.map((p) => p.map((x) => x.toFixed(1)).join(',')).join(' '),
                    fill: 'rgba(211, 84, 0, 0.18)', stroke: '#d35400', 'data-plane': n.map((x) => x.toFixed(6)).join(' ') }, svg);
    const t = d.tractionT;
    const big = Math.max(Math.hypot(...t), 1e-30);
    const k = 1.1 / big;
    arrow(svg, cam.at([0, 0, 0]), cam.at(mul(n, 1.4)), '#222', 1.4, 'n');
    arrow(svg, cam.at([0, 0, 0]), cam.at(mul(t, k)), '#7d3c98', 2.4, 't');
    arrow(svg, cam.at([0, 0, 0]), cam.at(mul(n, d.tractionNormal * k)), '#b03a2e', 1.6, 'σn', true);
    arrow(svg, cam.at([0, 0, 0]), cam.at(mul(d.tractionShearVector, k)), '#1f5fa8', 1.6, 'τ');
  }

  // The rows of 9 numbers from offset `at` as a 3x3 array.
  const rows = (n, at) => [0, 1, 2].map((i) => n.slice(at + 3 * i, at + 3 * i + 3));

  // ---- Export of a drawing: the SVG itself, or a PNG drawn from it.

  function download(name, blob) {
    const url = URL.createObjectURL(blob);
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }
  function svgText(svg) {
    const copy = svg.cloneNode(true);
    copy.setAttribute('xmlns', NS);
    const box = svg.viewBox.baseVal;
    copy.setAttribute('width', box.width);
    copy.setAttribute('height', box.height);
    copy.setAttribute('font-family', 'DejaVu Sans, Arial, sans-serif');
    return new XMLSerializer().serializeToString(copy);
  }
  function exportSvg(svg, name) {
    download(name + '.svg', new Blob([svgText(svg)], { type: 'image/svg+xml' }));
  }
  function exportPng(svg, name) {
    const box = svg.viewBox.baseVal;
    const image = new Image();
    const url = URL.createObjectURL(new Blob([svgText(svg)], { type: 'image/svg+xml' }));
    image.onload = () => {
      const canvas = document.createElement('canvas');
      canvas.width = box.width * 2;
      canvas.height = box.height * 2;
      const g = canvas.getContext('2d');
      g.scale(2, 2);
      g.drawImage(image, 0, 0);
      URL.revokeObjectURL(url);
      canvas.toBlob((blob) => download(name + '.png', blob), 'image/png');
    };
    image.src = url;
  }

  // ---- The panel's markup.

  // No decimal keypad on phones: in Spanish it offers the comma, which the program
  // reads as a separator of values, and on some phones it has no minus sign.
  const field = (role, name, text) =>
    `<label class="x-field"><span>${text}</span><input type="text" data-field="${role}"
      autocomplete="off" spellcheck="false" aria-describedby="" name="${name}">
      <input type="range" data-slider="${role}" aria-label="${text} (deslizador)"></label>`;

  function markup() {
    return `
  <h2 data-role="title">Explorador: cambie un valor y todo se recalcula</h2>
  <p>Las cifras de <strong>«lo que imprime el programa»</strong> son las de su informe para estos
    mismos datos: el programa lee cada campo como lee lo que se teclea, y las calcula con sus propias
    rutinas en precisión simple. Lo marcado como <em>ayuda</em> se calcula aparte, en doble precisión.</p>
  <div data-role="link-offer" class="x-offer" hidden></div>
  <div class="x-inputs">
    <fieldset class="x-kind"><legend>Magnitud</legend>
      <label><input type="radio" name="x-kind" value="1"> Fuerza</label>
      <label><input type="radio" name="x-kind" value="2"> Tensiones</label>
      <label><input type="radio" name="x-kind" value="3"> Deformaciones</label>
    </fieldset>
    <fieldset><legend>Ángulos (grados)</legend>
      ${field('a0', 'teta', 'TETA (z)')}${field('a1', 'beta', "BETA (x')")}${field('a2', 'psi', "PSI (y'')")}
    </fieldset>
    <fieldset data-role="force-fields"><legend>Fuerza</legend>
      ${field('f0', 'fx', 'Fx')}${field('f1', 'fy', 'Fy')}${field('f2', 'fz', 'Fz')}
    </fieldset>
    <fieldset data-role="tensor-fields"><legend data-role="tensor-legend">Tensor</legend>
      ${field('c0', 'c0', 'σx')}${field('c1', 'c1', 'σy')}${field('c2', 'c2', 'σz')}
      ${field('c3', 'c3', 'τxy')}${field('c4', 'c4', 'τxz')}${field('c5', 'c5', 'τyz')}
    </fieldset>
  </div>
  <p data-role="message" class="x-message" role="status" aria-live="polite"></p>
  <div class="x-actions">
    <button type="button" data-action="run">Ejecutar en la consola</button>
    <button type="button" data-action="link">Copiar enlace</button>
    <button type="button" data-action="last">Tomar la última ejecución</button>
    <input type="text" data-role="link-text" class="x-link" readonly aria-label="Enlace de este caso">
  </div>
  <div class="x-cards">
    <article class="card x-printed"><h3>Lo que imprime el programa</h3>
      <pre data-role="printed" aria-label="Lo que imprime el programa, con las cifras del informe"></pre></article>
    <article class="card" data-role="measures-card"><h3>Valores principales y medidas <span class="x-aid">ayuda</span></h3>
      <div data-role="measures"></div>
      <h4>Fluencia: escriba el límite σy para los factores de seguridad</h4>
      <label class="x-field"><span>σy</span><input type="text"
        data-role="yield" autocomplete="off"></label>
      <div data-role="yield-out"></div></article>
    <article class="card" data-role="mohr-card"><h3>Círculos de Mohr <span class="x-aid">ayuda</span></h3>
      <svg data-draw="mohr" viewBox="0 0 520 300" role="img" aria-label="Círculos de Mohr del caso"></svg>
      <p class="hint">Puntos negros: planos normales a x, y, z; anillos: a x''', y''', z'''; rombo: el plano de
        la tracción (σn, |τ|); cuadrados verdes: el giro plano, los extremos de un diámetro de su círculo.</p>
      <div class="x-export" data-export="mohr"></div></article>
    <article class="card wide"><h3>Paso a paso</h3>
      <p class="hint">R1, R2, R3 y sus productos son <span class="x-aid">ayuda</span> (doble precisión, con el seno
        y el coseno del programa); el programa imprime los cosenos directores (DCM) y el resultado del último paso.</p>
      <div data-role="steps" class="x-steps"></div></article>
    <article class="card" data-role="traction-card"><h3>Tracción en un plano <span class="x-aid">ayuda</span></h3>
      <div class="x-normal">
        <label><input type="radio" name="x-normal" value="components" checked> n por componentes</label>
        <label><input type="radio" name="x-normal" value="angles"> n por dos ángulos</label>
      </div>
      <div data-role="normal-components">
        <label class="x-field"><span>nx</span><input type="text" data-normal="0" value="1"></label>
        <label class="x-field"><span>ny</span><input type="text" data-normal="1" value="1"></label>
        <label class="x-field"><span>nz</span><input type="text" data-normal="2" value="1"></label>
      </div>
      <div data-role="normal-angles" hidden>
        <label class="x-field"><span>φ desde z</span><input type="range" min="0" max="180" step="1" value="55" data-normal-angle="0"></label>
        <label class="x-field"><span>θ desde x</span><input type="range" min="-180" max="180" step="1" value="45" data-normal-angle="1"></label>
      </div>
      <svg data-draw="plane" viewBox="0 0 300 300" role="img" aria-label="El plano, su normal n y la tracción t"></svg>
      <div class="x-export" data-export="plane"></div>
      <div data-role="traction"></div></article>
    <article class="card" data-role="cube-card"><h3>El cubo de tensiones <span class="x-aid">dibujo</span></h3>
      <div class="x-cubes">
        <figure><svg data-draw="cube-old" viewBox="0 0 300 300" role="img" aria-label="El cubo en x-y-z"></svg>
          <figcaption>En x-y-z</figcaption><div class="x-export" data-export="cube-old"></div></figure>
        <figure><svg data-draw="cube-new" viewBox="0 0 300 300" role="img" aria-label="El cubo en x'''-y'''-z'''"></svg>
          <figcaption data-role="cube-caption">En x'''-y'''-z''' (las componentes del programa)</figcaption>
          <label class="x-field"><span>Giro</span><input type="range" min="0" max="3" step="1" value="3"
            data-role="cube-step" aria-label="Paso del cubo: 0 x-y-z, 1 después de TETA, 2 después de BETA, 3 después de PSI"></label>
          <div class="x-export" data-export="cube-new"></div></figure>
      </div></article>
    <article class="card" data-role="plane-card"><h3>Giro plano</h3>
      <p class="hint">Un solo giro alrededor de un eje: el programa con ese ángulo y los otros dos en cero.</p>
      <label class="x-field"><span>Eje</span><select data-role="plane-axis">
        <option value="0">z (plano x-y, TETA)</option><option value="1">x (plano y-z, BETA)</option>
        <option value="2">y (plano z-x, PSI)</option></select></label>
      <label class="x-field"><span>Ángulo</span><input type="range" min="-180" max="180" step="1" value="30"
        data-role="plane-angle"><output data-role="plane-angle-out">30</output></label>
      <div data-role="plane-out"></div></article>
    <article class="card wide" data-role="check-card"><h3>¿Dónde me equivoqué?</h3>
      <p>Escriba los números de su cálculo a mano para un paso (los que tenga; los vacíos no cuentan) y pulse
        «Comprobar»: cada número se marca bien o mal según las cifras que imprime el programa, y un error se
        compara con los despistes habituales.</p>
      <label class="x-field"><span>Paso</span><select data-role="check-step"></select></label>
      <div data-role="check-grid" class="x-grid"></div>
      <button type="button" data-action="check">Comprobar</button>
      <p data-role="check-out" class="x-check" role="status" aria-live="polite"></p></article>
  </div>`;
  }

  // ---- The explorer.

  function create(root, page) {
    root.innerHTML = markup();
    const q = (selector) => root.querySelector(selector);
    const qa = (selector) => Array.from(root.querySelectorAll(selector));
    const state = { itype: 2, api: null, edited: false, lastGood: null, yieldStress: 0 };
    const listeners = [];
    const on = (node, type, handler) => {
      node.addEventListener(type, handler);
      listeners.push(() => node.removeEventListener(type, handler));
    };
    const fields = {};
    const sliders = {};
    qa('[data-field]').forEach((input) => { fields[input.dataset.field] = input; });
    qa('[data-slider]').forEach((input) => { sliders[input.dataset.slider] = input; });
    const message = q('[data-role=message]');

    function roles() {
      const strain = state.itype === 3;
      const names = strain ? ['εx', 'εy', 'εz', 'γxy', 'γxz', 'γyz'] : ['σx', 'σy', 'σz', 'τxy', 'τxz', 'τyz'];
      for (let k = 0; k < 6; ++k) fields['c' + k].parentElement.querySelector('span').textContent = names[k];
      q('[data-role=tensor-legend]').textContent = strain
        ? 'Tensor de deformaciones (γ: deformaciones angulares ingenieriles, como las pide el programa)'
        : 'Tensor de tensiones';
      q('[data-role=force-fields]').hidden = state.itype !== 1;
      q('[data-role=tensor-fields]').hidden = state.itype === 1;
      qa('input[name=x-kind]').forEach((r) => { r.checked = Number(r.value) === state.itype; });
      for (const role of ['measures-card', 'mohr-card', 'cube-card', 'plane-card']) {
        q(`[data-role=${role}]`).hidden = state.itype === 1;
      }
      q('[data-role=traction-card]').hidden = state.itype !== 2;
      q('[data-role=cube-card] h3').firstChild.textContent = strain ? 'El cubo de deformaciones ' : 'El cubo de tensiones ';
      fillCheckSteps();
    }

    function niceRange(x) {
      const a = Math.max(Math.abs(x) * 2, 1e-30);
      const p = Math.pow(10, Math.ceil(Math.log10(a)));
      return a <= p / 2 ? p / 2 : p;
    }
    function setSlider(role, value, fit) {
      const s = sliders[role];
      if (role[0] === 'a') {
        s.min = -360; s.max = 360; s.step = 1;
      } else if (fit || !(Math.abs(value) <= Number(s.max))) {
        const r = Number.isFinite(value) && value !== 0 ? niceRange(value) : 100;
        s.min = -r; s.max = r; s.step = r / 200;
      }
      if (Number.isFinite(value)) s.value = value;
    }

    // The fields as the program reads them: values or the first problem.
    function readFields() {
      const values = new Array(state.api.L.in.size).fill(0);
      const problems = [];
      const put = (role, at) => {
        const input = fields[role];
        const r = state.api.read(input.value);
        const F = state.api.L.field;
        input.classList.toggle('x-bad', r.status !== F.ok && r.status !== F.more);
        const name = input.parentElement.querySelector('span').textContent;
        if (r.status === F.ok || r.status === F.more) {
          values[at] = r.value;
          if (r.status === F.more) problems.push(`${name}: el programa lee solo el primer valor (${aid(r.value)}); la coma y el blanco separan valores, el punto es el decimal.`);
        } else if (r.status === F.empty) {
          problems.push(`${name}: falta el valor.`);
          return false;
        } else if (r.status === F.tooLarge) {
          problems.push(`${name}: el valor no cabe en precisión simple (más de 3.4E+38).`);
          return false;
        } else {
          problems.push(`${name}: el programa no puede leer «${input.value}» como número.`);
          return false;
        }
        return true;
      };
      let ok = true;
      for (let i = 0; i < 3; ++i) ok = put('a' + i, state.api.L.in.angles + i) && ok;
      if (state.itype === 1) {
        for (let i = 0; i < 3; ++i) ok = put('f' + i, state.api.L.in.force + i) && ok;
      } else {
        for (let i = 0; i < 3; ++i) ok = put('c' + i, state.api.L.in.normal + i) && ok;
        for (let i = 0; i < 3; ++i) ok = put('c' + (3 + i), state.api.L.in.shear + i) && ok;
      }
      return { ok, values, problems };
    }

    function options() {
      const L = state.api.L.options;
      const o = new Array(L.size).fill(0);
      const y = state.api.read(q('[data-role=yield]').value);
      o[L.yield] = y.status === state.api.L.field.ok ? y.value : 0;
      let n;
      if (q('input[name=x-normal]:checked').value === 'angles') {
        const phi = Number(q('[data-normal-angle="0"]').value) * DEG;
        const theta = Number(q('[data-normal-angle="1"]').value) * DEG;
        n = [Math.sin(phi) * Math.cos(theta), Math.sin(phi) * Math.sin(theta), Math.cos(phi)];
      } else {
        n = [0, 1, 2].map((i) => {
          const r = state.api.read(q(`[data-normal="${i}"]`).value);
          return r.status === state.api.L.field.ok ? r.value : NaN;
        });
      }
      o[L.normal] = n[0]; o[L.normal + 1] = n[1]; o[L.normal + 2] = n[2];
      o[L.axis] = Number(q('[data-role=plane-axis]').value);
      o[L.angle] = Number(q('[data-role=plane-angle]').value);
      return o;
    }

    // Everything, from the fields.
    function update() {
      if (!state.api) return;
      const started = performance.now();
      const r = readFields();
      message.textContent = r.problems.join(' ');
      message.classList.toggle('warning', r.problems.length > 0);
      root.classList.toggle('x-invalid', !r.ok);
      if (!r.ok) {
        q('[data-role=printed]').textContent = 'Corrija los campos marcados: el programa no podría leerlos.';
        state.lastGood = null;
        finish(started);
        return;
      }
      const result = state.api.explore(state.itype, r.values, options());
      state.lastGood = { itype: state.itype, values: r.values, result };
      show(result, r.values);
      finish(started);
    }
    function finish(started) {
      const ms = performance.now() - started;
      root.dataset.updateMs = ms.toFixed(3);
      window.viraxialExplorer = { itype: state.itype, case: state.lastGood && state.lastGood.values,
                                  texts: state.lastGood && state.lastGood.result.t, ms };
      if (state.onUpdate) state.onUpdate(ms);
    }

    function numbersOf(n) {
      const L = state.api.L.numbers;
      const get = (name, count) => n.slice(L[name], L[name] + count);
      return {
        dcm: rows(n, L.dcm), tens: rows(n, L.tens), tensn: rows(n, L.tensn),
        principal: get('principal', 3), axes: [0, 1, 2].map((k) => n.slice(L.axes + 3 * k, L.axes + 3 * k + 3)),
        circles: get('circles', 6), points: [0, 1, 2, 3, 4, 5].map((k) => n.slice(L.points + 2 * k, L.points + 2 * k + 2)),
        tractionN: get('tractionN', 3), tractionT: get('tractionT', 3), tractionNormal: n[L.tractionNormal],
        tractionShearVector: get('tractionShearVector', 3), tractionShear: n[L.tractionShear],
        tractionValid: n[L.tractionValid] === 1, plane: get('plane', 7),
        frames: [0, 1, 2, 3].map((k) => rows(n, L.frames + 9 * k)),
        n, L,
      };
    }

    function show(result, values) {
      const T = state.api.L.texts;
      const t = result.t;
      const d = numbersOf(result.n);
      const kind = KIND[state.itype];
      const row = (at) => '    ' + t[at] + '  ' + t[at + 1] + '  ' + t[at + 2];
      const matrix = (at) => [row(at), row(at + 3), row(at + 6)].join('\n');
      const lines = [];
      lines.push(`TETA = ${t[T.angles]}  BETA = ${t[T.angles + 1]}  PSI = ${t[T.angles + 2]} GRADOS`);
      lines.push('', 'COSENOS DIRECTORES (DCM):', matrix(T.dcm), '', 'ÁNGULOS ENTRE LOS EJES (GRADOS):');
      for (let i = 0; i < 3; ++i) {
        lines.push(`  ${AXIS[i]}''': ` + [0, 1, 2].map((j) => `${AXIS[j]} ${t[T.axang + 3 * i + j]}`).join('   '));
      }
      lines.push('');
      if (kind === 'force') {
        lines.push('FUERZA TRANSFORMADA:');
        for (let i = 0; i < 3; ++i) lines.push(`    F${AXIS[i]}" = ${t[T.fvecn + i]}`);
        lines.push('', 'MODULO DE ESTE VECTOR FUERZA = ' + t[T.fmag]);
      } else if (kind === 'stress') {
        lines.push('EL TENSOR DE TENSIONES TRANSFORMADO ES:', matrix(T.tensn));
      } else {
        lines.push('TRANSFORMADO, DEFORMACIONES ANGULARES TENSORIALES:', matrix(T.tensn), '',
                   'TRANSFORMADO, DEFORMACIONES ANGULARES INGENIERILES:', matrix(T.tensnEngineering));
      }
      if (kind !== 'force') {
        lines.push('', `PRIMER INVARIANTE = ${t[T.tinv]}`, `SEGUNDO INVARIANTE = ${t[T.tinv + 1]}`,
                   `TERCER INVARIANTE = ${t[T.tinv + 2]}`);
      }
      q('[data-role=printed]').textContent = lines.join('\n');
      showSteps(t, d, kind);
      if (kind !== 'force') {
        showMeasures(d, result.n, kind);
        showPlane(d, kind);
        drawCube(q('[data-draw=cube-old]'), [[1, 0, 0], [0, 1, 0], [0, 0, 1]], d.tens, ['x', 'y', 'z'], kind === 'strain');
        // The cube turning with the axes, step by step: the last step is the program's TENSN on
        // the rows of its DCM; the ones before it the aids.
        const step = Number(q('[data-role=cube-step]').value);
        const primes = ['', "'", "''", "'''"][step];
        const frame = step === 3 ? d.dcm : d.frames[step];
        const tensor = step === 0 ? d.tens : step === 3 ? d.tensn : rows(d.n, d.L.stepTensor + 9 * (step - 1));
        drawCube(q('[data-draw=cube-new]'), frame, tensor, AXIS.map((a) => a + primes), kind === 'strain');
        q('[data-role=cube-caption]').textContent = step === 3
          ? "En x'''-y'''-z''' (las componentes del programa)"
          : ['En x-y-z (antes de girar)', "En x'-y'-z', después de TETA (ayuda)", "En x''-y''-z'', después de BETA (ayuda)"][step];
      }
      if (kind === 'stress') showTraction(d);
      if (kind !== 'force') {
        const marks = [];
        d.points.forEach((p, i) => marks.push(i < 3 ? { at: p, name: AXIS[i], fill: '#222' }
          : { at: p, name: AXIS[i - 3] + "'''", fill: '#fff', stroke: '#d35400' }));
        const lines2 = [];
        if (kind === 'stress' && d.tractionValid) {
          marks.push({ at: [d.tractionNormal, d.tractionShear], name: 'n', fill: '#7d3c98', r: 5, shape: 'diamond' });
        }
        const plane = d.plane;
        marks.push({ at: [plane[0], plane[2]], name: 'giro', fill: '#117a65', r: 4, shape: 'square' });
        marks.push({ at: [plane[1], -plane[2]], name: '', fill: '#117a65', r: 3, shape: 'square' });
        lines2.push([[plane[0], plane[2]], [plane[1], -plane[2]], '#117a65']);
        drawMohr(q('[data-draw=mohr]'), d, { points: marks.map((m) => m.at), marks, lines: lines2,
                                              circles: [[plane[3], plane[4], '#117a65']], strain: kind === 'strain' });
      }
    }

    function table(head, body) {
      const esc = (s) => String(s).replace(/&/g, '&amp;').replace(/</g, '&lt;');
      return '<div class="table-wrap"><table><thead><tr>' + head.map((h) => `<th scope="col">${esc(h)}</th>`).join('') +
        '</tr></thead><tbody>' + body.map((r) => '<tr>' + r.map((c, i) => (i === 0 ? `<th scope="row">${esc(c)}</th>` : `<td>${esc(c)}</td>`)).join('') + '</tr>').join('') +
        '</tbody></table></div>';
    }
    const m3 = (m) => m.map((r) => r.map((x) => aid(x).padStart(10)).join('')).join('\n');

    function showSteps(t, d, kind) {
      const L = d.L;
      const T = state.api.L.texts;
      const blocks = [];
      const names = ['R1 (TETA alrededor de z)', "R2 (BETA alrededor de x')", "R3 (PSI alrededor de y'')"];
      ['r1', 'r2', 'r3'].forEach((key, i) => blocks.push([names[i], m3(rows(d.n, L[key])), 'ayuda']));
      blocks.push(['R2·R1 (ejes x″-y″-z″)', m3(rows(d.n, L.r21)), 'ayuda']);
      blocks.push(['R3·R2·R1', m3(rows(d.n, L.product)), 'ayuda']);
      blocks.push(['Cosenos directores (DCM)', [0, 3, 6].map((k) => [0, 1, 2].map((j) => t[T.dcm + k + j]).join('  ')).join('\n'), 'programa']);
      const after = ['después de TETA', 'después de BETA', 'después de PSI'];
      for (let k = 0; k < 3; ++k) {
        if (kind === 'force') {
          const f = d.n.slice(L.stepForce + 3 * k, L.stepForce + 3 * k + 3);
          blocks.push(['F ' + after[k], f.map((x) => aid(x).padStart(10)).join(''), 'ayuda']);
        } else {
          blocks.push([(kind === 'strain' ? 'ε ' : 'σ ') + after[k] + (kind === 'strain' ? ' (γ/2)' : ''),
            m3(rows(d.n, L.stepTensor + 9 * k)), 'ayuda']);
        }
      }
      if (kind === 'force') {
        blocks.push(["F en x'''-y'''-z'''", [0, 1, 2].map((i) => t[T.fvecn + i]).join(' '), 'programa']);
      } else {
        blocks.push([kind === 'strain' ? "El tensor en x'''-y'''-z''' (γ/2)" : "El tensor en x'''-y'''-z'''", [0, 3, 6].map((k) => [0, 1, 2].map((j) => t[T.tensn + k + j]).join('  ')).join('\n'), 'programa']);
      }
      q('[data-role=steps]').innerHTML = blocks.map(([title, body, who]) =>
        `<figure class="x-step x-step-${who === 'ayuda' ? 'aid' : 'program'}" data-step="${title}"><figcaption>${title} <span class="x-${who === 'ayuda' ? 'aid' : 'program'}-tag">${who === 'ayuda' ? 'ayuda' : 'lo imprime el programa'}</span></figcaption><pre></pre></figure>`).join('');
      qa('[data-role=steps] pre').forEach((pre, i) => { pre.textContent = blocks[i][1]; });
    }

    function showMeasures(d, n, kind) {
      const L = d.L;
      const strain = kind === 'strain';
      const s = strain ? 'ε' : 'σ';
      const body = [0, 1, 2].map((k) => [s + (k + 1), aid(d.principal[k]), 'n' + (k + 1) + ' = (' + d.axes[k].map(aid).join(', ') + ')']);
      let html = table(['valor', strain ? 'deformación principal' : 'tensión principal', 'eje principal'], body);
      const measures = strain
        ? [['γmáx = ε1 − ε3', aid(n[L.gammaMax])]]
        : [['τmáx = (σ1 − σ3)/2', aid(n[L.maxShear])], ['von Mises', aid(n[L.vonMises])],
           ['σ octaédrica', aid(n[L.octahedralNormal])], ['τ octaédrica', aid(n[L.octahedralShear])]];
      html += table(['medida', 'valor'], measures);
      q('[data-role=measures]').innerHTML = html;
      const out = q('[data-role=yield-out]');
      out.parentElement.querySelector('h4').hidden = strain;
      q('[data-role=yield]').parentElement.hidden = strain;
      if (strain) { out.innerHTML = ''; return; }
      const factor = (x) => (Number.isNaN(x) ? 'escriba σy' : aid(x));
      out.innerHTML = table(['criterio', 'tensión equivalente', 'factor de seguridad σy / equivalente'], [
        ['Tresca (σ1 − σ3)', aid(n[L.tresca]), factor(n[L.trescaFactor])],
        ['von Mises', aid(n[L.vonMises]), factor(n[L.vonMisesFactor])]]);
    }

    function showTraction(d) {
      drawPlane(q('[data-draw=plane]'), d);
      const out = q('[data-role=traction]');
      if (!d.tractionValid) {
        out.textContent = 'La normal no puede ser nula: escriba sus tres componentes.';
        return;
      }
      out.innerHTML = table(['vector', 'x', 'y', 'z'], [
        ['n (unitaria)', ...d.tractionN.map(aid)],
        ['t = σ·n', ...d.tractionT.map(aid)],
        ['parte cortante', ...d.tractionShearVector.map(aid)]]) +
        table(['parte', 'valor'], [['σn = n·t', aid(d.tractionNormal)], ['|τ|', aid(d.tractionShear)]]);
    }

    function showPlane(d, kind) {
      const p = d.plane;
      const axis = Number(q('[data-role=plane-axis]').value);
      const names = [['x′', 'y′'], ['y′', 'z′'], ['z′', 'x′']][axis];
      const s = kind === 'strain' ? 'ε' : 'σ';
      const tau = kind === 'strain' ? 'ε' : 'τ';
      q('[data-role=plane-angle-out]').textContent = q('[data-role=plane-angle]').value + '°';
      q('[data-role=plane-out]').innerHTML = table(['componente', 'el programa (precisión simple)', 'fórmula del círculo (ayuda)'], [
        [s + names[0], aid(p[0]), aid(p[5])], [s + names[1], aid(p[1]), aid(2 * p[3] - p[5])],
        [tau + names[0] + names[1], aid(p[2]), aid(p[6])]]) +
        `<p>Círculo del plano: centro ${aid(p[3])}, radio ${aid(p[4])} <span class="x-aid">ayuda</span>. ` +
        'En el diagrama de Mohr, el cuadrado verde es el punto (' + s + names[0] + ', ' + tau + names[0] + names[1] + ') y gira 2·ángulo.</p>';
    }

    // ---- "¿Dónde me equivoqué?"

    function fillCheckSteps() {
      const select = q('[data-role=check-step]');
      const keep = select.value;
      const names = STEP_NAMES.slice();
      if (state.itype === 1) { names[4] = "Fuerza en x'''-y'''-z'''"; names[5] = 'Módulo de la fuerza'; }
      if (state.itype === 3) names[4] = "Tensor en x'''-y'''-z''' (γ/2, la primera presentación)";
      select.innerHTML = names.map((n, i) => `<option value="${i}">${n}</option>`).join('');
      if (keep) select.value = keep;
      fillCheckGrid();
    }
    function stepSize(step) {
      if (state.itype === 1 && step === 4) return 3;
      if (state.itype === 1 && step === 5) return 1;
      return step === 5 ? 3 : 9;
    }
    function fillCheckGrid() {
      const step = Number(q('[data-role=check-step]').value || 0);
      const n = stepSize(step);
      const grid = q('[data-role=check-grid]');
      const old = Array.from(grid.querySelectorAll('input')).map((i) => i.value);
      const names = n === 9 ? [0, 1, 2].flatMap((i) => [0, 1, 2].map((j) => `(${i + 1},${j + 1})`))
        : n === 3 ? (step === 5 ? ['I1', 'I2', 'I3'] : ["Fx'''", "Fy'''", "Fz'''"]) : ['|F|'];
      grid.className = 'x-grid x-grid-' + (n === 9 ? 3 : n);
      grid.innerHTML = names.map((name, k) => `<label><span>${name}</span><input type="text"
        autocomplete="off" data-check="${k}" value="${old.length === n && old[k] ? old[k].replace(/"/g, '') : ''}"></label>`).join('');
      q('[data-role=check-out]').textContent = '';
    }

    function check() {
      if (!state.api || !state.lastGood) {
        q('[data-role=check-out]').textContent = 'Primero corrija los datos del caso.';
        return;
      }
      const step = Number(q('[data-role=check-step]').value);
      const inputs = Array.from(q('[data-role=check-grid]').querySelectorAll('input'));
      const typed = inputs.map((i) => i.value);
      const L = state.api.L.check;
      const out = state.api.check(step, state.itype, state.lastGood.values, typed);
      const texts = [];
      inputs.forEach((input, k) => {
        const mark = out[L.marks + k];
        input.classList.remove('x-right', 'x-wrong');
        input.removeAttribute('aria-invalid');
        if (mark === 0 || mark === 1) input.classList.add('x-right');
        if (mark === 2 || mark === 3) { input.classList.add('x-wrong'); input.setAttribute('aria-invalid', 'true'); }
        input.title = ['Bien: las cifras que imprime el programa', 'Bien con las cifras escritas', 'Mal',
                       'El programa no puede leer este número', ''][mark];
      });
      const count = inputs.filter((i, k) => out[L.marks + k] !== 4).length;
      if (count === 0) {
        texts.push('Escriba al menos un número.');
      } else if (out[L.right]) {
        texts.push('Bien: cada número escrito coincide con el del programa (con las cifras escritas).');
      } else {
        const wrong = inputs.filter((i, k) => out[L.marks + k] === 2 || out[L.marks + k] === 3).length;
        texts.push(`Hay ${wrong} número${wrong === 1 ? '' : 's'} mal (en rojo).`);
        const slips = out[L.slips];
        const named = SLIP_TEXT.filter(([bit]) => slips & bit).map(([bit, text]) => {
          if (bit === 1 << 3) {
            const orders = ORDERS.filter((o, i) => out[L.orders] & (1 << i));
            return text + ' (' + orders.join(', ') + ' en lugar de R3·R2·R1)';
          }
          return text;
        });
        if (named.length) texts.push('Coincide con ' + named.join('; o con ') + '.');
        else if (out[L.close]) texts.push('Los números están cerca de los del programa: revise el redondeo de las últimas cifras.');
        else texts.push('No coincide con ninguno de los despistes habituales: revise el cálculo paso a paso.');
      }
      const p = q('[data-role=check-out]');
      p.textContent = texts.join(' ');
      p.dataset.slips = String(out[L.slips]);
      p.dataset.right = String(out[L.right]);
    }

    // ---- The case in the fields.

    function setCase(itype, angleTexts, partTexts, fit = true) {
      state.itype = itype;
      roles();
      for (let i = 0; i < 3; ++i) { fields['a' + i].value = angleTexts[i]; setSlider('a' + i, Number(angleTexts[i]), true); }
      const prefix = itype === 1 ? 'f' : 'c';
      partTexts.forEach((text, i) => { fields[prefix + i].value = text; setSlider(prefix + i, Number(text), fit); });
      update();
    }
    function clearCase() {
      for (const input of Object.values(fields)) input.value = '';
      update();
    }

    // A run's values: the angles, the force, the tensor column by column (tensorial shears).
    function takeRun(run) {
      if (!state.api || !run) return;
      const s = (x) => state.api.shortest(x);
      const angles = run.angles.map(s);
      if (run.itype === 1) {
        setCase(1, angles, run.force.map(s));
      } else {
        const t = run.tensor;  // column by column
        const itype = run.itype === 2 ? 2 : 3;
        const shear = [t[3], t[6], t[7]].map((x) => (itype === 3 ? Math.fround(x * 2) : x));
        setCase(itype, angles, [t[0], t[4], t[8]].concat(shear).map(s));
      }
      state.edited = false;
    }

    function caseFiles() {
      const g = state.lastGood;
      if (!g) return null;
      const T = state.api.L.texts;
      const t = g.result.t;
      const angles = [0, 1, 2].map((i) => t[T.fileAngles + i]).join(' ') + '\r\n';
      let tensor = g.itype + '\r\n';
      if (g.itype === 1) {
        tensor += [0, 1, 2].map((i) => t[T.fileForce + i]).join(' ') + '\r\n';
      } else {
        for (let i = 0; i < 3; ++i) tensor += [0, 1, 2].map((j) => t[T.fileTens + 3 * i + j]).join(' ') + '\r\n';
      }
      return { 'Angles.txt': angles, 'Tensor.txt': tensor };
    }

    async function runInConsole() {
      const files = caseFiles();
      if (!files) {
        page.say('Corrija los campos marcados del explorador antes de ejecutar.', true);
        return;
      }
      const done = await page.runReadingFiles(files, 'El explorador guardó el caso en Angles.txt y Tensor.txt; ' +
        'la consola los lee (S a cada pregunta de los archivos y a cada confirmación).');
      message.classList.toggle('warning', done === 'busy');
      message.textContent = done === 'busy'
        ? 'Hay una ejecución a medias en la consola: termínela (o pulse Ctrl+C en ella) y vuelva a pulsar ' +
          '«Ejecutar en la consola». El caso no se guardó.'
        : 'El caso está en Angles.txt y Tensor.txt, y la consola los está leyendo.';
    }

    function link() {
      const g = state.lastGood;
      if (!g) {
        message.textContent = 'Corrija los campos marcados: el enlace necesita un caso que el programa pueda leer.';
        return;
      }
      const url = location.href.replace(/#.*$/, '') + '#' + linkOf(state.api, g.itype, g.values);
      const box = q('[data-role=link-text]');
      box.value = url;
      const done = () => { message.textContent = 'Enlace copiado: quien lo abra verá este mismo caso.'; };
      if (navigator.clipboard && window.isSecureContext) {
        navigator.clipboard.writeText(url).then(done, () => { box.select(); message.textContent = 'Copie el enlace del cuadro (Ctrl+C).'; });
      } else {
        box.select();
        message.textContent = 'Copie el enlace del cuadro (Ctrl+C).';
      }
    }

    function openLink(hash) {
      const parsed = parseLink(state.api, hash);
      const offer = q('[data-role=link-offer]');
      if (!parsed) return false;
      offer.hidden = false;
      if (parsed.error) {
        clearCase();
        offer.className = 'x-offer warning';
        offer.textContent = 'No se pudo abrir el caso del enlace. ' + parsed.error + ' El explorador queda vacío.';
        return true;
      }
      setCase(parsed.itype, parsed.angles, parsed.parts);
      state.edited = true;
      offer.className = 'x-offer';
      offer.innerHTML = 'Este enlace trae un caso: ya está en el explorador. <button type="button" data-action="run-link">Ejecutarlo en la consola</button>';
      offer.querySelector('button').addEventListener('click', runInConsole);
      return true;
    }

    // ---- Events.

    function bind() {
      for (const [role, input] of Object.entries(fields)) {
        on(input, 'input', () => { state.edited = true; update(); });
        on(input, 'change', () => { const r = state.api && state.api.read(input.value); if (r) setSlider(role, r.value, false); });
      }
      for (const [role, slider] of Object.entries(sliders)) {
        on(slider, 'input', () => { fields[role].value = slider.value; state.edited = true; update(); });
      }
      qa('input[name=x-kind]').forEach((r) => on(r, 'change', () => {
        const itype = Number(r.value);
        const angles = [0, 1, 2].map((i) => fields['a' + i].value);
        if (itype === 1 && !fields.f0.value) setCase(1, angles, ['100', '0', '0']);
        else if (itype !== 1 && !fields.c0.value) setCase(itype, angles, itype === 2 ? ['10', '20', '30', '2', '3', '4'] : ['0.001', '0.002', '0.003', '0.0002', '0.0003', '0.0004']);
        else { state.itype = itype; roles(); update(); }
      }));
      qa('input[name=x-normal]').forEach((r) => on(r, 'change', () => {
        const angles = q('input[name=x-normal]:checked').value === 'angles';
        q('[data-role=normal-angles]').hidden = !angles;
        q('[data-role=normal-components]').hidden = angles;
        update();
      }));
      qa('[data-normal], [data-normal-angle], [data-role=yield], [data-role=plane-angle], [data-role=cube-step]')
        .forEach((i) => on(i, 'input', update));
      on(q('[data-role=plane-axis]'), 'change', update);
      on(q('[data-action=run]'), 'click', runInConsole);
      on(q('[data-action=link]'), 'click', link);
      on(q('[data-action=last]'), 'click', () => {
        const run = state.api && state.api.lastRun();
        if (run) takeRun(run); else message.textContent = 'Todavía no hay una ejecución con informe completo.';
      });
      on(q('[data-role=check-step]'), 'change', fillCheckGrid);
      on(q('[data-action=check]'), 'click', check);
      on(window, 'hashchange', () => { if (state.api) openLink(location.hash); });
      // The drawings follow the size they are shown at.
      if (window.ResizeObserver) {
        const observer = new ResizeObserver((entries) => {
          let changed = false;
          for (const entry of entries) {
            const width = entry.contentRect.width;
            if (Math.round(shownWidths.get(entry.target) || 0) !== Math.round(width)) changed = true;
            shownWidths.set(entry.target, width);
          }
          if (changed) update();
        });
        qa('[data-draw]').forEach((svg) => observer.observe(svg));
        listeners.push(() => observer.disconnect());
      }
      qa('[data-export]').forEach((box) => {
        const name = box.dataset.export;
        const svg = q(`[data-draw=${name}]`);
        box.innerHTML = '<button type="button">Descargar SVG</button> <button type="button">Descargar PNG</button>';
        const [a, b] = box.querySelectorAll('button');
        on(a, 'click', () => exportSvg(svg, 'viraxial-' + name));
        on(b, 'click', () => exportPng(svg, 'viraxial-' + name));
      });
    }

    bind();
    roles();

    const panel = {
      state,
      // The case from the fields' texts (the angles, then the components as the
      // dialogue asks for them): fills the fields and updates; the printed texts.
      setCase(itype, angleTexts, partTexts) {
        setCase(itype, angleTexts, partTexts);
        return state.lastGood ? state.lastGood.result.t : null;
      },
      // Once the module is there: the link's case, or the last run, or the typical stress run.
      activate() {
        const Module = page.module();
        if (!Module || state.api) return;
        state.api = bridge(Module);
        if (openLink(location.hash)) { state.fromLink = true; return; }
        const run = state.api.lastRun();
        if (run) takeRun(run);
        else setCase(2, ['30', '45', '60'], ['10', '20', '30', '2', '3', '4']);
        state.edited = false;
        if (state.storagePending) {
          state.storagePending = false;
          panel.storageReady();
        }
      },
      // The browser's storage is read: with no run in this visit, no link and nothing
      // changed, the explorer takes the last run's values from Angles.txt and Tensor.txt.
      storageReady() {
        if (!state.api) {
          state.storagePending = true;
          return;
        }
        if (state.edited || state.fromLink || state.api.lastRun()) return;
        const angles = page.readFile('Angles.txt');
        const tensor = page.readFile('Tensor.txt');
        if (!angles || !tensor) return;
        const run = state.api.files(angles, tensor);
        if (run) {
          takeRun(run);
          message.textContent = 'El explorador empieza con los datos que guardó la última ejecución (Angles.txt y Tensor.txt).';
        }
      },
      // A run's report is complete: the explorer follows it unless the student changed a
      // field. It draws nothing beside the terminal (false).
      reportComplete() {
        if (!state.api || state.edited) return false;
        const run = state.api.lastRun();
        if (run) takeRun(run);
        return false;
      },
      takeRun,
      update,
      dispose() {
        for (const off of listeners.splice(0)) off();
        if (state.api) state.api.dispose();
        state.api = null;
        root.innerHTML = '';
        if (window.viraxialExplorerPanel === panel) window.viraxialExplorerPanel = null;
      },
    };
    window.viraxialExplorerPanel = panel;
    // The first computation waits for a pause of the browser, so that the page's
    // start stays one short task (the panel's fields are there, empty, until then).
    if (window.requestIdleCallback) window.requestIdleCallback(() => panel.activate(), { timeout: 1000 });
    else setTimeout(() => panel.activate(), 0);
    return panel;
  }

  return { create, aid };
})();
