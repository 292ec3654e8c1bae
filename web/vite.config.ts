import { resolve } from 'node:path';
import { defineConfig } from 'vite';
import { pwa } from './build/pwa.ts';

// The site is static files in build-web/site/ (KESTA_SITE_DIR); the core module comes from
// the WebAssembly build in build-web/ (KESTA_CORE_DIR).
const root = resolve(import.meta.dirname, '..');
const outDir = process.env.KESTA_SITE_DIR ?? resolve(root, 'build-web/site');
const coreDir = process.env.KESTA_CORE_DIR ?? resolve(root, 'build-web');

export default defineConfig({
  root: import.meta.dirname,
  base: './',
  publicDir: 'public',
  build: {
    outDir,
    emptyOutDir: true,
    target: 'es2022',
    sourcemap: false,
    rollupOptions: {
      input: { index: resolve(import.meta.dirname, 'index.html'), sw: resolve(import.meta.dirname, 'src/sw.ts') },
      output: {
        entryFileNames: (c) => (c.name === 'sw' ? 'sw.js' : 'assets/[name]-[hash].js'),
      },
    },
  },
  worker: { format: 'iife' },
  plugins: [pwa(coreDir, outDir)],
});
