// The spelling checker split into parts: the parts of the real en_US list
// answer every word as one whole checker does, lists whose flags cross
// entries stay whole, and the page side of the parts (build, union of the
// answers, kept verdicts, failures) over parts that run in this thread.
import { describe, expect, it } from 'vitest';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import nspell from 'nspell';
import { answerSpellingRequest, type SpellingPart } from '../../web/src/checks/spelling-part';
import { planShards, shardOf } from '../../web/src/checks/spelling-shards';
import { type SpellingChecker, workerChecker, WorkersUnavailable } from '../../web/src/checks/spelling-checker';
import { SMALL_AFF, SMALL_DIC, type Threadless, threadless } from './checks-spelling-fixture';

const dictionary = join(import.meta.dirname, '../../node_modules/dictionary-en');
const AFF = readFileSync(join(dictionary, 'index.aff'), 'utf8');
const DIC = readFileSync(join(dictionary, 'index.dic'), 'utf8');

function builtParts(aff: string, dic: string, count: number): SpellingPart[] {
  return Array.from({ length: count }, (_, index) => {
    const part: SpellingPart = { checker: null };
    expect(answerSpellingRequest(part, { type: 'build', aff, dic, index, count })).toEqual({ type: 'built' });
    return part;
  });
}

function unionAccepts(parts: SpellingPart[], words: string[]): boolean[] {
  const out = words.map(() => false);
  for (const part of parts) {
    const reply = answerSpellingRequest(part, { type: 'check', id: 1, words });
    if (reply.type !== 'checked') throw new Error('no answer');
    reply.accepted.forEach((yes, i) => (out[i] ||= yes));
  }
  return out;
}

describe('parts of the en_US word list', () => {
  it('accept exactly the words the whole list accepts', () => {
    expect(planShards(AFF).splittable).toBe(true);
    const whole = nspell(AFF, DIC) as unknown as { data: Record<string, unknown>; correct(w: string): boolean };
    const known = Object.keys(whole.data).filter((_, i) => i % 7 === 0);
    const words = [
      // ordinals go through the compound rules, and "1th" is only in compounds
      '1st', '2nd', '3rd', '4th', '11th', '12th', '13th', '21st', '22nd', '101st', '112th', '1th', '2th', '21th', '31nd',
      "isn't", "Isn't", 'ISN\'T', 'cafe', 'teh', 'recieve', 'jumpp', 'Qwibble', 'zorbly', 'NASA', 'nasa', 'Paris', 'paris',
      ...known,
      ...known.map((w) => w.toUpperCase()),
      ...known.map((w) => w.charAt(0).toUpperCase() + w.slice(1)),
      ...known.map((w) => w.slice(0, -1)),
      ...known.map((w) => `${w}x`),
    ];
    const expected = words.map((w) => whole.correct(w));
    for (const count of [2, 3]) {
      const got = unionAccepts(builtParts(AFF, DIC, count), words);
      const differing = words.filter((_, i) => got[i] !== expected[i]);
      expect(differing, `${count} parts`).toEqual([]);
    }
  }, 60_000);

  it('repeat the entries of the compound rules in every part and keep the rest apart', () => {
    const plan = planShards(AFF);
    const parts = [0, 1, 2].map((index) => (shardOf(DIC, plan, index, 3) as string).split('\n').filter((line) => line !== ''));
    for (const part of parts) expect(part).toEqual(expect.arrayContaining(['0/nm', '1/n1', '1th/tc', '3rd/p']));
    const entries = DIC.split('\n').slice(1).filter((line) => line.trim() !== '');
    const counted = parts.reduce((sum, part) => sum + part.length - 1, 0);
    const shared = parts[1].filter((line) => /\/.*[1cnmpt]/.test(line)).length;
    // Each entry once, the shared ones in the two other parts as well.
    expect(counted).toBe(entries.length + 2 * shared);
  });
});

describe('word lists that are not split', () => {
  const cases: [string, string][] = [
    ['forbidden words', 'SET UTF-8\nFORBIDDENWORD !\n'],
    ['keep-case words', 'SET UTF-8\nKEEPCASE K\n'],
    ['need-affix words', 'SET UTF-8\nNEEDAFFIX X\n'],
    ['long flags', 'SET UTF-8\nFLAG long\n'],
  ];
  it.each(cases)('with %s stay whole in the first part', (_name, aff) => {
    const dic = '2\ncolour\nflavour\n';
    expect(planShards(aff).splittable).toBe(false);
    expect(shardOf(dic, planShards(aff), 0, 3)).toBe(dic);
    expect(shardOf(dic, planShards(aff), 1, 3)).toBeNull();
    const parts = builtParts(aff, dic, 3);
    expect(unionAccepts(parts, ['colour', 'flavour', 'color'])).toEqual([true, true, false]);
    expect(unionAccepts(parts.slice(1), ['colour'])).toEqual([false]);
  });
});

describe('the parts behind the page', () => {
  it('answer with the union of the parts and keep the verdicts', async () => {
    const ports = [threadless(), threadless(), threadless()];
    const checker = await workerChecker(SMALL_AFF, SMALL_DIC, ports, () => undefined);
    expect(ports.map((p) => p.sent[0])).toMatchObject([0, 1, 2].map((index) => ({ type: 'build', index, count: 3 })));
    const words = ['cats', 'dog', "isn't", 'the', 'teh'];
    expect(words.map((w) => checker.known(w))).toEqual(words.map(() => undefined));
    await checker.lookUp([...words, 'cats']);
    expect(words.map((w) => checker.known(w))).toEqual([true, true, true, true, false]);
    expect(ports[0].sent[1]).toEqual({ type: 'check', id: 1, words });
    await checker.lookUp(['dog', 'teh']);
    expect(ports[0].sent).toHaveLength(2);
  });

  const failures: [string, (ports: Threadless[]) => void, unknown][] = [
    ['a part that cannot start', (ports) => ports[1].fail(), WorkersUnavailable],
    ['a part that cannot build', () => undefined, Error],
  ];
  it.each(failures)('reject the build for %s and stop every part', async (name, act, kind) => {
    const cannotBuild = name.includes('build');
    const ports = [threadless(), threadless((part, r) => (cannotBuild && r.type === 'build' ? { type: 'failed' } : answerSpellingRequest(part, r)))];
    const build = workerChecker(SMALL_AFF, SMALL_DIC, ports, () => undefined);
    act(ports);
    const error = await build.then(() => null, (e: unknown) => e);
    expect(error).toBeInstanceOf(kind);
    expect(cannotBuild ? !(error instanceof WorkersUnavailable) : true).toBe(true);
    expect(ports.every((p) => p.stopped)).toBe(true);
  });

  it('reject waiting lookups and report the checker when a part dies later', async () => {
    const ports = [threadless(), threadless()];
    const broken: SpellingChecker[] = [];
    const checker = await workerChecker(SMALL_AFF, SMALL_DIC, ports, (c) => broken.push(c));
    const waiting = checker.lookUp(['cat']);
    ports[0].fail();
    await expect(waiting).rejects.toThrow();
    await expect(checker.lookUp(['dog'])).rejects.toThrow();
    expect(broken).toEqual([checker]);
    expect(ports.every((p) => p.stopped)).toBe(true);
  });
});
