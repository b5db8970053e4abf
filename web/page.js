// The page: turns the controls' and the canvas's events into the model's
// calls (through the binding, kivotel.js) and shows what the model says: the
// picture on the canvas, the boxes' and fields' texts, the patch's vectors
// and history, and messages as plain text. No rule of the program is here.
import KivotelModule from './kivotel.js';
import { installTouch } from './touch.js';
import { installKeep } from './keep.js';
import { installExports } from './exports.js';
import { installProbe } from './probe.js';
import { installBezierForm, wireNumberField } from './editor.js';

registerServiceWorker();

const module = await KivotelModule();
const page = new module.Page();
const canvas = document.getElementById('picture');
const context = canvas.getContext('2d', { alpha: false });
const field = (id) => document.getElementById(id);
const message = field('message');
const smoothPicture = field('smooth-picture');

// The page's state for whoever watches it (the browser tests and the speed
// benchmark): how many pictures were shown, the last message, and whether
// a smooth picture waits for the picture to rest.
const state = { pictures: 0, message: '', loadToPicture: null, smoothPending: false };
window.kivotel = state;

const ANGLES = ['alfa', 'beta'];         // the model's TAngle
const FIELDS = ['x1', 'x2', 'y1', 'y2']; // the model's TField
const ROLES = ['point', 'tangent along u', 'tangent along v', 'twist'];
const CORNERS = [[0, 0], [1, 0], [0, 1], [1, 1]];
const KEYS = { ArrowLeft: 0, ArrowRight: 1, ArrowUp: 2, ArrowDown: 3, '+': 4, '=': 4, '-': 5,
               Home: 6, Escape: 7 };           // the model's TKey
const BUTTONS = { 0: 0, 1: 1, 2: 2 };          // left, middle, right
// The overlays' checkboxes by id, and the figure's keys they set.
const OVERLAYS = [['twists', 'twists'], ['control-net', 'control_net'], ['labels', 'labels'],
  ['vector-labels', 'vector_labels'], ['axes', 'axes']];

// The picture's room: #view's box, which the page's layout sizes (never
// the picture itself), less the canvas's border, in whole CSS pixels.
const view = field('view');
function room() {
  const box = view.getBoundingClientRect();
  return [Math.max(1, Math.floor(box.width) - 2 * canvas.clientLeft),
          Math.max(1, Math.floor(box.height) - 2 * canvas.clientTop)];
}

// The canvas shown one raster pixel per CSS pixel, or scaled down to the
// room where the picture is larger (a phone's width, with the 500 x 505
// picture): the raster stays the desktop's, pixel for pixel.
function showSize() {
  const [roomWidth, roomHeight] = room();
  const scale = Math.min(1, roomWidth / canvas.width, roomHeight / canvas.height);
  const width = scale === 1 ? canvas.width : Math.floor(canvas.width * scale);
  const height = scale === 1 ? canvas.height : Math.floor(canvas.height * scale);
  if (canvas.style.width !== width + 'px' || canvas.style.height !== height + 'px') {
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
  }
  // Fewer screen pixels than raster pixels: smoothed, so that no line
  // drops out between them.
  canvas.classList.toggle('reduced', scale * window.devicePixelRatio < 1);
}

// A new picture on the canvas: the pixels that changed, or all of them when
// the canvas was made anew or texts were or are to be written over it (the
// model's bytes always hold the whole picture), then its texts. Its size is
// laid out only when it changed (the room's changes come through the
// ResizeObserver), so that a step asks the browser for no layout.
let textsWritten = false;
function showPicture() {
  const width = page.width(), height = page.height();
  let whole = textsWritten;
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
    showSize();
    whole = true;
  }
  const texts = JSON.parse(page.texts());
  whole = whole || texts.length > 0;
  const bytes = new Uint8ClampedArray(module.HEAPU8.buffer, page.pixels(), width * height * 4);
  const [column, row, partWidth, partHeight] = whole ? [0, 0, width, height] : page.shownPart();
  if (partWidth > 0)
    context.putImageData(new ImageData(bytes, width, height), 0, 0, column, row, partWidth, partHeight);
  showTexts(texts);
  textsWritten = texts.length > 0;
  awaitRest();
  state.pictures += 1;
}

// A control's value set only when it differs: a step that changes nothing
// there leaves the page's layout alone.
function setValue(control, value) {
  if (control.value !== value)
    control.value = value;
}

// The labels, the axes' names and a legend's numbers, which the model places
// and the browser sets: a box from 0.78 of the size above the baseline to
// 0.24 below, against its place as across and along say (core/drawing/DrawTarget.h);
// a pixel's centre lies half a unit into the canvas's.
function showTexts(texts) {
  for (const [x, y, across, along, size, colour, text] of texts) {
    context.font = size + 'px "DejaVu Sans", Verdana, sans-serif';
    context.fillStyle = colour;
    context.textAlign = across < 0 ? 'left' : across > 0 ? 'right' : 'center';
    context.textBaseline = 'alphabetic';
    context.fillText(text, x + 0.5, y + 0.5 + 0.78 * size - (along + 1) * 0.5 * 1.02 * size);
  }
}

// With smooth lines, the model's SVG figure of the picture over the canvas,
// once the picture has rested for REST_MS: while it changes step after step
// (a held key, the wheel, a drag, a number typed), each step costs what it
// costs without smooth lines and shows the sharp picture under it.
const REST_MS = 100;
let restTimer = null;
function awaitRest() {
  clearTimeout(restTimer);
  restTimer = null;
  if (!page.smoothShown()) {
    state.smoothPending = false;
    showSmoothPicture();
    return;
  }
  smoothPicture.hidden = true; // an older picture's figure
  state.smoothPending = true;
  restTimer = setTimeout(showSmoothPicture, REST_MS);
}

function showSmoothPicture() {
  restTimer = null;
  state.smoothPending = false;
  const text = page.smoothPicture();
  if (smoothPicture.src)
    URL.revokeObjectURL(smoothPicture.src);
  if (!text) {
    smoothPicture.hidden = true;
    smoothPicture.removeAttribute('src');
    return;
  }
  smoothPicture.width = page.width();
  smoothPicture.height = page.height();
  smoothPicture.src = URL.createObjectURL(new Blob([text], { type: 'image/svg+xml' }));
  smoothPicture.hidden = false;
}

// For the speed benchmark: the smooth picture made at once, as if the
// picture had rested.
state.restNow = () => {
  if (restTimer !== null) {
    clearTimeout(restTimer);
    showSmoothPicture();
  }
};

// A wheel turned or a trackpad swiped more sideways than up or down: no
// zoom and no step, whatever its small vertical part.
function sideways(event) {
  return Math.abs(event.deltaX) >= Math.abs(event.deltaY);
}

function showMessage(text) {
  message.textContent = text; // never as HTML
  state.message = text;
}

function showAngles() {
  ANGLES.forEach((key, index) => setValue(field(key), page.angleText(index)));
}

function showWindow() {
  FIELDS.forEach((key, index) => setValue(field(key), page.fieldText(index)));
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
        wireNumberField(input, {
          current: () => page.value(u, v, roleIndex, axisIndex),
          take: (text) => answer(page.setValue(u, v, roleIndex, axisIndex, text), true),
          step: (text, steps, continuing) =>
            answer(page.stepValue(u, v, roleIndex, axisIndex, text, steps, continuing), true),
        }, sideways);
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
  for (const [id, key] of OVERLAYS)
    field(id).checked = page.overlay(key);
  field('vector-labels').disabled = !page.overlay('labels');
  field('fit').checked = page.fitsWindow();
}

function showPatch() {
  for (const { input, u, v, roleIndex, axisIndex } of vectorFields)
    input.value = page.value(u, v, roleIndex, axisIndex);
  showControlPoints();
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
  if (changes & (module.patchChanged | module.lookChanged)) showProbe();
  showMessage(error);
}

// ---- The panel ----
ANGLES.forEach((key, index) => {
  const box = field(key);
  // The desktop box's key filter, from the model.
  box.addEventListener('beforeinput', (event) => {
    if (event.data && [...event.data].some((c) => !page.acceptsCharacter(index, c.charCodeAt(0))))
      event.preventDefault();
  });
  box.addEventListener('input', () => answer(page.typeAngle(index, box.value)));
  box.addEventListener('keydown', (event) => {
    const steps = { ArrowUp: 1, ArrowDown: -1, PageUp: 1, PageDown: -1 }[event.key];
    if (steps) {
      event.preventDefault();
      answer(page.stepAngle(index, steps));
    }
  });
  box.addEventListener('wheel', (event) => {
    if (document.activeElement !== box || sideways(event)) return;
    event.preventDefault();
    answer(page.stepAngle(index, event.deltaY < 0 ? 1 : -1));
  }, { passive: false });
  box.addEventListener('blur', () => answer(page.leaveAngle(index)));
  box.setAttribute('aria-valuemin', page.angleMin(index));
  box.setAttribute('aria-valuemax', page.angleMax(index));
});

FIELDS.slice(0, 3).forEach((key, index) => {
  const input = field(key);
  input.addEventListener('input', () => page.typeField(index, input.value));
  input.addEventListener('change', () => answer(page.leaveField()));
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
for (const [id, key] of OVERLAYS)
  field(id).addEventListener('change', (event) => answer(page.setOverlay(key, event.target.checked)));

// Fit Picture to Window: the picture takes the room the layout gives it,
// and follows it whenever it changes (the window resized or turned, the
// columns beside it wider or narrower), never wrapping below them.
field('fit').addEventListener('change', (event) => answer(page.setFitToWindow(event.target.checked, ...room())));
new ResizeObserver(() => {
  const [width, height] = room();
  if (page.fitsWindow() && (width !== page.width() || height !== page.height()))
    answer(page.setRoom(width, height));
  else
    showSize();
}).observe(view);

// ---- The patch ----
field('undo').addEventListener('click', () => answer(page.undo()));
field('redo').addEventListener('click', () => answer(page.redo()));
field('standard-patch').addEventListener('click', () => answer(page.standardPatch()));
document.addEventListener('keydown', (event) => {
  const letter = event.key.toLowerCase();
  if (!(event.ctrlKey || event.metaKey) || (letter !== 'z' && letter !== 'y')) return;
  if (event.target instanceof HTMLInputElement && event.target.type === 'text'
      && !event.target.closest('.patch-fields'))
    return; // the text's own undo in the panel's boxes
  event.preventDefault();
  answer(event.shiftKey || letter === 'y' ? page.redo() : page.undo());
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

// ---- By hand, on the canvas ----
function position(event) {
  const box = canvas.getBoundingClientRect();
  // Inside the canvas's 1-pixel border; one raster pixel per CSS pixel
  // unless the picture is shown scaled down.
  return [Math.floor((event.clientX - box.left - canvas.clientLeft) * (canvas.width / canvas.clientWidth)),
          Math.floor((event.clientY - box.top - canvas.clientTop) * (canvas.height / canvas.clientHeight))];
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
  if (sideways(event)) return; // a sideways swipe scrolls; it never zooms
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

// ---- Help: from its button and F1 ----
const help = field('help');
function showHelp() {
  help.dataset.palette = page.paletteName();
  if (!help.open)
    help.showModal();
}
field('help-button').addEventListener('click', showHelp);
field('help-close').addEventListener('click', () => help.close());
document.addEventListener('keydown', (event) => {
  if (event.key !== 'F1' || event.ctrlKey || event.altKey || event.metaKey) return;
  event.preventDefault(); // the page's help, not the browser's
  showHelp();
});

installTouch({ page, canvas, answer });
installExports({ module, page, field, showMessage });
const restoreSettings = installKeep({ page, field });
const showProbe = installProbe({ module, page, field, answer });

// For the browser tests: the handle's name at a raster position.
state.handleAt = (x, y) => page.handleAt(x, y);

// ---- Start-up ----
makeEditor();
const showControlPoints = installBezierForm({ page, field, answer, sideways, corners: CORNERS });
showAngles();
showWindow();
showPatch();
showPatchState();
showLook();
showProbe();

// A link's fragment draws its figure as Start would; without one, Start.
function openLink() {
  const fragment = location.hash.slice(1);
  answer(fragment ? page.openFragment(fragment) : page.start());
}
restoreSettings();
window.addEventListener('hashchange', openLink);
openLink();
state.loadToPicture = performance.now();
document.body.dataset.ready = 'true';

// ---- Offline ----
// The service worker keeps the page's files for use without the network,
// under the build's version and hash. A new build found on a visit with the
// network (the page asks for sw.js afresh at each) takes over at once: the page reloads into it unless it was already
// used, when it says so instead and nothing is lost.
function registerServiceWorker() {
  if (!('serviceWorker' in navigator) || location.protocol === 'file:') return;
  const controlled = navigator.serviceWorker.controller !== null;
  let used = false;
  for (const kind of ['pointerdown', 'keydown', 'input'])
    window.addEventListener(kind, () => { used = true; }, { capture: true, once: true });
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (!controlled) return; // the first visit: the files cached are the ones shown
    if (!used) {
      location.reload();
      return;
    }
    const message = document.getElementById('message');
    message.textContent = 'A new version of the page is ready: reload the page to use it.';
  });
  // A later visit asks the server for sw.js itself: WebKit does not always
  // look for a new worker when a page its worker runs is opened (after some
  // visits without the network it keeps the old one), and a new build would
  // not be seen.
  navigator.serviceWorker.register('sw.js')
    .then((registration) => controlled ? registration.update() : undefined)
    .catch(() => {}); // without it, the page works online
}

// For the speed benchmark: the bytes of the module's memory (it grows and
// never shrinks, so a step that keeps memory shows here).
state.memoryBytes = () => module.HEAPU8.buffer.byteLength;
