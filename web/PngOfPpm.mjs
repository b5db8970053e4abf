// Writes each binary PPM (P6, 8 bits) given as a PNG: 8-bit RGB, every row
// of filter type 0, compressed with node's zlib. Run at build time for the
// page's icons:  node PngOfPpm.mjs IN.ppm OUT.png [IN.ppm OUT.png ...]
import { readFileSync, writeFileSync } from 'node:fs';
import { deflateSync } from 'node:zlib';

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(kind, body) {
  const out = Buffer.alloc(12 + body.length);
  out.writeUInt32BE(body.length, 0);
  out.write(kind, 4, 'latin1');
  body.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + body.length)), 8 + body.length);
  return out;
}

function readPpm(data) {
  const fields = [];
  let at = 0;
  while (fields.length < 4) {
    while (/\s/.test(String.fromCharCode(data[at]))) ++at;
    const start = at;
    while (!/\s/.test(String.fromCharCode(data[at]))) ++at;
    fields.push(data.toString('latin1', start, at));
  }
  if (fields[0] !== 'P6' || fields[3] !== '255') throw new Error('not an 8-bit binary PPM');
  const width = Number(fields[1]), height = Number(fields[2]);
  return { width, height, rgb: data.subarray(at + 1, at + 1 + width * height * 3) };
}

function png({ width, height, rgb }) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8); // 8 bits, RGB, deflate, filter set 0, no interlace
  const rows = Buffer.alloc((3 * width + 1) * height);
  for (let y = 0; y < height; ++y)
    rgb.copy(rows, y * (3 * width + 1) + 1, y * 3 * width, (y + 1) * 3 * width);
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
                        chunk('IHDR', header), chunk('IDAT', deflateSync(rows, { level: 9 })),
                        chunk('IEND', Buffer.alloc(0))]);
}

const names = process.argv.slice(2);
if (names.length === 0 || names.length % 2 !== 0) {
  console.error('usage: node PngOfPpm.mjs IN.ppm OUT.png [IN.ppm OUT.png ...]');
  process.exit(2);
}
for (let i = 0; i < names.length; i += 2)
  writeFileSync(names[i + 1], png(readPpm(readFileSync(names[i]))));
