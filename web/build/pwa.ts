// Build steps of the site beyond bundling: the core module beside the page, the app icons as
// PNG, and the service worker's list of files with a version from their contents.

import { createHash } from 'node:crypto';
import { existsSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { deflateSync } from 'node:zlib';
import type { Plugin } from 'vite';

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(data: Buffer): number {
  let c = 0xffffffff;
  for (const b of data) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type: string, data: Buffer): Buffer {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'ascii');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

// The icon of icon.svg drawn on a 64-unit raster: blue ground, white and yellow course cells.
export function iconPng(size: number): Buffer {
  const cells: [number, number, number, number, number][] = [];
  for (const [y, yellowAt] of [
    [12, -1],
    [24, 26],
    [36, 42],
  ] as const)
    for (const x of [10, 26, 42]) cells.push([x, y, 12, 8, x === yellowAt ? 1 : 0]);
  cells.push([10, 48, 44, 4, 0]);
  const colours = [
    [255, 255, 255],
    [255, 210, 74],
  ];
  const raw = Buffer.alloc(size * (size * 4 + 1));
  for (let py = 0; py < size; py++) {
    raw[py * (size * 4 + 1)] = 0;
    for (let px = 0; px < size; px++) {
      const u = (px + 0.5) * (64 / size);
      const v = (py + 0.5) * (64 / size);
      let rgb = [31, 78, 121];
      for (const [x, y, w, h, c] of cells) if (u >= x && u < x + w && v >= y && v < y + h) rgb = colours[c];
      const o = py * (size * 4 + 1) + 1 + px * 4;
      raw[o] = rgb[0];
      raw[o + 1] = rgb[1];
      raw[o + 2] = rgb[2];
      raw[o + 3] = 255;
    }
  }
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(size, 0);
  ihdr.writeUInt32BE(size, 4);
  ihdr[8] = 8;
  ihdr[9] = 6;
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', ihdr),
    chunk('IDAT', deflateSync(raw, { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

// coreDir holds kesta-core.js and kesta-core.wasm of the WebAssembly build, and warm.kst, the
// sample file made by scripts/build-web-site.sh.
export function pwa(coreDir: string, outDir: string): Plugin {
  return {
    name: 'kesta-pwa',
    apply: 'build',
    generateBundle() {
      for (const size of [192, 512])
        this.emitFile({ type: 'asset', fileName: `icon-${size}.png`, source: iconPng(size) });
      for (const file of ['kesta-core.js', 'kesta-core.wasm', 'warm.kst']) {
        const path = join(coreDir, file);
        if (existsSync(path)) this.emitFile({ type: 'asset', fileName: `core/${file}`, source: readFileSync(path) });
        else this.warn(`${path} fehlt: "make web" baut den Programmkern.`);
      }
    },
    // The service worker's list is made from what was written, public files included.
    closeBundle() {
      const swPath = join(outDir, 'sw.js');
      if (!existsSync(swPath)) return this.error('sw.js fehlt in der Ausgabe.');
      const files = listFiles(outDir).filter((f) => f !== 'sw.js');
      const hash = createHash('sha256');
      for (const f of files) hash.update(f).update(readFileSync(join(outDir, f)));
      const code = readFileSync(swPath, 'utf8')
        .replace('__KESTA_FILES__', JSON.stringify(['./', ...files]))
        .replace('__KESTA_VERSION__', hash.digest('hex').slice(0, 16));
      writeFileSync(swPath, code);
    },
  };
}

function listFiles(dir: string, prefix = ''): string[] {
  return readdirSync(join(dir, prefix), { withFileTypes: true })
    .flatMap((e) => (e.isDirectory() ? listFiles(dir, join(prefix, e.name)) : [join(prefix, e.name)]))
    .sort();
}
