/*
 * The program's adverb finder (src/checks/adverb-program.ts) built as one
 * plain script among the page's files (FINDER_SCRIPT): the program evaluates
 * it in a script engine of its own, which loads no modules, so the library
 * and the written model module (./adverb-model.ts) are bundled into it. The
 * script is built with the page's own build, in the same build step, so the
 * program never packs a finder older than the page.
 *
 * Exported API
 *   adverbProgramPlugin(packageDir)   a Vite plugin adding that script to the page's build
 */
import { resolve } from 'node:path';
import { build, type Plugin, type Rolldown } from 'vite';
import { FINDER_SCRIPT } from '../src/checks/adverb-model-data';
import { adverbModelPlugin } from './adverb-model';

const entry = resolve(import.meta.dirname, '../src/checks/adverb-program.ts');

async function finderScript(packageDir: string): Promise<string> {
  const result = (await build({
    configFile: false,
    logLevel: 'silent',
    plugins: [adverbModelPlugin(packageDir)],
    build: {
      write: false,
      emptyOutDir: false,
      // Scripts in ASCII: the engine holds the source for the session, at
      // two bytes a character if one of them is past Latin-1.
      lib: { entry, formats: ['iife'], name: 'mossquillAdverbProgram', fileName: () => 'finder.js' },
      rollupOptions: { output: { charset: 'ascii' } },
    },
  })) as Rolldown.RolldownOutput | Rolldown.RolldownOutput[];
  const chunks = (Array.isArray(result) ? result : [result]).flatMap((r) => r.output).filter((file) => file.type === 'chunk');
  if (chunks.length !== 1) throw new Error(`the program's adverb finder built as ${chunks.length} scripts, not one`);
  return chunks[0].code;
}

export function adverbProgramPlugin(packageDir: string): Plugin {
  return {
    name: 'mossquill-adverb-program',
    apply: 'build',
    async generateBundle() {
      if (this.meta.watchMode) return;
      this.emitFile({ type: 'asset', fileName: FINDER_SCRIPT.slice(1), source: await finderScript(packageDir) });
    },
  };
}
