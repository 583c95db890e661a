import { defineConfig } from 'vitest/config';
import { resolve } from 'node:path';

const here = import.meta.dirname;

// The page is built into web/dist; the native build packs that folder into
// the asset table of the executable.
export default defineConfig({
  root: here,
  base: '/',
  // The spelling checker's module worker (web/src/checks/spelling-worker.ts).
  worker: { format: 'es' },
  build: {
    outDir: resolve(here, 'dist'),
    emptyOutDir: true,
    assetsInlineLimit: 0,
    rollupOptions: {
      input: {
        index: resolve(here, 'index.html'),
        'sounding-board': resolve(here, 'sounding-board.html'),
      },
    },
  },
  test: {
    root: resolve(here, '..'),
    include: ['tests/web/**/*.test.ts'],
    environment: 'jsdom',
  },
});
