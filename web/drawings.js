// The drawings beside the dialogue: what the last run computed, drawn once its
// report is complete. Every number comes from the program's module: the angles
// and the quantity the dialogue confirmed (viraxial_last_run, single precision
// as the run holds them), the axes after each rotation and the direction
// cosines (viraxial_frames, with the program's own conversion to radians and
// DCOSINE), the principal values and axes, Mohr's circles and the angles to the
// principal axes (viraxial_principal), the force in both systems
// (viraxial_force), and every number shown in the report's form
// (viraxial_format_e12_6). Here they are only projected onto the screen.
//
// The axes of a rotation part-way (for its arc and the animation) are the
// module's too: the frames of the angles TETA·t, then BETA·t, then PSI·t.
//
// For tests and the developer console: the SVG #axes-view carries data-dcm,
// the final axes x''', y''', z''' as drawn (rows, in x-y-z), and data-step;
// #principal carries data-values and data-angles; #mohr-view data-circles and
// data-points; window.viraxialDrawings holds everything drawn.
'use strict';

window.ViraxialDrawings = (function () {
  const NS = 'http://www.w3.org/2000/svg';
  const SAMPLES = 48;  // frames computed along each rotation
  const COLOR = ['#c0392b', '#1e8449', '#1f4e9c'];  // x, y, z
  const GREY = '#a8a8a8';
  const PRINCIPAL = '#7d3c98';
  const AXIS = ['x', 'y', 'z'];
  const PRIMES = ['', "'", "''", "'''"];
  const ANGLE = ['TETA', 'BETA', 'PSI'];
  // Step s (1 to 3) turns about this axis of the frame before it: z, x', y''.
  const ABOUT = [null, 2, 0, 1];
  const DEG = Math.PI / 180;
  const START_VIEW = { az: 40, el: 25 };

  // ---- The module's entry points, with arrays in its memory.

  function bridge(Module) {
    const base = Module._malloc(1024);
    const F = base;         // 32 floats
    const D = base + 128;   // 64 doubles
    const I = base + 640;   // one integer
    const T = base + 656;   // the text of one number
    const put = (at, values) => Module.HEAPF32.set(values, at >> 2);
    const doubles = (n) => Array.from(Module.HEAPF64.subarray(D >> 3, (D >> 3) + n));
    return {
      lastRun() {
        if (Module._viraxial_last_run(I, F) !== 1) return null;
        const v = Array.from(Module.HEAPF32.subarray(F >> 2, (F >> 2) + 15));
        return { itype: Module.HEAP32[I >> 2], angles: v.slice(0, 3), force: v.slice(3, 6),
                 tensor: v.slice(6, 15) };
      },
      frames(angles) {
        put(F, angles);
        const status = Module._viraxial_frames(F, D);
        return { status, out: doubles(45) };
      },
      principal(tensor, angles) {
        put(F, angles);
        put(F + 12, tensor);
        const status = Module._viraxial_principal(F + 12, F, D);
        return { status, out: doubles(39) };
      },
      force(force, angles) {
        put(F, angles);
        put(F + 12, force);
        const status = Module._viraxial_force(F + 12, F, D);
        return { status, out: doubles(7) };
      },
      e12(x) {
        Module._viraxial_format_e12_6(x, T);
        return Module.UTF8ToString(T, 12);
      },
    };
  }

  // Axis a of frame s from the 45 numbers of viraxial_frames.
  const axisOf = (out, s, a) => out.slice(9 * s + 3 * a, 9 * s + 3 * a + 3);
  const frameOf = (out, s) => [0, 1, 2].map((a) => axisOf(out, s, a));

  // Everything the drawings show, from the module.
  function compute(api) {
    const last = api.lastRun();
    if (!last) return null;
    const [teta, beta, psi] = last.angles;
    const f = api.frames(last.angles);
    if (f.status !== 0) return { last, failed: true };
    const data = {
      last,
      kind: last.itype === 1 ? 'force' : last.itype === 2 ? 'stress' : 'strain',
      frames: [0, 1, 2, 3].map((s) => frameOf(f.out, s)),
      dcm: [0, 1, 2].map((i) => f.out.slice(36 + 3 * i, 39 + 3 * i)),
      samples: [null],
      text: {},
    };
    // Each rotation part-way: the frames of TETA·t (then BETA·t, then PSI·t).
    for (let s = 1; s <= 3; ++s) {
      const list = [];
      for (let k = 0; k <= SAMPLES; ++k) {
        const t = k / SAMPLES;
        const angles = s === 1 ? [t * teta, 0, 0] : s === 2 ? [teta, t * beta, 0]
                                                            : [teta, beta, t * psi];
        list.push(frameOf(api.frames(angles).out, s));
      }
      data.samples.push(list);
    }
    const e = (x) => api.e12(x);
    data.text.angles = last.angles.map(e);
    data.text.dcm = data.dcm.map((row) => row.map(e));
    if (data.kind === 'force') {
      const g = api.force(last.force, last.angles).out;
      data.force = { old: g.slice(0, 3), new: g.slice(3, 6), magnitude: g[6] };
      data.text.force = { old: data.force.old.map(e), new: data.force.new.map(e),
                          magnitude: e(g[6]) };
    } else {
      const p = api.principal(last.tensor, last.angles);
      if (p.status !== 0) return { last, failed: true };
      const o = p.out;
      const pair = (at) => ({ normal: o[at], shear: o[at + 1] });
      data.principal = {
        values: o.slice(0, 3),
        axes: [0, 1, 2].map((k) => o.slice(3 + 3 * k, 6 + 3 * k)),
        maxShear: o[12], gammaMax: o[13], vonMises: o[14], octNormal: o[15], octShear: o[16],
        circles: [0, 1, 2].map((k) => ({ centre: o[17 + 2 * k], radius: o[18 + 2 * k] })),
        oldPoints: [0, 1, 2].map((k) => pair(23 + 2 * k)),
        newPoints: [0, 1, 2].map((k) => pair(29 + 2 * k)),
        angles: o.slice(35, 38),
        quarterTurn: o[38] === 1,
      };
      const q = data.principal;
      data.text.principal = {
        values: q.values.map(e),
        axes: q.axes.map((n) => n.map(e)),
        maxShear: e(q.maxShear), gammaMax: e(q.gammaMax), vonMises: e(q.vonMises),
        octNormal: e(q.octNormal), octShear: e(q.octShear),
        oldPoints: q.oldPoints.map((pt) => [e(pt.normal), e(pt.shear)]),
        newPoints: q.newPoints.map((pt) => [e(pt.normal), e(pt.shear)]),
        angles: q.angles.map(e),
      };
    }
    return data;
  }

  // ---- SVG helpers.

  function el(name, attributes, parent) {
    const node = document.createElementNS(NS, name);
    for (const [key, value] of Object.entries(attributes || {})) node.setAttribute(key, value);
    if (parent) parent.appendChild(node);
    return node;
  }
  function label(parent, x, y, text, attributes) {
    const node = el('text', { x: x.toFixed(1), y: y.toFixed(1), ...attributes }, parent);
    node.textContent = text;
    return node;
  }
  const dot = (a, b) => a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  const scale = (v, k) => [v[0] * k, v[1] * k, v[2] * k];

  // Labels pushed apart until no two overlap (and none sits on a fixed point).
  function separate(labels, fixed, minimum) {
    for (let round = 0; round < 60; ++round) {
      let moved = false;
      for (let i = 0; i < labels.length; ++i) {
        const a = labels[i];
        const others = labels.slice(i + 1).concat(fixed);
        for (const b of others) {
          const dx = a.x - b.x;
          const dy = a.y - b.y;
          const wanted = (a.room || minimum) + (b.room || minimum);
          const d = Math.hypot(dx, dy);
          if (d >= wanted) continue;
          const push = (wanted - d) / 2 + 0.5;
          const [ux, uy] = d > 1e-6 ? [dx / d, dy / d] : [Math.cos(i * 2.4), Math.sin(i * 2.4)];
          a.x += ux * push;
          a.y += uy * push;
          if (!b.fixed) {
            b.x -= ux * push;
            b.y -= uy * push;
          }
          moved = true;
        }
      }
      if (!moved) break;
    }
  }

  // ---- The axes in 3D: a view turned by azimuth and elevation (drag to turn).

  function camera(view, size, zoom) {
    const a = view.az * DEG;
    const e = view.el * DEG;
    const right = [-Math.sin(a), Math.cos(a), 0];
    const up = [-Math.sin(e) * Math.cos(a), -Math.sin(e) * Math.sin(a), Math.cos(e)];
    const toward = [Math.cos(e) * Math.cos(a), Math.cos(e) * Math.sin(a), Math.sin(e)];
    const c = size / 2;
    const k = size * zoom;
    return {
      at: (p) => [c + k * dot(p, right), c - k * dot(p, up)],
      depth: (p) => dot(p, toward),
    };
  }

  function axisName(a, s) {
    return AXIS[a] + PRIMES[s];
  }

  // One picture of the axes: scene.layers are frames, each { axes, step, style:
  // 'grey' | 'before' | 'after' }; scene.about the rotation axis of a step;
  // scene.arcs the paths of the turning axes; scene.extra further vectors.
  function drawAxes(svg, scene, view, size, options = {}) {
    svg.textContent = '';
    const zoom = options.zoom || 0.4;
    const cam = camera(view, size, zoom);
    const font = options.font || 15;
    el('rect', { width: size, height: size, fill: '#fff' }, svg);
    const lines = [];
    const labels = [];
    const styles = {
      grey: { width: 1.3, dash: null, opacity: 1, color: () => GREY, font: font - 3, weight: 'normal' },
      before: { width: 1.5, dash: '5,4', opacity: 0.6, font: font - 2, weight: 'normal' },
      after: { width: 2.8, dash: null, opacity: 1, font, weight: 'bold' },
    };
    for (const layer of scene.layers) {
      const st = styles[layer.style];
      layer.axes.forEach((v, a) => {
        const color = st.color ? st.color() : COLOR[a];
        lines.push({ from: [0, 0, 0], to: v, color, width: st.width, dash: st.dash,
                     opacity: st.opacity, arrow: true });
        if (layer.names && layer.names[a] !== null) {
          const name = layer.names ? layer.names[a] : axisName(a, layer.step);
          const [x, y] = cam.at(scale(v, 1.16));
          labels.push({ x, y, text: name, color: layer.style === 'grey' ? '#888' : color,
                        size: st.font, weight: st.weight, opacity: layer.style === 'before' ? 0.8 : 1,
                        room: 5 + name.length * st.font * 0.28 });
        }
      });
    }
    for (const v of scene.extra || []) {
      lines.push({ from: [0, 0, 0], to: v.vector, color: v.color, width: v.width || 2,
                   dash: v.dash || null, opacity: 1, arrow: true });
      const [x, y] = cam.at(scale(v.vector, 1.12));
      labels.push({ x, y, text: v.label, color: v.color, size: font - 1, weight: 'bold',
                    opacity: 1, room: 5 + v.label.length * font * 0.28 });
    }
    // Far lines first.
    lines.sort((p, q) => cam.depth(scale(p.to, 0.5)) - cam.depth(scale(q.to, 0.5)));
    if (scene.about) {
      // The axis of rotation: a band through the origin.
      const [x1, y1] = cam.at(scale(scene.about.vector, -0.35));
      const [x2, y2] = cam.at(scale(scene.about.vector, 1.3));
      el('line', { x1: x1.toFixed(1), y1: y1.toFixed(1), x2: x2.toFixed(1), y2: y2.toFixed(1),
                   stroke: scene.about.color, 'stroke-width': 9, 'stroke-linecap': 'round',
                   opacity: 0.16 }, svg);
    }
    for (const line of lines) {
      const [x1, y1] = cam.at(line.from);
      const [x2, y2] = cam.at(line.to);
      const attributes = { x1: x1.toFixed(1), y1: y1.toFixed(1), x2: x2.toFixed(1),
                           y2: y2.toFixed(1), stroke: line.color, 'stroke-width': line.width,
                           opacity: line.opacity, 'stroke-linecap': 'round' };
      if (line.dash) attributes['stroke-dasharray'] = line.dash;
      el('line', attributes, svg);
      const length = Math.hypot(x2 - x1, y2 - y1);
      if (line.arrow && length > 8) {
        const ux = (x2 - x1) / length;
        const uy = (y2 - y1) / length;
        const w = 2.2 + line.width * 1.2;
        const l = 5 + line.width * 2.5;
        const points = [[x2, y2], [x2 - l * ux - w * uy, y2 - l * uy + w * ux],
                        [x2 - l * ux + w * uy, y2 - l * uy - w * ux]];
        el('polygon', { points: points.map((p) => p.map((n) => n.toFixed(1)).join(',')).join(' '),
                        fill: line.color, opacity: line.opacity }, svg);
      }
    }
    for (const arc of scene.arcs || []) {
      if (arc.points.length < 2) continue;
      const pts = arc.points.map((v) => cam.at(scale(v, arc.radius)));
      el('polyline', { points: pts.map((p) => p.map((n) => n.toFixed(1)).join(',')).join(' '),
                       fill: 'none', stroke: '#222', 'stroke-width': 1.6 }, svg);
      const [xa, ya] = pts[pts.length - 1];
      const [xb, yb] = pts[Math.max(0, pts.length - 4)];
      const d = Math.hypot(xa - xb, ya - yb);
      if (d > 2) {
        const ux = (xa - xb) / d;
        const uy = (ya - yb) / d;
        const pts2 = [[xa, ya], [xa - 8 * ux - 3.5 * uy, ya - 8 * uy + 3.5 * ux],
                      [xa - 8 * ux + 3.5 * uy, ya - 8 * uy - 3.5 * ux]];
        el('polygon', { points: pts2.map((p) => p.map((n) => n.toFixed(1)).join(',')).join(' '),
                        fill: '#222' }, svg);
      }
      if (arc.label) {
        const middle = arc.points[Math.floor(arc.points.length / 2)];
        const [x, y] = cam.at(scale(middle, arc.radius + 0.17));
        labels.push({ x, y, text: arc.label, color: '#222', size: font - 2, weight: 'normal',
                      opacity: 1, room: 5 + arc.label.length * font * 0.26 });
      }
    }
    // The origin and the lines' tips keep their place; labels move apart.
    const [ox, oy] = cam.at([0, 0, 0]);
    separate(labels, [{ x: ox, y: oy, fixed: true, room: 6 }], 9);
    for (const t of labels) {
      const x = Math.min(size - 8, Math.max(8, t.x));
      const y = Math.min(size - 6, Math.max(t.size, t.y + t.size * 0.35));
      label(svg, x, y, t.text, { fill: t.color, 'font-size': t.size, 'font-weight': t.weight,
                                 'text-anchor': 'middle', opacity: t.opacity,
                                 class: 'halo' });
    }
  }

  // The names of a frame's axes, with the axis of rotation named in both frames
  // ("z = z'") where it stays.
  function names(step, keep) {
    return [0, 1, 2].map((a) => (a === keep ? axisName(a, step - 1) + ' = ' + axisName(a, step)
                                             : axisName(a, step)));
  }

  // The scene of step s with its rotation done to the fraction k / SAMPLES.
  function stepScene(data, s, k, extras) {
    if (s === 0) {
      return { layers: [{ axes: data.frames[0], step: 0, style: 'after', names: names(0, -1) }],
               extra: extras };
    }
    const about = ABOUT[s];
    const now = data.samples[s][k];
    const before = data.frames[s - 1];
    const layers = [];
    if (s >= 2) layers.push({ axes: data.frames[0], step: 0, style: 'grey', names: names(0, -1) });
    layers.push({ axes: before, step: s - 1, style: 'before',
                  names: [0, 1, 2].map((a) => (a === about ? null : axisName(a, s - 1))) });
    layers.push({ axes: now, step: s, style: 'after', names: names(s, about) });
    const turning = [0, 1, 2].filter((a) => a !== about);
    const path = (a) => data.samples[s].slice(0, k + 1).map((frame) => frame[a]);
    return {
      layers,
      about: { vector: before[about], color: COLOR[about] },
      arcs: [{ points: path(turning[0]), radius: 0.42, label: ANGLE[s - 1] },
             { points: path(turning[1]), radius: 0.55, label: null }],
      extra: extras,
    };
  }

  // ---- Mohr's circles.

  function drawMohr(svg, data, width, height) {
    svg.textContent = '';
    const q = data.principal;
    const strain = data.kind === 'strain';
    const [s1, s2, s3] = q.values;
    const big = q.circles[2];
    let lo = s3;
    let hi = s1;
    let span = hi - lo;
    if (!(span > 0)) span = Math.max(Math.abs(s1), 1e-30);
    // The shear axis at zero when the origin is near enough.
    if (lo - 0.6 * span <= 0 && 0 <= hi + 0.6 * span) {
      lo = Math.min(lo, 0);
      hi = Math.max(hi, 0);
      span = hi - lo;
    }
    const radius = Math.max(big.radius, span * 0.02);
    const left = 46;
    const right = 40;
    const top = 34;
    const bottom = 40;
    const k = Math.min((width - left - right) / (span * 1.08),
                       (height - top - bottom) / (2 * radius * 1.08));
    const mid = (lo + hi) / 2;
    const X = (s) => (width + left - right) / 2 + (s - mid) * k;
    const Y = (t) => top + (height - top - bottom) / 2 - t * k;
    el('rect', { width, height, fill: '#fff' }, svg);
    const zeroX = lo <= 0 && 0 <= hi ? X(0) : left - 14;
    // Axes.
    el('line', { x1: 10, y1: Y(0), x2: width - 14, y2: Y(0), stroke: '#555', 'stroke-width': 1 }, svg);
    el('polygon', { points: `${width - 8},${Y(0)} ${width - 16},${Y(0) - 4} ${width - 16},${Y(0) + 4}`,
                    fill: '#555' }, svg);
    el('line', { x1: zeroX, y1: height - 12, x2: zeroX, y2: 14, stroke: '#555', 'stroke-width': 1 }, svg);
    el('polygon', { points: `${zeroX},8 ${zeroX - 4},16 ${zeroX + 4},16`, fill: '#555' }, svg);
    label(svg, width - 12, Y(0) - 8, strain ? 'ε' : 'σ',
          { 'font-size': 16, 'font-style': 'italic', 'text-anchor': 'end' });
    label(svg, zeroX + 8, 20, strain ? 'γ/2' : 'τ', { 'font-size': 16, 'font-style': 'italic' });
    if (lo <= 0 && 0 <= hi) label(svg, zeroX - 4, Y(0) + 15, '0', { 'font-size': 12, 'text-anchor': 'end', fill: '#555' });
    // The circles, the largest first.
    const tints = ['#e8f0fa', '#f3eefa', '#f7f7f7'];
    [2, 0, 1].forEach((c, i) => {
      const circle = q.circles[c];
      el('circle', { cx: X(circle.centre).toFixed(2), cy: Y(0).toFixed(2),
                     r: Math.max(0.5, circle.radius * k).toFixed(2),
                     fill: i === 0 ? tints[0] : 'none', stroke: '#1f5fa8',
                     'stroke-width': i === 0 ? 2 : 1.5 }, svg);
    });
    const fixed = [];
    const labels = [];
    // The principal values on the axis.
    const sym = strain ? 'ε' : 'σ';
    q.values.forEach((v, i) => {
      el('circle', { cx: X(v), cy: Y(0), r: 3, fill: '#1f5fa8' }, svg);
      labels.push({ x: X(v), y: Y(0) + 16, text: sym + (i + 1), color: '#1f5fa8', size: 13,
                    room: 11, anchor: 'middle' });
      fixed.push({ x: X(v), y: Y(0), fixed: true, room: 5 });
    });
    // The largest shear at the top of the largest circle.
    el('line', { x1: X(big.centre), y1: Y(0), x2: X(big.centre), y2: Y(big.radius), stroke: '#1f5fa8',
                 'stroke-dasharray': '3,3', 'stroke-width': 1 }, svg);
    labels.push({ x: X(big.centre), y: Y(big.radius) - 9, text: strain ? 'γmáx/2' : 'τmáx',
                  color: '#1f5fa8', size: 13, room: 18, anchor: 'middle' });
    fixed.push({ x: X(big.centre), y: Y(big.radius), fixed: true, room: 4 });
    // The planes' points: normal to x, y, z (filled) and to x''', y''', z''' (rings).
    const drawPoint = (pt, name, ring) => {
      const x = X(pt.normal);
      const y = Y(pt.shear);
      el('circle', { cx: x.toFixed(2), cy: y.toFixed(2), r: ring ? 5 : 4,
                     fill: ring ? '#fff' : '#222', stroke: ring ? '#d35400' : '#222',
                     'stroke-width': ring ? 2.2 : 1 }, svg);
      fixed.push({ x, y, fixed: true, room: 5 });
      labels.push({ x: x + 10, y: y - 10, text: name, color: ring ? '#b34700' : '#222', size: 14,
                    room: 6 + name.length * 3.5, anchor: 'middle' });
    };
    q.oldPoints.forEach((pt, i) => drawPoint(pt, AXIS[i], false));
    q.newPoints.forEach((pt, i) => drawPoint(pt, AXIS[i] + "'''", true));
    separate(labels, fixed, 8);
    for (const t of labels) {
      label(svg, Math.min(width - 10, Math.max(10, t.x)),
            Math.min(height - 4, Math.max(12, t.y + t.size * 0.35)), t.text,
            { fill: t.color, 'font-size': t.size, 'text-anchor': t.anchor, class: 'halo' });
    }
  }

  // ---- The panel.

  function table(rows, head) {
    const t = document.createElement('table');
    if (head) {
      const tr = t.createTHead().insertRow();
      for (const h of head) {
        const th = document.createElement('th');
        th.textContent = h;
        tr.appendChild(th);
      }
    }
    const body = t.createTBody();
    for (const row of rows) {
      const tr = body.insertRow();
      row.forEach((cell, i) => {
        const c = document.createElement(i === 0 ? 'th' : 'td');
        c.textContent = cell;
        if (i > 0) c.className = 'number';
        tr.appendChild(c);
      });
    }
    return t;
  }

  function create() {
    const section = document.getElementById('drawings');
    const axesView = document.getElementById('axes-view');
    const stepsView = document.getElementById('steps-view');
    const slider = document.getElementById('step-slider');
    const previous = document.getElementById('step-previous');
    const next = document.getElementById('step-next');
    const animate = document.getElementById('step-animate');
    const resetView = document.getElementById('view-reset');
    const showPrincipal = document.getElementById('show-principal');
    const caption = document.getElementById('step-caption');
    const view = { ...START_VIEW };
    let data = null;
    let step = 3;
    let part = SAMPLES;   // how far the shown step has turned, in samples
    let timer = null;

    function extras() {
      const list = [];
      if (!data) return list;
      if (data.kind === 'force') {
        const f = data.force.old;
        const length = Math.hypot(f[0], f[1], f[2]);
        if (length > 0) {
          list.push({ vector: scale(f, 1.05 / length), color: '#111', width: 3.2, label: 'F' });
        }
      } else if (showPrincipal.checked) {
        data.principal.axes.forEach((n, i) => list.push({ vector: scale(n, 1.1), color: PRINCIPAL,
                                                           width: 2, dash: '8,3,2,3',
                                                           label: 'n' + (i + 1) }));
      }
      return list;
    }

    function captionOf(s) {
      if (s === 0) return 'Sistema original x-y-z (a derechas). Pulse «Paso siguiente» o «Animar».';
      const a = data.text.angles[s - 1];
      const about = axisName(ABOUT[s], s - 1);
      const from = axisName((ABOUT[s] + 1) % 3, s - 1);
      const to = axisName((ABOUT[s] + 2) % 3, s - 1);
      return `Paso ${s}: giro ${ANGLE[s - 1]} = ${a.trim()} grados alrededor del eje ${about} ` +
             `(un ángulo positivo lleva ${from} hacia ${to}): ` +
             `${axisName(0, s - 1)}-${axisName(1, s - 1)}-${axisName(2, s - 1)} → ` +
             `${axisName(0, s)}-${axisName(1, s)}-${axisName(2, s)}.`;
    }

    function drawMain() {
      drawAxes(axesView, stepScene(data, step, step === 0 ? 0 : part, extras()), view, 460);
      axesView.dataset.step = String(step);
      slider.value = String(step);
      previous.disabled = step === 0;
      next.disabled = step === 3;
      caption.textContent = captionOf(step);
    }

    function drawStrip() {
      stepsView.querySelectorAll('svg').forEach((svg, s) => {
        drawAxes(svg, stepScene(data, s, s === 0 ? 0 : SAMPLES, extras()), view, 260,
                 { zoom: 0.35, font: 14 });
      });
    }

    function drawAll() {
      drawMain();
      drawStrip();
    }

    function stop() {
      if (timer !== null) cancelAnimationFrame(timer);
      timer = null;
      animate.textContent = 'Animar';
      animate.setAttribute('aria-pressed', 'false');
    }

    function go(s) {
      stop();
      step = Math.max(0, Math.min(3, s));
      part = SAMPLES;
      drawMain();
    }

    // The three rotations one after the other, each in 1.6 s with a rest between.
    function play() {
      if (timer !== null) { stop(); return; }
      animate.textContent = 'Detener';
      animate.setAttribute('aria-pressed', 'true');
      const each = 1600;
      const rest = 500;
      const started = performance.now();
      const frame = (now) => {
        const t = now - started;
        const s = Math.min(3, 1 + Math.floor(t / (each + rest)));
        const into = t - (s - 1) * (each + rest);
        step = s;
        part = Math.max(0, Math.min(SAMPLES, Math.round((into / each) * SAMPLES)));
        drawMain();
        if (s === 3 && into >= each) {
          stop();
          return;
        }
        timer = requestAnimationFrame(frame);
      };
      step = 0;
      drawMain();
      timer = requestAnimationFrame(frame);
    }

    previous.addEventListener('click', () => go(step - 1));
    next.addEventListener('click', () => go(step + 1));
    slider.addEventListener('input', () => go(Number(slider.value)));
    animate.addEventListener('click', play);
    resetView.addEventListener('click', () => { Object.assign(view, START_VIEW); if (data) drawAll(); });
    showPrincipal.addEventListener('change', () => { if (data) drawAll(); });

    // Dragging a view turns every view.
    function draggable(svg) {
      let from = null;
      svg.addEventListener('pointerdown', (event) => {
        from = { x: event.clientX, y: event.clientY, az: view.az, el: view.el };
        svg.setPointerCapture(event.pointerId);
      });
      svg.addEventListener('pointermove', (event) => {
        if (!from || !data) return;
        view.az = from.az - (event.clientX - from.x) * 0.5;
        view.el = Math.max(-89, Math.min(89, from.el + (event.clientY - from.y) * 0.5));
        drawAll();
      });
      const end = () => { from = null; };
      svg.addEventListener('pointerup', end);
      svg.addEventListener('pointercancel', end);
    }
    draggable(axesView);
    stepsView.querySelectorAll('svg').forEach(draggable);
    // The arrow keys turn the view too, 10 degrees a press.
    axesView.addEventListener('keydown', (event) => {
      const turns = { ArrowLeft: [10, 0], ArrowRight: [-10, 0], ArrowUp: [0, -10], ArrowDown: [0, 10] };
      const turn = turns[event.key];
      if (!turn || !data) return;
      event.preventDefault();
      view.az += turn[0];
      view.el = Math.max(-89, Math.min(89, view.el + turn[1]));
      drawAll();
    });

    function fillTables() {
      const t = data.text;
      const dcmTable = document.getElementById('dcm-table');
      dcmTable.replaceChildren(table(t.dcm.map((row, i) => [axisName(i, 3)].concat(row)),
                                     ['', 'x', 'y', 'z']));
      const force = document.getElementById('force');
      const principal = document.getElementById('principal');
      const mohr = document.getElementById('mohr');
      force.hidden = data.kind !== 'force';
      principal.hidden = data.kind === 'force';
      mohr.hidden = data.kind === 'force';
      showPrincipal.parentElement.hidden = data.kind === 'force';
      if (data.kind === 'force') {
        document.getElementById('force-table').replaceChildren(table([
          ['F' + 'x', t.force.old[0], t.force.new[0]],
          ['F' + 'y', t.force.old[1], t.force.new[1]],
          ['F' + 'z', t.force.old[2], t.force.new[2]],
        ], ['componente', 'en x-y-z (Fx, Fy, Fz)', "en x'''-y'''-z''' (Fx''', Fy''', Fz''')"]));
        document.getElementById('force-magnitude').textContent =
            `Magnitud |F| = ${t.force.magnitude.trim()} (la del informe, de las componentes en x'''-y'''-z''').`;
        return;
      }
      const strain = data.kind === 'strain';
      const q = data.principal;
      const p = t.principal;
      const sym = strain ? 'ε' : 'σ';
      document.getElementById('principal-title').textContent =
          strain ? 'Deformaciones y ejes principales' : 'Tensiones y ejes principales';
      document.getElementById('principal-note').textContent = strain
          ? 'Con las componentes tensoriales del tensor de deformaciones: ε = γ/2 fuera de la diagonal.'
          : '';
      document.getElementById('principal-table').replaceChildren(table(
          [0, 1, 2].map((k) => [`${sym}${k + 1}, n${k + 1}`, p.values[k]].concat(p.axes[k])),
          ['', 'valor principal', 'n: x', 'n: y', 'n: z']));
      const measures = strain
          ? [['γmáx = ε1 − ε3 (distorsión angular máxima)', p.gammaMax]]
          : [['τmáx = (σ1 − σ3)/2 (tensión cortante máxima)', p.maxShear],
             ['σVM (tensión equivalente de von Mises)', p.vonMises],
             ['σoct (tensión normal octaédrica)', p.octNormal],
             ['τoct (tensión cortante octaédrica)', p.octShear]];
      document.getElementById('measures-table').replaceChildren(table(measures));
      document.getElementById('principal-angles').replaceChildren(table(
          ANGLE.map((name, i) => [name, p.angles[i]]), ['', 'grados']));
      document.getElementById('quarter-turn').textContent = q.quarterTurn
          ? 'Aquí BETA = ±90: se aplicó esa regla (PSI = 0).' : '';
      const principalEl = document.getElementById('principal');
      principalEl.dataset.values = JSON.stringify(q.values);
      principalEl.dataset.axes = JSON.stringify(q.axes);
      principalEl.dataset.angles = JSON.stringify(q.angles);
      document.getElementById('mohr-title').textContent = strain
          ? 'Círculos de Mohr de las deformaciones (ε, γ/2)' : 'Círculos de Mohr (σ, τ)';
      const mohrView = document.getElementById('mohr-view');
      drawMohr(mohrView, data, 560, 330);
      mohrView.dataset.circles = JSON.stringify(q.circles);
      mohrView.dataset.points = JSON.stringify({ old: q.oldPoints, new: q.newPoints });
      const plane = (name) => `plano normal a ${name}`;
      document.getElementById('mohr-table').replaceChildren(table(
          [0, 1, 2].map((i) => [plane(AXIS[i])].concat(p.oldPoints[i]))
              .concat([0, 1, 2].map((i) => [plane(AXIS[i] + "'''")].concat(p.newPoints[i]))),
          ['', strain ? 'ε (normal)' : 'σ (normal)', strain ? 'γ/2 (cortante)' : 'τ (cortante)']));
    }

    let api = null;
    let apiOf = null;

    const title = document.getElementById('drawings-title');
    const runButton = document.getElementById('principal-run');

    let fresh = false;   // what is drawn is the current run's

    function draw(next) {
      data = next;
      fresh = true;
      window.viraxialDrawings = data;
      title.textContent = 'Dibujos de esta ejecución';
      section.hidden = false;
      document.getElementById('drawings-kind').textContent =
          data.kind === 'force' ? 'un vector de fuerza'
              : data.kind === 'stress' ? 'un tensor de tensiones' : 'un tensor de deformaciones';
      step = 3;
      part = SAMPLES;
      const strip = stepsView.querySelectorAll('figcaption');
      strip[0].textContent = 'x-y-z: el sistema original';
      for (let s = 1; s <= 3; ++s) {
        strip[s].textContent = `${s}. ${ANGLE[s - 1]} = ${data.text.angles[s - 1].trim()} ` +
                               `grados alrededor de ${axisName(ABOUT[s], s - 1)}`;
      }
      fillTables();
      drawAll();
      // The final axes as drawn: the rows x''', y''', z''' in x-y-z.
      axesView.dataset.dcm = JSON.stringify(data.frames[3]);
    }

    return {
      // Draws the current run once its report is complete (the page asks at
      // every read of the keyboard, so the drawings come at the pause): true
      // when it drew now. A call into the module, safe while the run waits.
      poll(Module) {
        if (fresh) return false;
        if (apiOf !== Module) {
          api = bridge(Module);
          apiOf = Module;
        }
        const next = compute(api);
        if (!next || next.failed) return false;
        stop();
        draw(next);
        return true;
      },
      // The run has ended: 'drawn' when its drawings are shown; otherwise those
      // of an earlier run stay, named as such ('kept'), or there are none.
      runEnded(Module) {
        runButton.disabled = false;
        if (!fresh) this.poll(Module);
        if (fresh) return 'drawn';
        title.textContent = 'Dibujos de la ejecución anterior';
        return data ? 'kept' : 'none';
      },
      // A new run has begun: what is shown is now the run before it.
      runStarted() {
        stop();
        fresh = false;
        title.textContent = 'Dibujos de la ejecución anterior';
        runButton.disabled = true;
      },
      // The angles that take x-y-z to the principal axes, or null.
      principalAngles() {
        return data && data.principal ? data.principal.angles.slice() : null;
      },
    };
  }

  return { create };
})();
