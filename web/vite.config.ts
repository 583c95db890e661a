import { defineConfig, type Plugin } from 'vitest/config';
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { writeSpellingList } from './tools/spelling-list';
import { adverbModelPlugin } from './tools/adverb-model';
import { adverbProgramPlugin } from './tools/adverb-program';

const here = import.meta.dirname;
const compromise = resolve(here, '../node_modules/compromise');

// The page's spelling list (web/src/checks/spelling-list.ts), expanded from
// the Hunspell en_US files once here.
function spellingList(): Plugin {
  return {
    name: 'mossquill-spelling-list',
    apply: 'build',
    generateBundle() {
      const dictionary = resolve(here, '../node_modules/dictionary-en');
      const source = writeSpellingList(readFileSync(resolve(dictionary, 'index.aff'), 'utf8'),
        readFileSync(resolve(dictionary, 'index.dic'), 'utf8'));
      this.emitFile({ type: 'asset', fileName: 'dictionaries/en_US.words', source });
    },
  };
}

// The page is built into web/dist; the native build packs that folder into
// the asset table of the executable.
export default defineConfig({
  root: here,
  base: '/',
  // The page's own adverb finder (where there is no program to ask) with the
  // part-of-speech model built here, and the program's finder script.
  // Scripts in ASCII (other characters escaped): the script engine holds a
  // script's whole source for the session, at two bytes a character if one
  // of them is past Latin-1.
  plugins: [spellingList(), adverbModelPlugin(compromise), adverbProgramPlugin(compromise)],
  build: {
    outDir: resolve(here, 'dist'),
    emptyOutDir: true,
    assetsInlineLimit: 0,
    rollupOptions: {
      output: { charset: 'ascii' },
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
