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
// The page (app.js) makes the panel with create(root, page) for its section
// (data-panel="ViraxialDrawings" in index.html) and tells it of each run:
// runStarted(), reportComplete(Module) when the host says the report is
// complete, runEnded(); page.runWithAngles(angles, message) saves angles to
// Angles.txt and starts a run. Every offset into the module's results comes by
// name from viraxial_layout() (web/abi.h).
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

  // ---- The module's entry points (web/abi.h), with arrays in its memory. The
  // offsets of every result come by name from the module (viraxial_layout).

  function layoutOf(Module) {
    return JSON.parse(Module.UTF8ToString(Module._viraxial_layout()));
  }

  function bridge(Module) {
    const L = layoutOf(Module);
    const floats = 2 * Math.max(L.lastRun.size, 12);
    const doubles = Math.max(L.principal.size, L.frames.size, L.force.size);
    const base = Module._malloc(4 * floats + 8 * doubles + 8 + L.e12.size + 8);
    const F = base;                          // floats: the values passed in
    const D = F + 4 * floats;                // doubles: a result
    const I = D + 8 * doubles;               // one integer
    const T = I + 8;                         // the text of one number
    const put = (at, values) => Module.HEAPF32.set(values, at >> 2);
    const read = (n) => Array.from(Module.HEAPF64.subarray(D >> 3, (D >> 3) + n));
    return {
      layout: L,
      lastRun() {
        if (Module._viraxial_last_run(I, F) !== 1) return null;
        const v = Array.from(Module.HEAPF32.subarray(F >> 2, (F >> 2) + L.lastRun.size));
        const at = L.lastRun;
        return { itype: Module.HEAP32[I >> 2], angles: v.slice(at.angles, at.angles + 3),
                 force: v.slice(at.force, at.force + 3), tensor: v.slice(at.tensor, at.tensor + 9) };
      },
      frames(angles) {
        put(F, angles);
        const status = Module._viraxial_frames(F, D);
        return { status, out: read(L.frames.size) };
      },
      principal(tensor, angles) {
        put(F, angles);
        put(F + 12, tensor);
        const status = Module._viraxial_principal(F + 12, F, D);
        return { status, out: read(L.principal.size) };
      },
      force(force, angles) {
        put(F, angles);
        put(F + 12, force);
        const status = Module._viraxial_force(F + 12, F, D);
        return { status, out: read(L.force.size) };
      },
      e12(x) {
        Module._viraxial_format_e12_6(x, T);
        return Module.UTF8ToString(T, L.e12.width);
      },
    };
  }

  // Axis a of frame s from the result of viraxial_frames.
  const axisOf = (L, out, s, a) => out.slice(L.frames.frame * s + 3 * a,
                                             L.frames.frame * s + 3 * a + 3);
  const frameOf = (L, out, s) => [0, 1, 2].map((a) => axisOf(L, out, s, a));

  // Everything the drawings show, from the module.
  function compute(api) {
    const L = api.layout;
    const last = api.lastRun();
    if (!last) return null;
    const [teta, beta, psi] = last.angles;
    const f = api.frames(last.angles);
    if (f.status !== 0) return { last, failed: true };
    const data = {
      last,
      kind: last.itype === 1 ? 'force' : last.itype === 2 ? 'stress' : 'strain',
      frames: [0, 1, 2, 3].map((s) => frameOf(L, f.out, s)),
      dcm: [0, 1, 2].map((i) => f.out.slice(L.frames.dcm + 3 * i, L.frames.dcm + 3 * i + 3)),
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
        list.push(frameOf(L, api.frames(angles).out, s));
      }
      data.samples.push(list);
    }
    const e = (x) => api.e12(x);
    data.text.angles = last.angles.map(e);
    data.text.dcm = data.dcm.map((row) => row.map(e));
    if (data.kind === 'force') {
      const g = api.force(last.force, last.angles).out;
      const at = L.force;
      data.force = { old: g.slice(at.old, at.old + 3), new: g.slice(at.new, at.new + 3),
                     magnitude: g[at.magnitude] };
      data.text.force = { old: data.force.old.map(e), new: data.force.new.map(e),
                          magnitude: e(data.force.magnitude) };
    } else {
      const p = api.principal(last.tensor, last.angles);
      if (p.status !== 0) return { last, failed: true };
      const o = p.out;
      const at = L.principal;
      const pair = (i) => ({ normal: o[i], shear: o[i + 1] });
      data.principal = {
        values: o.slice(at.values, at.values + 3),
        axes: [0, 1, 2].map((k) => o.slice(at.axes + 3 * k, at.axes + 3 * k + 3)),
        maxShear: o[at.maxShear], gammaMax: o[at.gammaMax], vonMises: o[at.vonMises],
        octNormal: o[at.octahedralNormal], octShear: o[at.octahedralShear],
        circles: [0, 1, 2].map((k) => ({ centre: o[at.circles + 2 * k],
                                         radius: o[at.circles + 2 * k + 1] })),
        oldPoints: [0, 1, 2].map((k) => pair(at.points + 2 * k)),
        newPoints: [0, 1, 2].map((k) => pair(at.newPoints + 2 * k)),
        angles: o.slice(at.angles, at.angles + 3),
        quarterTurn: o[at.quarterTurn] === 1,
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

  // A plain decimal for captions and labels ("30", "31.96"), of `digits`
  // significant digits; the tables keep the report's exponent form.
  function plain(x, digits) {
    const v = Number(Number(x).toPrecision(digits));
    return String(Object.is(v, -0) ? 0 : v);
  }
  const degrees = (x) => plain(x, 6) + '°';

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

  // Labels as boxes (centred on x, y), pushed apart until no two overlap and
  // none covers a fixed box: along the axis where they overlap least, so a
  // long label moves no further than it must.
  function separateBoxes(labels, fixed, bounds) {
    const box = (t) => ({ w: t.w ?? t.text.length * t.size * 0.3 + 2, h: t.h ?? t.size * 0.62 });
    for (const t of labels) Object.assign(t, box(t));
    const inside = (t) => {
      if (!bounds) return;
      t.x = Math.min(bounds.width - t.w - 1, Math.max(t.w + 1, t.x));
      t.y = Math.min(bounds.height - t.h - 1, Math.max(t.h + 1, t.y));
    };
    for (let round = 0; round < 120; ++round) {
      let moved = false;
      labels.forEach(inside);
      for (let i = 0; i < labels.length; ++i) {
        const a = labels[i];
        for (const b of labels.slice(i + 1).concat(fixed)) {
          const dx = a.x - b.x;
          const dy = a.y - b.y;
          const ox = a.w + b.w + 1 - Math.abs(dx);
          const oy = a.h + b.h + 1 - Math.abs(dy);
          if (ox <= 0 || oy <= 0) continue;
          const share = b.fixed ? 1 : 0.5;
          // Off a vertical line sideways, off a horizontal one up or down.
          if (b.push === 'y' || (b.push !== 'x' && oy <= ox)) {
            const sign = dy !== 0 ? Math.sign(dy) : (i % 2 ? 1 : -1);
            a.y += sign * oy * share;
            if (!b.fixed) b.y -= sign * oy * share;
          } else {
            const sign = dx !== 0 ? Math.sign(dx) : (i % 2 ? 1 : -1);
            a.x += sign * ox * share;
            if (!b.fixed) b.x -= sign * ox * share;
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
    svg.setAttribute('viewBox', `0 0 ${size} ${size}`);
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
    // What labels keep off: every line, arrowhead and arc as drawn.
    const obstacles = [];
    const along = (x1, y1, x2, y2, half) => {
      const n = Math.max(1, Math.ceil(Math.hypot(x2 - x1, y2 - y1) / 6));
      for (let i = 0; i <= n; ++i) {
        obstacles.push({ x: x1 + ((x2 - x1) * i) / n, y: y1 + ((y2 - y1) * i) / n, w: half, h: half,
                         fixed: true });
      }
    };
    for (const line of lines) {
      const [x1, y1] = cam.at(line.from);
      const [x2, y2] = cam.at(line.to);
      along(x1, y1, x2, y2, 1 + line.width / 2);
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
        along(x2, y2, x2 - l * ux, y2 - l * uy, w);
      }
    }
    for (const arc of scene.arcs || []) {
      if (arc.points.length < 2) continue;
      const pts = arc.points.map((v) => cam.at(scale(v, arc.radius)));
      el('polyline', { points: pts.map((p) => p.map((n) => n.toFixed(1)).join(',')).join(' '),
                       fill: 'none', stroke: '#222', 'stroke-width': 1.6 }, svg);
      for (let i = 1; i < pts.length; ++i) along(...pts[i - 1], ...pts[i], 1.5);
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
        along(xa, ya, xa - 8 * ux, ya - 8 * uy, 4);
      }
      if (arc.label) {
        const middle = arc.points[Math.floor(arc.points.length / 2)];
        const [x, y] = cam.at(scale(middle, arc.radius + 0.17));
        labels.push({ x, y, text: arc.label, color: '#222', size: font - 2, weight: 'normal',
                      opacity: 1, room: 5 + arc.label.length * font * 0.26 });
      }
    }
    // Labels move apart, off the lines, arrowheads and arcs, inside the picture.
    const [ox, oy] = cam.at([0, 0, 0]);
    obstacles.push({ x: ox, y: oy, w: 6, h: 6, fixed: true });
    separateBoxes(labels, obstacles, { width: size, height: size });
    for (const t of labels) {
      const x = t.x;
      const y = t.y + t.size * 0.35;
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
      arcs: [{ points: path(turning[0]), radius: 0.42,
               label: `${ANGLE[s - 1]} = ${degrees(data.last.angles[s - 1])}` },
             { points: path(turning[1]), radius: 0.55, label: null }],
      extra: extras,
    };
  }

  // ---- Mohr's circles.

  // Labels of one group at the same place (equal principal values, planes
  // with the same point) become one: "σ1 = σ2 = σ3", "x, y, z".
  function merged(labels) {
    const out = [];
    for (const t of labels) {
      const same = t.group && out.find((o) => o.group === t.group &&
                                              Math.hypot(o.x - t.x, o.y - t.y) < 4);
      if (same) {
        if (t.name) {
          same.name += same.join + t.name;
          same.text = `${same.name} = ${same.value}`;
        } else {
          same.text += same.join + t.text;
        }
        same.room = 6 + same.text.length * 3.5;
      } else {
        out.push({ ...t });
      }
    }
    return out;
  }

  function drawMohr(svg, data, width, height) {
    svg.textContent = '';
    svg.setAttribute('viewBox', `0 0 ${width} ${height}`);
    const q = data.principal;
    const strain = data.kind === 'strain';
    const [s1, s2, s3] = q.values;
    const big = q.circles[2];
    let lo = s3;
    let hi = s1;
    let span = hi - lo;
    // Three equal values (a hydrostatic or a zero tensor) are one point: the
    // scale then has the size of the value, or 1 at zero.
    const unit = span > 0 ? span : Math.abs(s1) > 0 ? Math.abs(s1) : 1;
    span = unit;
    // The shear axis at zero when the origin is near enough.
    if (lo - 0.6 * span <= 0 && 0 <= hi + 0.6 * span) {
      lo = Math.min(lo, 0);
      hi = Math.max(hi, 0);
      span = hi - lo;
    }
    if (!(span > 0)) {
      lo -= unit / 2;
      hi += unit / 2;
      span = unit;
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
    // Ticks with their values, a step of 1, 2 or 5 times a power of ten, and
    // faint lines through them; the values along the bottom and the left.
    const step = (range) => {
      const raw = range / 5;
      const power = 10 ** Math.floor(Math.log10(raw));
      const m = raw / power;
      return (m < 1.5 ? 1 : m < 3.5 ? 2 : m < 7.5 ? 5 : 10) * power;
    };
    const ticks = [];
    const sFrom = mid + (left - (width + left - right) / 2) / k;
    const sTo = mid + (width - right - (width + left - right) / 2) / k;
    const sStep = step(sTo - sFrom);
    const tTop = (Y(0) - top) / k;
    const tStep = step(2 * tTop);
    const tickText = (v, unit) => plain(Math.abs(v) < unit * 1e-9 ? 0 : v, 6);
    for (let v = Math.ceil(sFrom / sStep) * sStep; v <= sTo + sStep * 1e-9; v += sStep) {
      const x = X(v);
      el('line', { x1: x.toFixed(1), y1: top - 10, x2: x.toFixed(1), y2: height - bottom + 10,
                   stroke: '#e3e7ee', 'stroke-width': 1 }, svg);
      el('line', { x1: x.toFixed(1), y1: Y(0) - 4, x2: x.toFixed(1), y2: Y(0) + 4, stroke: '#555',
                   'stroke-width': 1 }, svg);
      ticks.push({ x, y: height - 9, text: tickText(v, sStep), anchor: 'middle' });
    }
    for (let v = -Math.floor(tTop / tStep) * tStep; v <= tTop + tStep * 1e-9; v += tStep) {
      const y = Y(v);
      el('line', { x1: left - 10, y1: y.toFixed(1), x2: width - right + 10, y2: y.toFixed(1),
                   stroke: '#e3e7ee', 'stroke-width': 1 }, svg);
      el('line', { x1: zeroX - 4, y1: y.toFixed(1), x2: zeroX + 4, y2: y.toFixed(1), stroke: '#555',
                   'stroke-width': 1 }, svg);
      ticks.push({ x: 8, y, text: tickText(v, tStep), anchor: 'start' });
    }
    for (const t of ticks) {
      label(svg, t.x, t.y + 4, t.text, { 'font-size': 12, 'text-anchor': t.anchor, fill: '#555' });
    }
    // Axes.
    el('line', { x1: left - 8, y1: Y(0), x2: width - 14, y2: Y(0), stroke: '#555', 'stroke-width': 1 }, svg);
    el('polygon', { points: `${width - 8},${Y(0)} ${width - 16},${Y(0) - 4} ${width - 16},${Y(0) + 4}`,
                    fill: '#555' }, svg);
    el('line', { x1: zeroX, y1: height - bottom + 12, x2: zeroX, y2: 14, stroke: '#555', 'stroke-width': 1 }, svg);
    el('polygon', { points: `${zeroX},8 ${zeroX - 4},16 ${zeroX + 4},16`, fill: '#555' }, svg);
    label(svg, width - 12, Y(0) - 8, strain ? 'ε' : 'σ',
          { 'font-size': 16, 'font-style': 'italic', 'text-anchor': 'end' });
    label(svg, zeroX + 8, 20, strain ? 'γ/2' : 'τ', { 'font-size': 16, 'font-style': 'italic' });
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
    // The axes' own labels keep their place.
    fixed.push({ x: width - 18, y: Y(0) - 13, fixed: true, w: 9, h: 10 });
    fixed.push({ x: zeroX + 14, y: 15, fixed: true, w: 12, h: 10 });
    for (const t of ticks) {
      const w = t.text.length * 3.6 + 1;
      fixed.push({ x: t.anchor === 'start' ? t.x + w : t.x, y: t.y, fixed: true, w, h: 7 });
    }
    // And the axes' lines.
    for (let x = left - 8; x <= width - 14; x += 6) {
      fixed.push({ x, y: Y(0), fixed: true, w: 1.5, h: 1.5, push: 'y' });
    }
    for (let y = 14; y <= height - bottom + 12; y += 6) {
      fixed.push({ x: zeroX, y, fixed: true, w: 1.5, h: 1.5, push: 'x' });
    }
    // And the line of the largest shear.
    for (let y = Y(big.radius); y <= Y(0); y += 6) {
      fixed.push({ x: X(big.centre), y, fixed: true, w: 1.5, h: 1.5, push: 'x' });
    }
    // The principal values on the axis.
    const sym = strain ? 'ε' : 'σ';
    q.values.forEach((v, i) => {
      el('circle', { cx: X(v), cy: Y(0), r: 3, fill: '#1f5fa8' }, svg);
      labels.push({ x: X(v), y: Y(0) + 16, text: `${sym}${i + 1} = ${plain(v, 4)}`,
                    name: sym + (i + 1), value: plain(v, 4), color: '#1f5fa8', size: 13,
                    anchor: 'middle', group: 'values', join: ' = ' });
      fixed.push({ x: X(v), y: Y(0), fixed: true, room: 5 });
    });
    // The largest shear at the top of the largest circle.
    el('line', { x1: X(big.centre), y1: Y(0), x2: X(big.centre), y2: Y(big.radius), stroke: '#1f5fa8',
                 'stroke-dasharray': '3,3', 'stroke-width': 1 }, svg);
    labels.push({ x: X(big.centre), y: Y(big.radius) - 9,
                  text: `${strain ? 'γmáx/2' : 'τmáx'} = ${plain(big.radius, 4)}`,
                  color: '#1f5fa8', size: 13, anchor: 'middle' });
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
                    room: 6 + name.length * 3.5, anchor: 'middle', group: ring ? 'new' : 'old',
                    join: ', ' });
    };
    q.oldPoints.forEach((pt, i) => drawPoint(pt, AXIS[i], false));
    q.newPoints.forEach((pt, i) => drawPoint(pt, AXIS[i] + "'''", true));
    const shown = merged(labels);
    // Points drawn at one place keep one place free.
    const places = fixed.filter((p, i) => !fixed.slice(0, i).some(
        (o) => Math.hypot(o.x - p.x, o.y - p.y) < 1 && (o.room ?? o.w) >= (p.room ?? p.w)))
        .map((p) => ({ ...p, w: p.w ?? p.room, h: p.h ?? p.room }));
    separateBoxes(shown, places, { width, height });
    for (const t of shown) {
      label(svg, t.x, t.y + t.size * 0.35, t.text,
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

  // The panel in its root element (the section #drawings of index.html, or a
  // copy of it): every part is found inside the root, by its id there.
  function create(root, page) {
    const find = (id) => root.querySelector('#' + id);
    const section = root;
    const axesView = find('axes-view');
    const stepsView = find('steps-view');
    const slider = find('step-slider');
    const previous = find('step-previous');
    const next = find('step-next');
    const animate = find('step-animate');
    const resetView = find('view-reset');
    const showPrincipal = find('show-principal');
    const caption = find('step-caption');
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
      const a = data.last.angles[s - 1];
      const about = axisName(ABOUT[s], s - 1);
      const from = axisName((ABOUT[s] + 1) % 3, s - 1);
      const to = axisName((ABOUT[s] + 2) % 3, s - 1);
      return `Paso ${s}: giro ${ANGLE[s - 1]} = ${degrees(a)} alrededor del eje ${about} ` +
             `(un ángulo positivo lleva ${from} hacia ${to}): ` +
             `${axisName(0, s - 1)}-${axisName(1, s - 1)}-${axisName(2, s - 1)} → ` +
             `${axisName(0, s)}-${axisName(1, s)}-${axisName(2, s)}.`;
    }

    // A drawing's size in its own units is the size it is shown at (within
    // bounds), so that its labels keep their size in pixels: legible on a
    // phone, larger with the zoom.
    const shownSize = (svg, largest, smallest) => {
      const width = svg.getBoundingClientRect().width;
      return width > 0 ? Math.round(Math.max(smallest, Math.min(largest, width))) : largest;
    };

    function drawMain() {
      drawAxes(axesView, stepScene(data, step, step === 0 ? 0 : part, extras()), view,
               shownSize(axesView, 460, 300));
      axesView.dataset.step = String(step);
      slider.value = String(step);
      previous.disabled = step === 0;
      next.disabled = step === 3;
      caption.textContent = captionOf(step);
    }

    function drawStrip() {
      stepsView.querySelectorAll('svg').forEach((svg, s) => {
        drawAxes(svg, stepScene(data, s, s === 0 ? 0 : SAMPLES, extras()), view,
                 shownSize(svg, 260, 200), { zoom: 0.35, font: 15 });
      });
    }

    function drawMohrOf(d) {
      const mohrView = find('mohr-view');
      const width = shownSize(mohrView, 560, 320);
      drawMohr(mohrView, d, width, Math.round(Math.max(260, (width * 330) / 560)));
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


    // Dragging a view turns every view.
    function draggable(svg) {
      let from = null;
      listen(svg, 'pointerdown', (event) => {
        from = { x: event.clientX, y: event.clientY, az: view.az, el: view.el };
        svg.setPointerCapture(event.pointerId);
      });
      listen(svg, 'pointermove', (event) => {
        if (!from || !data) return;
        view.az = from.az - (event.clientX - from.x) * 0.5;
        view.el = Math.max(-89, Math.min(89, from.el + (event.clientY - from.y) * 0.5));
        drawAll();
      });
      const end = () => { from = null; };
      listen(svg, 'pointerup', end);
      listen(svg, 'pointercancel', end);
    }
    // The arrow keys turn the view too, 10 degrees a press.
    function turnByKey(event) {
      const turns = { ArrowLeft: [10, 0], ArrowRight: [-10, 0], ArrowUp: [0, -10], ArrowDown: [0, 10] };
      const turn = turns[event.key];
      if (!turn || !data) return;
      event.preventDefault();
      view.az += turn[0];
      view.el = Math.max(-89, Math.min(89, view.el + turn[1]));
      drawAll();
    }

    function fillTables() {
      const t = data.text;
      const dcmTable = find('dcm-table');
      dcmTable.replaceChildren(table(t.dcm.map((row, i) => [axisName(i, 3)].concat(row)),
                                     ['eje', 'x', 'y', 'z']));
      const force = find('force');
      const principal = find('principal');
      const mohr = find('mohr');
      force.hidden = data.kind !== 'force';
      principal.hidden = data.kind === 'force';
      mohr.hidden = data.kind === 'force';
      showPrincipal.parentElement.hidden = data.kind === 'force';
      if (data.kind === 'force') {
        find('force-table').replaceChildren(table([
          ['F' + 'x', t.force.old[0], t.force.new[0]],
          ['F' + 'y', t.force.old[1], t.force.new[1]],
          ['F' + 'z', t.force.old[2], t.force.new[2]],
        ], ['componente', 'en x-y-z (Fx, Fy, Fz)', "en x'''-y'''-z''' (Fx''', Fy''', Fz''')"]));
        find('force-magnitude').textContent =
            `Magnitud |F| = ${t.force.magnitude.trim()} (la del informe, de las componentes en x'''-y'''-z''').`;
        return;
      }
      const strain = data.kind === 'strain';
      const q = data.principal;
      const p = t.principal;
      const sym = strain ? 'ε' : 'σ';
      find('principal-title').textContent =
          strain ? 'Deformaciones y ejes principales' : 'Tensiones y ejes principales';
      find('principal-note').textContent = strain
          ? 'Con las componentes tensoriales del tensor de deformaciones: ε = γ/2 fuera de la diagonal.'
          : '';
      find('principal-table').replaceChildren(table(
          [0, 1, 2].map((k) => [`${sym}${k + 1}`, p.values[k]]), [strain ? 'deformación' : 'tensión', 'valor principal']));
      find('principal-axes-table').replaceChildren(table(
          [0, 1, 2].map((k) => [`n${k + 1}`].concat(p.axes[k])), ['eje', 'x', 'y', 'z']));
      const measures = strain
          ? [['γmáx = ε1 − ε3 (distorsión angular máxima)', p.gammaMax]]
          : [['τmáx = (σ1 − σ3)/2 (tensión cortante máxima)', p.maxShear],
             ['σVM (tensión equivalente de von Mises)', p.vonMises],
             ['σoct (tensión normal octaédrica)', p.octNormal],
             ['τoct (tensión cortante octaédrica)', p.octShear]];
      find('measures-table').replaceChildren(table(measures));
      find('principal-angles').replaceChildren(table(
          ANGLE.map((name, i) => [name, p.angles[i]]), ['ángulo', 'grados']));
      find('quarter-turn').textContent = q.quarterTurn
          ? 'Aquí BETA = ±90: se aplicó esa regla (PSI = 0).' : '';
      const principalEl = find('principal');
      principalEl.dataset.values = JSON.stringify(q.values);
      principalEl.dataset.axes = JSON.stringify(q.axes);
      principalEl.dataset.angles = JSON.stringify(q.angles);
      find('mohr-title').textContent = strain
          ? 'Círculos de Mohr de las deformaciones (ε, γ/2)' : 'Círculos de Mohr (σ, τ)';
      const mohrView = find('mohr-view');
      drawMohrOf(data);
      mohrView.dataset.circles = JSON.stringify(q.circles);
      mohrView.dataset.points = JSON.stringify({ old: q.oldPoints, new: q.newPoints });
      const plane = (name) => `plano normal a ${name}`;
      find('mohr-table').replaceChildren(table(
          [0, 1, 2].map((i) => [plane(AXIS[i])].concat(p.oldPoints[i]))
              .concat([0, 1, 2].map((i) => [plane(AXIS[i] + "'''")].concat(p.newPoints[i]))),
          ['plano', strain ? 'ε (normal)' : 'σ (normal)', strain ? 'γ/2 (cortante)' : 'τ (cortante)']));
    }

    let api = null;
    let apiOf = null;
    const listeners = [];

    const title = find('drawings-title');
    const runButton = find('principal-run');
    const runWhy = find('principal-run-why');
    // The button works between runs; while one goes on, the reason beside it.
    function runnable(yes) {
      runButton.disabled = !yes;
      runWhy.textContent = yes ? '' : 'Disponible al terminar la ejecución en curso: pulse Intro ' +
          'en la consola (en la pausa) o «Ejecutar de nuevo».';
    }

    let fresh = false;   // what is drawn is the current run's

    function draw(next) {
      data = next;
      fresh = true;
      window.viraxialDrawings = data;
      title.textContent = 'Dibujos de esta ejecución';
      section.hidden = false;
      find('drawings-kind').textContent =
          data.kind === 'force' ? 'un vector de fuerza'
              : data.kind === 'stress' ? 'un tensor de tensiones' : 'un tensor de deformaciones';
      step = 3;
      part = SAMPLES;
      const strip = stepsView.querySelectorAll('figcaption');
      strip[0].textContent = 'x-y-z: el sistema original';
      for (let s = 1; s <= 3; ++s) {
        strip[s].textContent = `${s}. ${ANGLE[s - 1]} = ${degrees(data.last.angles[s - 1])} ` +
                               `alrededor de ${axisName(ABOUT[s], s - 1)}`;
      }
      fillTables();
      drawAll();
      // The final axes as drawn: the rows x''', y''', z''' in x-y-z.
      axesView.dataset.dcm = JSON.stringify(data.frames[3]);
    }

    // The listeners of the panel's own controls, removed by dispose().
    function listen(target, type, handler) {
      target.addEventListener(type, handler);
      listeners.push([target, type, handler]);
    }
    listen(previous, 'click', () => go(step - 1));
    listen(next, 'click', () => go(step + 1));
    listen(slider, 'input', () => go(Number(slider.value)));
    listen(animate, 'click', play);
    listen(resetView, 'click', () => { Object.assign(view, START_VIEW); if (data) drawAll(); });
    listen(showPrincipal, 'change', () => { if (data) drawAll(); });
    draggable(axesView);
    stepsView.querySelectorAll('svg').forEach(draggable);
    listen(axesView, 'keydown', turnByKey);
    // A new width of the page draws again at the size shown.
    let resizing = null;
    listen(window, 'resize', () => {
      if (resizing !== null || !data) return;
      resizing = requestAnimationFrame(() => {
        resizing = null;
        drawAll();
        if (data.principal) drawMohrOf(data);
      });
    });
    // The angles to the principal axes, saved where the program reads them,
    // and a new run.
    listen(runButton, 'click', () => {
      if (!data || !data.principal || !page) return;
      page.runWithAngles(data.principal.angles.slice(),
          'Se guardaron en Angles.txt los ángulos que llevan x-y-z a los ejes principales. ' +
          'Responda S a «LOS ANGULOS DE GIROS SE LEERAN DESDE UN ARCHIVO?» y a la confirmación; ' +
          'para el mismo tensor, S a «SE DEFINIRA EL TENSOR DESDE UN ARCHIVO?» y a la confirmación.');
    });

    return {
      // The host has told that the current run's report is complete (at its
      // end, before the closing lines and the pause): draws it; true when it
      // drew. A call into the module, made while the run goes on.
      reportComplete(Module) {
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
      runEnded() {
        runnable(true);
        if (fresh) return 'drawn';
        title.textContent = 'Dibujos de la ejecución anterior';
        return data ? 'kept' : 'none';
      },
      // A new run has begun: what is shown is now the run before it.
      runStarted() {
        stop();
        fresh = false;
        title.textContent = 'Dibujos de la ejecución anterior';
        runnable(false);
      },
      // Stops the animation and lets go of the panel's controls.
      dispose() {
        stop();
        for (const [target, type, handler] of listeners.splice(0)) {
          target.removeEventListener(type, handler);
        }
      },
    };
  }

  return { create };
})();
