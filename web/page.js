// The page: turns the controls' events into the binding's calls and shows
// what it answers, the picture on the canvas and messages as plain text.
import KivotelModule from './kivotel.js';

const module = await KivotelModule();
const page = new module.Page();
const canvas = document.getElementById('picture');
const context = canvas.getContext('2d', { alpha: false });
const field = (id) => document.getElementById(id);
const message = field('message');

// The page's state for whoever watches it (the browser tests): how many
// pictures were shown and the last message.
const state = { pictures: 0, message: '', loadToPicture: null };
window.kivotel = state;

// For the speed benchmark: the mean milliseconds of a full redraw in the
// module alone, and with the picture put on the canvas.
state.timeRedraw = (count) => {
  const core = page.redrawMilliseconds(count);
  const begin = performance.now();
  for (let i = 0; i < count; ++i) {
    page.redrawMilliseconds(1);
    showPicture();
  }
  return { core, shown: (performance.now() - begin) / count };
};

function showPicture() {
  const width = page.width(), height = page.height();
  const bytes = new Uint8ClampedArray(module.HEAPU8.buffer, page.pixels(), width * height * 4);
  context.putImageData(new ImageData(new Uint8ClampedArray(bytes), width, height), 0, 0);
  state.pictures += 1;
}

function showMessage(text) {
  message.textContent = text; // never as HTML
  state.message = text;
}

function showFields() {
  for (const key of ['alfa', 'beta', 'x1', 'x2', 'y1'])
    field(key).value = page.viewText(key);
  field('y2').value = page.topText();
}

function answer(error) {
  showPicture();
  showMessage(error);
  if (!error)
    showFields();
}

function start() {
  answer(page.start(field('alfa').value, field('beta').value, field('x1').value, field('x2').value,
                    field('y1').value));
}

// A link's fragment draws its figure as Start would.
function openLink() {
  const fragment = location.hash.slice(1);
  if (fragment)
    answer(page.openFragment(fragment));
  else
    start();
}

field('panel').addEventListener('submit', (event) => {
  event.preventDefault();
  start();
});

field('copy-link').addEventListener('click', async () => {
  const base = location.href.split('#')[0];
  const link = page.link(base);
  if (!link) {
    showMessage(page.error());
    return;
  }
  field('link').value = link;
  try {
    await navigator.clipboard.writeText(link);
    showMessage('');
  } catch {
    // Without the clipboard the link stays in its field, selected to copy.
    field('link').select();
  }
});

window.addEventListener('hashchange', openLink);

openLink();
state.loadToPicture = performance.now();
document.body.dataset.ready = 'true';
