// The page: turns the controls' and the canvas's events into the model's
// calls (through the binding, kivotel.js) and shows what the model says: the
// picture on the canvas, the boxes' and fields' texts, the patch's vectors
// and history, and messages as plain text. No rule of the program is here.
import KivotelModule from './kivotel.js';

const module = await KivotelModule();
const page = new module.Page();
const canvas = document.getElementById('picture');
const context = canvas.getContext('2d', { alpha: false });
const field = (id) => document.getElementById(id);
const message = field('message');
const smoothPicture = field('smooth-picture');

// The page's state for whoever watches it (the browser tests and the speed
// benchmark): how many pictures were shown and the last message.
const state = { pictures: 0, message: '', loadToPicture: null };
window.kivotel = state;

const ANGLES = ['alfa', 'beta'];         // the model's TAngle
const FIELDS = ['x1', 'x2', 'y1', 'y2']; // the model's TField
const ROLES = ['point', 'tangent along u', 'tangent along v', 'twist'];
const CORNERS = [[0, 0], [1, 0], [0, 1], [1, 1]];
const KEYS = { ArrowLeft: 0, ArrowRight: 1, ArrowUp: 2, ArrowDown: 3, '+': 4, '=': 4, '-': 5,
               Home: 6, Escape: 7 };           // the model's TKey
const BUTTONS = { 0: 0, 1: 1, 2: 2 };          // left, middle, right

function showPicture() {
  const width = page.width(), height = page.height();
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
  }
  const bytes = new Uint8ClampedArray(module.HEAPU8.buffer, page.pixels(), width * height * 4);
  context.putImageData(new ImageData(bytes, width, height), 0, 0);
  showSmoothPicture(width, height);
  state.pictures += 1;
}

// With smooth lines, the model's SVG figure of the picture over the canvas.
function showSmoothPicture(width, height) {
  const text = page.smoothPicture();
  if (smoothPicture.src)
    URL.revokeObjectURL(smoothPicture.src);
  if (!text) {
    smoothPicture.hidden = true;
    smoothPicture.removeAttribute('src');
    return;
  }
  smoothPicture.width = width;
  smoothPicture.height = height;
  smoothPicture.src = URL.createObjectURL(new Blob([text], { type: 'image/svg+xml' }));
  smoothPicture.hidden = false;
}

function showMessage(text) {
  message.textContent = text; // never as HTML
  state.message = text;
}

function showAngles() {
  ANGLES.forEach((key, index) => { field(key).value = page.angleText(index); });
}

function showWindow() {
  FIELDS.forEach((key, index) => { field(key).value = page.fieldText(index); });
}

// The editor's 48 fields, made once.
const vectorFields = [];
function makeEditor() {
  const body = field('vectors').tBodies[0];
  for (const [u, v] of CORNERS) {
    ROLES.forEach((role, roleIndex) => {
      const row = body.insertRow();
      const corner = document.createElement('th');
      corner.scope = 'row';
      corner.textContent = roleIndex === 0 ? `(${u}, ${v})` : '';
      row.appendChild(corner);
      row.insertCell().textContent = role;
      ['x', 'y', 'z'].forEach((axis, axisIndex) => {
        const input = document.createElement('input');
        input.type = 'text';
        input.inputMode = 'decimal';
        input.id = `v${u}${v}-${roleIndex}-${axis}`;
        input.setAttribute('aria-label', `${role} ${axis} at (${u}, ${v})`);
        const take = () => {
          if (input.value !== page.value(u, v, roleIndex, axisIndex))
            answer(page.setValue(u, v, roleIndex, axisIndex, input.value), true);
        };
        // Up and Down step the number typed, as does the wheel while the
        // field has the focus; a held key's repeats are one step to undo.
        const step = (steps, continuing) =>
          answer(page.stepValue(u, v, roleIndex, axisIndex, input.value, steps, continuing), true);
        input.addEventListener('change', take);
        input.addEventListener('keydown', (event) => {
          if (event.key === 'Enter') {
            take();
          } else if (event.key === 'ArrowUp' || event.key === 'ArrowDown') {
            event.preventDefault();
            step(event.key === 'ArrowUp' ? 1 : -1, event.repeat);
          }
        });
        input.addEventListener('wheel', (event) => {
          if (document.activeElement !== input || event.deltaY === 0)
            return;
          event.preventDefault();
          step(event.deltaY < 0 ? 1 : -1, false);
        }, { passive: false });
        row.insertCell().appendChild(input);
        vectorFields.push({ input, u, v, roleIndex, axisIndex });
      });
    });
  }
}

function showLook() {
  field('hidden-lines').value = page.hiddenLines();
  field('surface').value = page.surface();
  field('smooth').checked = page.smooth();
  field('fit').checked = page.fitsWindow();
}

function showPatch() {
  for (const { input, u, v, roleIndex, axisIndex } of vectorFields)
    input.value = page.value(u, v, roleIndex, axisIndex);
}

function showPatchState() {
  field('patch-name').textContent = page.patchName() + (page.modified() ? ' *' : '');
  field('undo').disabled = !page.canUndo();
  field('redo').disabled = !page.canRedo();
  field('undo').title = page.undoText() ? 'Undo ' + page.undoText() : '';
  field('redo').title = page.redoText() ? 'Redo ' + page.redoText() : '';
}

// Shows what the model changed, and its message (empty: none). A field's
// value put back when its text was refused.
function answer(error, putBack = false) {
  const changes = page.takeChanges();
  if (changes & module.pictureChanged) showPicture();
  if (changes & module.anglesChanged) showAngles();
  if (changes & module.windowChanged) showWindow();
  if ((changes & module.patchChanged) || (error && putBack)) showPatch();
  if (changes & module.patchStateChanged) showPatchState();
  if (changes & module.paletteChanged) field('palette').value = page.paletteName();
  if (changes & module.lookChanged) showLook();
  showMessage(error);
}

// ---- The panel ----
ANGLES.forEach((key, index) => {
  const box = field(key);
  // The desktop box's key filter, from the model.
  box.addEventListener('beforeinput', (event) => {
    if (event.data && [...event.data].some((c) => !page.acceptsCharacter(c.charCodeAt(0))))
      event.preventDefault();
  });
  box.addEventListener('input', () => {
    page.typeAngle(index, box.value);
    answer(page.changeView());
  });
  box.addEventListener('keydown', (event) => {
    const steps = { ArrowUp: 1, ArrowDown: -1, PageUp: 1, PageDown: -1 }[event.key];
    if (steps) {
      event.preventDefault();
      answer(page.stepAngle(index, steps));
    }
  });
  box.addEventListener('wheel', (event) => {
    if (document.activeElement !== box) return;
    event.preventDefault();
    answer(page.stepAngle(index, event.deltaY < 0 ? 1 : -1));
  }, { passive: false });
  box.addEventListener('blur', () => answer(page.leaveAngle(index)));
  box.setAttribute('aria-valuemin', page.angleMin());
  box.setAttribute('aria-valuemax', page.angleMax());
});

FIELDS.slice(0, 3).forEach((key, index) => {
  const input = field(key);
  input.addEventListener('input', () => page.typeField(index, input.value));
  input.addEventListener('change', () => answer(page.setY2()));
});

field('panel').addEventListener('submit', (event) => {
  event.preventDefault();
  FIELDS.slice(0, 3).forEach((key, index) => page.typeField(index, field(key).value));
  answer(page.start());
});

field('copy-link').addEventListener('click', async () => {
  const link = page.link(location.href.split('#')[0]);
  if (!link) {
    showMessage(page.error());
    return;
  }
  field('link').value = link;
  showMessage('');
  try {
    await navigator.clipboard.writeText(link);
  } catch {
    field('link').select(); // without the clipboard, the link stays in its field to copy
  }
});

field('palette').addEventListener('change', (event) => answer(page.usePalette(event.target.value)));
field('hidden-lines').addEventListener('change', (event) => answer(page.setHiddenLines(event.target.value)));
field('surface').addEventListener('change', (event) => answer(page.setSurface(event.target.value)));
field('smooth').addEventListener('change', (event) => answer(page.setSmooth(event.target.checked)));

// The room the browser window leaves the canvas, right of it and below it
// (the page scrolled to its top), in CSS pixels.
function room() {
  const box = canvas.getBoundingClientRect();
  const margin = 16;
  return [Math.max(1, Math.floor(window.innerWidth - (box.left + window.scrollX) - 2 * canvas.clientLeft - margin)),
          Math.max(1, Math.floor(window.innerHeight - (box.top + window.scrollY) - 2 * canvas.clientTop - margin))];
}
field('fit').addEventListener('change', (event) => answer(page.setFitToWindow(event.target.checked, ...room())));
window.addEventListener('resize', () => { if (page.fitsWindow()) answer(page.setRoom(...room())); });

// ---- The patch ----
field('undo').addEventListener('click', () => answer(page.undo()));
field('redo').addEventListener('click', () => answer(page.redo()));
field('standard-patch').addEventListener('click', () => answer(page.standardPatch()));
document.addEventListener('keydown', (event) => {
  if (!(event.ctrlKey || event.metaKey) || event.key.toLowerCase() !== 'z') return;
  if (event.target instanceof HTMLInputElement && event.target.type === 'text'
      && !vectorFields.some((f) => f.input === event.target))
    return; // the text's own undo in the panel's boxes
  event.preventDefault();
  answer(event.shiftKey ? page.redo() : page.undo());
});

field('open-file').addEventListener('change', async (event) => {
  const file = event.target.files[0];
  event.target.value = '';
  if (!file) return;
  if (file.size > module.figureFileLimit) {
    answer(page.openPatch(file.name, ' '.repeat(module.patchFileLimit + 1))); // refused for its size
    return;
  }
  const bytes = new Uint8Array(await file.arrayBuffer());
  const address = module._malloc(Math.max(bytes.length, 1));
  if (!address) { // no room for the bytes: the model says so
    answer(page.openFile(file.name, 0, bytes.length));
    return;
  }
  module.HEAPU8.set(bytes, address);
  let error;
  try {
    error = page.openFile(file.name, address, bytes.length);
  } finally {
    module._free(address);
  }
  if (!error && page.inflateSize() > 0) {
    // A desktop PNG's description is zlib-compressed: the browser inflates
    // it, within the description's size limit, and the model reads it.
    const start = page.inflateAddress();
    const packed = module.HEAPU8.slice(start, start + page.inflateSize());
    let text = '', failed = false;
    try {
      const stream = new Blob([packed]).stream().pipeThrough(new DecompressionStream('deflate'));
      const reader = stream.getReader();
      const parts = [];
      let size = 0;
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        size += value.length;
        if (size > module.figureTextLimit + 1) { reader.cancel(); break; }
        parts.push(value);
      }
      if (size > module.figureTextLimit) {
        text = ' '.repeat(module.figureTextLimit + 1); // refused for its size
      } else {
        const all = new Uint8Array(size);
        let at = 0;
        for (const part of parts) { all.set(part, at); at += part.length; }
        text = new TextDecoder('utf-8', { fatal: true }).decode(all);
      }
    } catch {
      failed = true;
    }
    error = page.openFigureText(file.name, text, failed);
  }
  answer(error);
});

function download(name, type, bytes) {
  const anchor = document.createElement('a');
  anchor.href = URL.createObjectURL(new Blob([bytes], { type }));
  anchor.download = name;
  anchor.click();
  setTimeout(() => URL.revokeObjectURL(anchor.href), 1000);
}

// The bytes of the figure the page exported last.
function exportedBytes() {
  const address = page.exportAddress();
  return module.HEAPU8.slice(address, address + page.exportSize());
}

function exportFigure(name, type, write) {
  const error = write();
  if (error) {
    showMessage(error);
    return;
  }
  download(name, type, exportedBytes());
  showMessage('');
}
field('export-png').addEventListener('click', () => exportFigure('kivotel.png', 'image/png', () => page.exportPng()));
field('export-svg').addEventListener('click', () => exportFigure('kivotel.svg', 'image/svg+xml', () => page.exportSvg()));
field('export-pdf').addEventListener('click', () => exportFigure('kivotel.pdf', 'application/pdf', () => page.exportPdf()));

// Copy Picture (and Ctrl+C where no text is selected): the picture as
// Export PNG writes it, onto the clipboard.
async function copyPicture() {
  const error = page.exportPng();
  if (error) {
    showMessage(error);
    return;
  }
  const png = new Blob([exportedBytes()], { type: 'image/png' });
  try {
    await navigator.clipboard.write([new ClipboardItem({ 'image/png': png })]);
    showMessage('');
  } catch {
    showMessage('The browser did not let the picture be copied; Export PNG saves it as a file.');
  }
}
field('copy-picture').addEventListener('click', copyPicture);
document.addEventListener('keydown', (event) => {
  if (!(event.ctrlKey || event.metaKey) || event.shiftKey || event.altKey || event.key.toLowerCase() !== 'c') return;
  if (event.target instanceof HTMLInputElement || event.target instanceof HTMLTextAreaElement
      || String(window.getSelection())) return; // text to copy
  event.preventDefault();
  copyPicture();
});

field('save-patch').addEventListener('click', () => {
  const text = page.patchFileText();
  if (!text) {
    showMessage(page.error());
    return;
  }
  const name = page.patchName();
  download(name.endsWith('.json') ? name : 'patch.json', 'application/json', text);
});

// ---- By hand, on the canvas ----
function position(event) {
  const box = canvas.getBoundingClientRect();
  // One raster pixel per CSS pixel, inside the canvas's 1-pixel border.
  return [Math.floor(event.clientX - box.left - canvas.clientLeft),
          Math.floor(event.clientY - box.top - canvas.clientTop)];
}

canvas.addEventListener('pointerdown', (event) => {
  const [x, y] = position(event);
  canvas.focus();
  if (page.press(x, y, BUTTONS[event.button] ?? 2, event.shiftKey, event.ctrlKey)) {
    canvas.setPointerCapture(event.pointerId);
    event.preventDefault();
  }
  answer(page.error());
});

let pendingMove = null;
canvas.addEventListener('pointermove', (event) => {
  const [x, y] = position(event);
  if (page.dragging() === 0) {
    const name = page.handleAt(x, y);
    canvas.title = name;
    canvas.classList.toggle('over-handle', name !== '');
    return;
  }
  // Moves are coalesced: the latest is drawn once a frame.
  const first = pendingMove === null;
  pendingMove = [x, y, event.shiftKey, event.ctrlKey];
  if (first)
    requestAnimationFrame(() => {
      const [mx, my, shift, control] = pendingMove;
      pendingMove = null;
      answer(page.move(mx, my, shift, control));
    });
});

function release(event) {
  if (page.dragging() === 0) return;
  const [x, y] = position(event);
  if (pendingMove) {
    const [mx, my, shift, control] = pendingMove;
    pendingMove = null;
    page.move(mx, my, shift, control);
  }
  answer(page.release(x, y));
}
canvas.addEventListener('pointerup', release);
canvas.addEventListener('pointercancel', release);
canvas.addEventListener('auxclick', (event) => event.preventDefault());
canvas.addEventListener('contextmenu', (event) => event.preventDefault());

canvas.addEventListener('wheel', (event) => {
  event.preventDefault();
  const [x, y] = position(event);
  answer(page.wheel(x, y, event.deltaY < 0 ? 1 : -1));
}, { passive: false });

// The keys on the picture; Escape during a drag anywhere.
function key(event) {
  const code = KEYS[event.key];
  if (code === undefined) return;
  if (event.currentTarget === document && (page.dragging() === 0 || code !== 7)) return;
  if (page.key(code, event.shiftKey, event.ctrlKey)) {
    event.preventDefault();
    event.stopPropagation();
  }
  answer(page.error());
}
canvas.addEventListener('keydown', key);
document.addEventListener('keydown', key);

// For the browser tests: the handle's name at a raster position.
state.handleAt = (x, y) => page.handleAt(x, y);

// ---- Start-up ----
makeEditor();
showAngles();
showWindow();
showPatch();
showPatchState();
showLook();

// A link's fragment draws its figure as Start would; without one, Start.
function openLink() {
  const fragment = location.hash.slice(1);
  answer(fragment ? page.openFragment(fragment) : page.start());
}
window.addEventListener('hashchange', openLink);
openLink();
state.loadToPicture = performance.now();
document.body.dataset.ready = 'true';

// For the speed benchmark: the mean milliseconds of a full redraw in the
// module alone, and with the picture put on the canvas.
state.timeRedraw = (count) => {
  const core = page.redrawMilliseconds(count);
  const begin = performance.now();
  for (let i = 0; i < count; ++i) {
    page.redrawMilliseconds(1);
    page.takeChanges();
    showPicture();
  }
  return { core, shown: (performance.now() - begin) / count };
};

// For the speed benchmark: the bytes of the module's memory (it grows and
// never shrinks, so a step that keeps memory shows here).
state.memoryBytes = () => module.HEAPU8.buffer.byteLength;
