// The part-of-speech model written at build time is the one the library
// builds at load: every part, key order, shared object and regular
// expression the same, so the adverb marks cannot differ. And the writer
// refuses a model it could not carry whole.
// @vitest-environment node
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { describe, expect, it, vi } from 'vitest';
import { MODEL_GLOBAL, MODEL_MODULE, writeAdverbModel } from '../../web/tools/adverb-model';

vi.setConfig({ testTimeout: 60_000 });

const library = resolve(import.meta.dirname, '../../node_modules/compromise');
const original = resolve(library, MODEL_MODULE);

type Model = { one: Record<string, unknown>; two: Record<string, unknown> };

// Where `a` and `b` first differ ('' when they do not): values, key order,
// prototypes, regular expressions, and which places hold one shared object.
function difference(a: unknown, b: unknown, path = 'model', seenA = new Map<object, string>(),
  seenB = new Map<object, string>()): string {
  if (typeof a !== typeof b) return `${path}: ${typeof a} against ${typeof b}`;
  if (a === null || b === null || typeof a !== 'object' || typeof b !== 'object') {
    return Object.is(a, b) ? '' : `${path}: ${String(a)} against ${String(b)}`;
  }
  if (seenA.get(a) !== seenB.get(b)) return `${path}: shared with ${seenA.get(a)} against ${seenB.get(b)}`;
  if (seenA.has(a)) return '';
  seenA.set(a, path);
  seenB.set(b, path);
  if (Object.getPrototypeOf(a) !== Object.getPrototypeOf(b)) return `${path}: another prototype`;
  if (a instanceof RegExp) return String(a) === String(b) ? '' : `${path}: ${String(a)} against ${String(b)}`;
  const keysA = Object.keys(a);
  const keysB = Object.keys(b as object);
  if (keysA.join('\u0000') !== keysB.join('\u0000')) return `${path}: keys differ (${keysA.length} against ${keysB.length})`;
  for (const key of keysA) {
    const found = difference((a as Record<string, unknown>)[key], (b as Record<string, unknown>)[key], `${path}.${key}`, seenA, seenB);
    if (found) return found;
  }
  return '';
}

// Loads a written module, its imports pointed at the library's own modules,
// its data parsed from the written file's text where the page puts it.
async function loadWritten({ source, data }: { source: string; data: string }): Promise<Model> {
  const dir = mkdtempSync(join(tmpdir(), 'adverb-model-'));
  try {
    const file = join(dir, 'model.mjs');
    writeFileSync(file, source.replace(/from '\.\//g, `from '${pathToFileURL(dirname(original)).href}/`));
    (globalThis as Record<string, unknown>)[MODEL_GLOBAL] = JSON.parse(data);
    return ((await import(/* @vite-ignore */ pathToFileURL(file).href)) as { default: Model }).default;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

describe('the part-of-speech model written at build time', () => {
  it('is the model the library builds at load', async () => {
    const built = ((await import(/* @vite-ignore */ pathToFileURL(original).href)) as { default: Model }).default;
    const written = await loadWritten(writeAdverbModel(built));
    expect(difference(built, written)).toBe('');
    // The library takes the parts; the global holds nothing for the session.
    expect(MODEL_GLOBAL in globalThis).toBe(false);
    // The comparison itself tells a changed word and a lost sharing apart.
    const lexicon = written.one.lexicon as Record<string, unknown>;
    expect(lexicon.often).toBe('Adverb');
    lexicon.often = 'Adjective';
    expect(difference(built, written)).toBe('model.one.lexicon.often: Adverb against Adjective');
    lexicon.often = 'Adverb';
    lexicon.his = [...(lexicon.his as unknown[])];
    expect(difference(built, written)).toMatch(/^model\.one\.lexicon\.his: shared with/);
  });

  const parts = () => ({
    one: { _multiCache: {}, lexicon: { quickly: 'Adverb' }, frozenLex: {} },
    two: Object.fromEntries(['irregularPlurals', 'models', 'suffixPatterns', 'prefixPatterns', 'endsWith', 'neighbours',
      'regexNormal', 'regexText', 'regexNumbers', 'switches', 'clues', 'uncountable', 'orgWords', 'placeWords']
      .map((key) => [key, {}])),
  });
  it.each([
    ['an undefined value', (m: Model) => { (m.one.lexicon as Record<string, unknown>).odd = undefined; }, /undefined/],
    ['a function', (m: Model) => { (m.two.models as Record<string, unknown>).f = () => 1; }, /function/],
    ['minus zero', (m: Model) => { (m.two.switches as Record<string, unknown>).z = -0; }, /no JSON form/],
    ['a class instance', (m: Model) => { (m.two.uncountable as Record<string, unknown>).d = new Date(0); }, /not a plain object/],
    ['a part it does not know', (m: Model) => { m.two.extra = {}; }, /other parts/],
    ['a part missing', (m: Model) => { delete m.one.frozenLex; }, /other parts/],
  ])('refuses a model with %s', (_name, change, message) => {
    const model = parts() as Model;
    expect(() => writeAdverbModel(model)).not.toThrow();
    change(model);
    expect(() => writeAdverbModel(model)).toThrow(message);
  });
});
