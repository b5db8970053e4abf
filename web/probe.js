// The probe section: the probe's place and whether the picture shows it,
// and its numbers there as the desktop's probe panel shows them, in the
// model's words (model/ProbeTexts.h): P(u, v), Pu, Pv, the unit normal and
// the curvatures; the blend of the sixteen vectors that makes P, a table
// row a term (its weight, a product of cubic Hermite functions of u and of
// v, beside the vector it multiplies and their product); a plot of the four
// Hermite functions with u and v marked, its curves the model's
// (core/geometry/HermitePlot.h); and the same numbers as kivotel-render
// --report prints them. Every text goes in as text, never as HTML.
const SVG = 'http://www.w3.org/2000/svg';
// The plot's box and margins, in its own units, as the desktop draws it.
const PLOT = { width: 240, height: 140, left: 8, top: 8, right: 8, bottom: 22 };
// The four functions, in the order the model gives their values: the
// value at 0 and at 1, the derivative at 0 and at 1.
const FUNCTIONS = [
  { name: 'point at 0: 2t³ − 3t² + 1', colour: 'rgb(0, 0, 200)' },
  { name: 'point at 1: −2t³ + 3t²', colour: 'rgb(0, 150, 150)' },
  { name: 'tangent at 0: t³ − 2t² + t', colour: 'rgb(0, 150, 0)' },
  { name: 'tangent at 1: t³ − t²', colour: 'rgb(150, 0, 0)' },
];
const PLOT_STEPS = 100;

function element(name, attributes = {}, namespace = null) {
  const made = namespace ? document.createElementNS(namespace, name) : document.createElement(name);
  for (const [key, value] of Object.entries(attributes))
    made.setAttribute(key, String(value));
  return made;
}

// A place (t, y) in the plot, in its units.
function plotted(module, t, y) {
  const width = PLOT.width - PLOT.left - PLOT.right, height = PLOT.height - PLOT.top - PLOT.bottom;
  const low = module.hermitePlotLow, high = module.hermitePlotHigh;
  return [PLOT.left + t * width, PLOT.top + height - (y - low) / (high - low) * height];
}

// The plot, made once: a frame, the line y = 0, the four curves and a mark
// for u and one for v, which show() moves.
function makePlot(module, svg) {
  svg.setAttribute('viewBox', `0 0 ${PLOT.width} ${PLOT.height}`);
  const [left, top] = plotted(module, 0, module.hermitePlotHigh);
  const [right, bottom] = plotted(module, 1, module.hermitePlotLow);
  svg.appendChild(element('rect', { x: left, y: top, width: right - left, height: bottom - top,
                                    fill: 'none', stroke: 'lightgray' }, SVG));
  const [zeroLeft, zero] = plotted(module, 0, 0);
  svg.appendChild(element('line', { x1: zeroLeft, y1: zero, x2: right, y2: zero, stroke: 'lightgray' }, SVG));
  const points = module.Page.hermitePlot(PLOT_STEPS);
  FUNCTIONS.forEach(({ colour }, index) => {
    const line = points.map((point) => plotted(module, point[0], point[index + 1]).join(',')).join(' ');
    svg.appendChild(element('polyline', { points: line, fill: 'none', stroke: colour, 'stroke-width': 2,
                                          class: 'hermite-curve' }, SVG));
  });
  const marks = {};
  for (const name of ['u', 'v']) {
    const mark = element('g', { class: 'parameter-mark', 'data-parameter': name }, SVG);
    mark.appendChild(element('line', { y1: top, y2: bottom, stroke: 'black', 'stroke-dasharray': '4 3' }, SVG));
    const label = element('text', { y: bottom + 14, 'text-anchor': 'middle', 'font-size': 12 }, SVG);
    label.textContent = name;
    mark.appendChild(label);
    svg.appendChild(mark);
    marks[name] = mark;
  }
  return marks;
}

export function installProbe({ module, page, field, answer }) {
  const values = field('probe-values').tBodies[0];
  const blend = field('blend');
  const headings = blend.tHead.insertRow();
  for (const heading of module.Page.blendHeadings()) {
    const cell = element('th', { scope: 'col' });
    cell.textContent = heading;
    headings.appendChild(cell);
  }
  const blendCells = [];
  for (let row = 0; row < 16; ++row) {
    const line = blend.tBodies[0].insertRow();
    const cells = [];
    for (let column = 0; column < 5; ++column)
      cells.push(line.insertCell());
    blendCells.push(cells);
  }
  const valueCells = [];
  const marks = makePlot(module, field('hermite-plot'));
  const legend = field('hermite-legend');
  for (const { name, colour } of FUNCTIONS) {
    const item = element('li');
    const swatch = element('span', { class: 'legend-swatch', 'aria-hidden': 'true' });
    swatch.style.background = colour;
    item.append(swatch, name);
    legend.appendChild(item);
  }

  function showPlace(u, v) {
    for (const [name, t] of [['u', u], ['v', v]]) {
      const [x] = plotted(module, t, 0);
      const mark = marks[name];
      mark.setAttribute('data-at', String(t));
      for (const line of mark.getElementsByTagName('line')) {
        line.setAttribute('x1', String(x));
        line.setAttribute('x2', String(x));
      }
      mark.getElementsByTagName('text')[0].setAttribute('x', String(x));
    }
  }

  // The place, the numbers there and the plot's marks, from the model.
  function show() {
    const u = page.probeU(), v = page.probeV();
    field('probe-shown').checked = page.probeShown();
    for (const [id, value] of [['probe-u', u], ['probe-v', v]])
      if (document.activeElement !== field(id))
        field(id).value = String(value);
    showPlace(u, v);
    const texts = page.probeTexts();
    field('probe-error').textContent = texts.error || '';
    const rows = texts.values || [];
    while (valueCells.length < rows.length) {
      const line = values.insertRow();
      const name = element('th', { scope: 'row' });
      line.appendChild(name);
      valueCells.push([name, line.insertCell()]);
    }
    valueCells.forEach(([name, text], index) => {
      name.textContent = rows[index] ? rows[index][0] : '';
      text.textContent = rows[index] ? rows[index][1] : '';
    });
    blendCells.forEach((cells, row) => cells.forEach((cell, column) => {
      cell.textContent = texts.blend ? texts.blend[row][column] : '';
    }));
    field('probe-numbers').textContent = page.probeReport();
  }

  field('probe-shown').addEventListener('change', (event) => { answer(page.setProbe(event.target.checked)); show(); });
  for (const id of ['probe-u', 'probe-v'])
    field(id).addEventListener('change', () => {
      answer(page.setProbeAt(Number(field('probe-u').value), Number(field('probe-v').value)));
      show();
    });
  return show;
}
