// The files the page hands out: Save Patch, Export PNG, SVG and PDF, and Copy
// Picture (Ctrl+C where no text is selected), named after the patch
// ("folded.json", "folded.png"). The model writes each file; its PNG and PDF
// streams are deflated by the browser's CompressionStream, which the figure
// formats take as their deflating step (the model's two-step export). With
// smooth lines the PNG holds the anti-aliased picture the page shows.
export function installExports({ module, page, field, showMessage }) {
  function download(name, type, bytes) {
    const anchor = document.createElement('a');
    anchor.href = URL.createObjectURL(new Blob([bytes], { type }));
    anchor.download = name;
    anchor.click();
    setTimeout(() => URL.revokeObjectURL(anchor.href), 1000);
  }

  const heapBytes = (address, size) => module.HEAPU8.slice(address, address + size);

  async function deflate(bytes) {
    const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate'));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }

  // The second step of an export: the streams the model asked for deflated
  // and handed back. Without CompressionStream, or without memory for a
  // stream, the file written first (whole, not deflated) stays.
  async function deflateExport() {
    if (typeof CompressionStream === 'undefined') return '';
    const count = page.deflateCount();
    for (let index = 0; index < count; ++index) {
      const packed = await deflate(heapBytes(page.deflateAddress(index), page.deflateSize(index)));
      const address = module._malloc(Math.max(packed.length, 1));
      if (!address) return '';
      module.HEAPU8.set(packed, address);
      page.takeDeflated(index, address, packed.length);
      module._free(address);
    }
    return page.finishExport();
  }

  // The picture the page shows with smooth lines: the model's SVG figure
  // drawn by the browser, as over the canvas, into RGBA bytes.
  async function smoothPixels() {
    const text = page.smoothPicture();
    if (!text) return null;
    const width = page.width(), height = page.height();
    const image = new Image(width, height);
    const address = URL.createObjectURL(new Blob([text], { type: 'image/svg+xml' }));
    try {
      image.src = address;
      await image.decode();
    } finally {
      URL.revokeObjectURL(address);
    }
    const drawn = document.createElement('canvas');
    drawn.width = width;
    drawn.height = height;
    const context = drawn.getContext('2d');
    context.fillStyle = '#ffffff';
    context.fillRect(0, 0, width, height);
    context.drawImage(image, 0, 0, width, height);
    return { width, height, rgba: context.getImageData(0, 0, width, height).data };
  }

  // The PNG of what the page shows: the error, or the file's bytes.
  async function pngOfPicture() {
    const smooth = await smoothPixels();
    let error;
    if (smooth) {
      const address = module._malloc(smooth.rgba.length);
      if (!address) return { error: 'Not enough memory to export the picture.' };
      module.HEAPU8.set(smooth.rgba, address);
      try {
        error = page.exportPngPixels(address, smooth.width, smooth.height);
      } finally {
        module._free(address);
      }
    } else {
      error = page.exportPng();
    }
    return error ? { error } : exported();
  }

  async function exported() {
    const error = await deflateExport();
    if (error) return { error };
    return { bytes: heapBytes(page.exportAddress(), page.exportSize()) };
  }

  // One export at a time: each waits for the one before.
  let queue = Promise.resolve();
  const inTurn = (work) => { queue = queue.then(work, work); return queue; };

  async function fileOf(write) {
    const error = write();
    return error ? { error } : exported();
  }

  function exportFigure(extension, type, write) {
    inTurn(async () => {
      const result = write ? await fileOf(write) : await pngOfPicture();
      if (result.error) {
        showMessage(result.error);
        return;
      }
      download(page.fileName(extension), type, result.bytes);
      showMessage('');
    });
  }
  field('export-png').addEventListener('click', () => exportFigure('png', 'image/png', null));
  field('export-svg').addEventListener('click', () => exportFigure('svg', 'image/svg+xml', () => page.exportSvg()));
  field('export-pdf').addEventListener('click', () => exportFigure('pdf', 'application/pdf', () => page.exportPdf()));

  // Copy Picture: the picture as Export PNG writes it, onto the clipboard
  // (the clipboard is asked at once, the PNG given when it is written).
  async function copyPicture() {
    const png = inTurn(pngOfPicture).then((result) => {
      if (result.error) throw new Error(result.error);
      return new Blob([result.bytes], { type: 'image/png' });
    });
    try {
      await navigator.clipboard.write([new ClipboardItem({ 'image/png': png })]);
      showMessage('');
    } catch {
      const result = await png.then(() => null, (error) => error.message);
      showMessage(result || 'The browser did not let the picture be copied; Export PNG saves it as a file.');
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
    download(page.fileName('json'), 'application/json', text);
  });

  // For the browser tests: the PNG the page would export, as bytes.
  window.kivotel.exportedPng = async () => {
    const result = await inTurn(pngOfPicture);
    if (result.error) return { error: result.error };
    let text = '';
    for (let i = 0; i < result.bytes.length; i += 32768)
      text += String.fromCharCode.apply(null, result.bytes.subarray(i, i + 32768));
    return { base64: btoa(text) };
  };
}
