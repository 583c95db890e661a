/*
 * The part-of-speech library's tagging model, built once here instead of in
 * the adverb finder. The library unpacks its word list and expands every
 * verb's and adjective's forms when its model module first runs; in a script
 * engine that work leaves tens of megabytes of the engine's memory behind for the
 * session, while the model itself is a few. The unpacked parts are written
 * as a JSON file of the page (MODEL_DATA), which the page fetches and parses
 * before it loads the library (checks/adverb-library.ts), as the program
 * does for its own finder (src/adverbs): held in a script,
 * the engine would keep that text twice for the session, in the script's
 * source and as the string parsed. The module written here takes those parts
 * from where the page put them and the rest (patterns, regular expressions,
 * clues) from the library's own modules, as the original does.
 *
 * Exported API
 *   MODEL_MODULE                   the library's model module, relative to its package
 *   MODEL_DATA, MODEL_GLOBAL       the page's file of the unpacked parts; where the page puts them
 *   UNPACKED_PARTS                 the parts of the model the file carries
 *   writeAdverbModel(model)        the module's source and the file's text for the model the original built
 *   adverbModelPlugin(packageDir)  a Vite plugin putting that module in the original's place
 */
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import type { Plugin } from 'vite';
import { MODEL_DATA, MODEL_GLOBAL } from '../src/checks/adverb-model-data';

export const MODEL_MODULE = 'src/2-two/preTagger/model/index.js';
export { MODEL_DATA, MODEL_GLOBAL } from '../src/checks/adverb-model-data';

type Json = null | boolean | number | string | Json[] | { [key: string]: Json };
type Part = readonly ['one' | 'two', string];

// The parts the original module computes at load; the others are the
// library's static modules, imported unchanged.
export const UNPACKED_PARTS: readonly Part[] = [
  ['one', '_multiCache'],
  ['one', 'lexicon'],
  ['one', 'frozenLex'],
  ['two', 'models'],
  ['two', 'switches'],
  ['two', 'uncountable'],
];

// What the original imports for the parts kept as they are, and under which
// key of `two` each goes (in the original's order of keys).
const KEPT = `import irregularPlurals from './irregulars/plurals.js'
import clues from './clues/index.js'
import suffixPatterns from './patterns/suffixes.js'
import prefixPatterns from './patterns/prefixes.js'
import endsWith from './patterns/endsWith.js'
import neighbours from './patterns/neighbours.js'
import regexNormal from './regex/regex-normal.js'
import regexText from './regex/regex-text.js'
import regexNumbers from './regex/regex-numbers.js'
import orgWords from './orgWords.js'
import placeWords from './placeWords.js'
`;
const TWO_KEYS = ['irregularPlurals', 'models', 'suffixPatterns', 'prefixPatterns', 'endsWith', 'neighbours',
  'regexNormal', 'regexText', 'regexNumbers', 'switches', 'clues', 'uncountable', 'orgWords', 'placeWords'];
const ONE_KEYS = ['_multiCache', 'lexicon', 'frozenLex'];

interface Model {
  one: Record<string, unknown>;
  two: Record<string, unknown>;
}

// The unpacked parts as plain JSON, and the places where the original holds
// one object under two names (each of those is the first place's object).
function plainParts(model: Model): { data: Record<string, Json>; shared: [string[], string[]][] } {
  const seen = new Map<object, string[]>();
  const shared: [string[], string[]][] = [];
  const copy = (value: unknown, path: string[]): Json => {
    if (value === null || typeof value === 'boolean' || typeof value === 'string') return value;
    if (typeof value === 'number') {
      if (!Number.isFinite(value) || Object.is(value, -0)) throw new Error(`${path.join('.')}: ${value} has no JSON form`);
      return value;
    }
    if (typeof value !== 'object') throw new Error(`${path.join('.')}: a ${typeof value} has no JSON form`);
    const first = seen.get(value);
    if (first) {
      shared.push([path, first]);
      return null;
    }
    seen.set(value, path);
    if (Array.isArray(value)) return value.map((item, i) => copy(item, [...path, String(i)]));
    if (Object.getPrototypeOf(value) !== Object.prototype) throw new Error(`${path.join('.')}: not a plain object`);
    const out: { [key: string]: Json } = {};
    for (const [key, item] of Object.entries(value)) {
      if (item === undefined) throw new Error(`${path.join('.')}.${key}: undefined has no JSON form`);
      out[key] = copy(item, [...path, key]);
    }
    return out;
  };
  const data: Record<string, Json> = {};
  for (const [side, key] of UNPACKED_PARTS) data[`${side}.${key}`] = copy(model[side][key], [`${side}.${key}`]);
  return { data, shared };
}

export function writeAdverbModel(model: Model): { source: string; data: string } {
  const keys = (side: 'one' | 'two') => Object.keys(model[side]).join(' ');
  if (keys('one') !== ONE_KEYS.join(' ') || keys('two') !== TWO_KEYS.join(' ')) {
    throw new Error(`the library's model has other parts than ${MODEL_MODULE}'s replacement knows: ${keys('one')}; ${keys('two')}`);
  }
  const { data, shared } = plainParts(model);
  const unpacked = new Set(UNPACKED_PARTS.map(([side, key]) => `${side}.${key}`));
  const entry = (side: string, key: string) =>
    unpacked.has(`${side}.${key}`) ? `${JSON.stringify(key)}: data[${JSON.stringify(`${side}.${key}`)}]` : key;
  const source = `${KEPT}
const data = globalThis[${JSON.stringify(MODEL_GLOBAL)}]
if (!data) throw new Error('the part-of-speech model was not loaded before the library')
delete globalThis[${JSON.stringify(MODEL_GLOBAL)}]
const at = (path) => path.reduce((value, key) => value[key], data)
for (const [path, first] of ${JSON.stringify(shared)}) at(path.slice(0, -1))[path[path.length - 1]] = at(first)
export default {
  one: { ${ONE_KEYS.map((key) => entry('one', key)).join(', ')} },
  two: { ${TWO_KEYS.map((key) => entry('two', key)).join(', ')} },
}
`;
  return { source, data: JSON.stringify(data) };
}

// The model as the library builds it, in this Node process.
async function libraryModel(packageDir: string): Promise<Model> {
  const module = (await import(pathToFileURL(resolve(packageDir, MODEL_MODULE)).href)) as { default: Model };
  return module.default;
}

export function adverbModelPlugin(packageDir: string): Plugin {
  const target = resolve(packageDir, MODEL_MODULE);
  let written: Promise<{ source: string; data: string }> | null = null;
  return {
    name: 'mossquill-adverb-model',
    apply: 'build',
    async load(id) {
      if (id.split('?')[0] !== target) return null;
      written ??= libraryModel(packageDir).then(writeAdverbModel);
      return (await written).source;
    },
    // The page's build writes the file; the program's finder's build
    // (./adverb-program.ts) keeps only its script.
    async generateBundle() {
      if (!written || this.meta.watchMode) return;
      this.emitFile({ type: 'asset', fileName: MODEL_DATA.slice(1), source: (await written).data });
    },
  };
}
