/*
 * web/src/checks: the writing checks in the editor: spelling and its workers, adverbs,
 * grammar underlines, the personal dictionary.
 *
 * Spelling marks: misspelled words of the visible lines, checked in the page
 * against the Hunspell en_US dictionary served with the app.
 *
 * Words are runs of Unicode letters with ' and ’ inside (’ is read as ' before
 * lookup), so "café" and "isn’t" are checked whole; outer apostrophes are not
 * part of the word. Code, links, URLs and HTML are skipped.
 *
 * The checker is built and asked off the page's main thread (spelling-checker.ts):
 * the marks use the verdicts the page already has and ask for the others, and
 * a reply that arrives after a newer change of the editor is not applied.
 *
 * Exported API
 *   loadSpellingDictionary()   fetch and build the checker once (throws the load message)
 *   isMisspelled(word)         from the verdicts the page has (a word not looked up yet is not marked)
 *   findMisspellings(view)     marks of the visible text, from the verdicts the page has
 *   wordsToLookUp(view)        the visible words findMisspellings has no verdict for yet
 *   spellingExtensions()       state field + plugin (300 ms after changes)
 *   refreshSpelling            the effect that recomputes at once
 *   addWordAtCursor(view)      the Mod-. command
 *   writingCheckHookSlots      the personal words; notify shows that a built checker stopped
 *   wordsIn(text)              the word runs of a text (start, word), for tests
 *   setSpellCheckerForTests(checker), setSpellingPartsForTests(start)
 */
import nspell from 'nspell';
import { syntaxTree } from '@codemirror/language';
import { StateEffect, type Extension, type Range } from '@codemirror/state';
import { Decoration, type EditorView } from '@codemirror/view';
import { pausedMarks } from './paused-marks';
import {
  inPageChecker,
  type PartPort,
  type SpellingChecker,
  startWorkerPart,
  SPELLING_PARTS,
  workerChecker,
  WorkersUnavailable,
} from './spelling-checker';
import { groupView, slotGroup } from '../foundation/registry';
import { afterShellShown } from '../foundation/first-frame';

export const SPELLING_LOAD_FAILED = 'Local spelling dictionary could not load.';
const CHECKER_STOPPED = 'Local spelling dictionary could not load. Toggle local highlighting to retry.';

let checker: SpellingChecker | null = null;
let loading: Promise<void> | null = null;
// The personal dictionary's words, and the status line for a built checker that stopped.
export interface WritingCheckHooks {
  isPersonalWord(word: string): boolean;
  addPersonalWord(word: string): boolean;
  notify(text: string): void;
}
export const writingCheckHookSlots = slotGroup<WritingCheckHooks>('spelling', {
  isPersonalWord: true,
  addPersonalWord: true,
  notify: true,
});
const hooks = groupView(writingCheckHookSlots);

/** For tests: install a synchronous checker directly (null removes it). */
export function setSpellCheckerForTests(value: { correct(word: string): boolean } | null): void {
  checker = value ? inPageChecker(value) : null;
  loading = null;
}

type StartPart = () => PartPort;
let startPart: StartPart | null = startWorkerPart;

/** For tests: how a part of the checker is started; null builds in the page. */
export function setSpellingPartsForTests(start: StartPart | null | 'workers'): void {
  startPart = start === 'workers' ? startWorkerPart : start;
}

// At start the load waits for the page's own files (its load event) and the
// restored shell's first frame, so that the dictionary and the workers do not
// hold up either.
async function afterPageLoad(): Promise<void> {
  if (typeof document !== 'undefined' && document.readyState !== 'complete') {
    await new Promise((resolve) => {
      window.addEventListener('load', () => setTimeout(resolve, 0), { once: true });
    });
  }
  await afterShellShown();
}

// A checker that stops working after its build (a worker died) is dropped, so
// that turning local highlighting on again builds a new one.
function dropWhenStopped(stopped: SpellingChecker): void {
  if (checker !== stopped) return;
  checker = null;
  hooks.notify(CHECKER_STOPPED);
}

// The parts start before the dictionary is fetched, so that loading their
// code overlaps the fetch; none where the page has no workers.
function startParts(): PartPort[] {
  const start = startPart;
  if (!start || (start === startWorkerPart && typeof Worker !== 'function')) return [];
  const ports: PartPort[] = [];
  try {
    for (let i = SPELLING_PARTS; i > 0; i -= 1) ports.push(start());
  } catch {
    for (const port of ports) port.stop();
    return [];
  }
  return ports;
}

async function buildInWorkers(aff: string, dic: string, ports: PartPort[]): Promise<SpellingChecker | null> {
  try {
    return await workerChecker(aff, dic, ports, dropWhenStopped);
  } catch (error) {
    if (error instanceof WorkersUnavailable) return null;
    throw error;
  }
}

export function loadSpellingDictionary(): Promise<void> {
  if (checker) return Promise.resolve();
  if (loading) return loading;
  const run = (async () => {
    await afterPageLoad();
    const ports = startParts();
    let texts: [string, string];
    try {
      const [aff, dic] = await Promise.all([fetch('/dictionaries/en_US.aff'), fetch('/dictionaries/en_US.dic')]);
      if (!aff.ok || !dic.ok) throw new Error(SPELLING_LOAD_FAILED);
      texts = await Promise.all([aff.text(), dic.text()]);
    } catch {
      for (const port of ports) port.stop();
      throw new Error(SPELLING_LOAD_FAILED);
    }
    try {
      const [aff, dic] = texts;
      // Without workers the page builds it itself, as it always could.
      const next = (ports.length > 0 ? await buildInWorkers(aff, dic, ports) : null) ?? inPageChecker(nspell(aff, dic));
      if (!checker) checker = next;
    } catch {
      throw new Error(SPELLING_LOAD_FAILED);
    }
  })();
  const settled = run.finally(() => {
    if (loading === settled) loading = null;
  });
  loading = settled;
  return settled;
}

function isApostrophe(ch: string): boolean {
  return ch === "'" || ch === '\u2019';
}

// Runs of letters and apostrophes; with the u flag an astral letter is one
// unit of the run and a lone surrogate is none.
const WORD_RUN = /[\p{L}'\u2019]+/gu;
const WORD_CHAR = /^[\p{L}'\u2019]$/u;

function isWordChar(ch: string): boolean {
  return WORD_CHAR.test(ch);
}

/** The word runs of a text: offsets in UTF-16 units, outer apostrophes removed. */
export function wordsIn(text: string): { start: number; word: string }[] {
  const out: { start: number; word: string }[] = [];
  for (const match of text.matchAll(WORD_RUN)) {
    const run = match[0];
    let s = 0;
    let e = run.length;
    while (s < e && isApostrophe(run[s])) s += 1;
    while (e > s && isApostrophe(run[e - 1])) e -= 1;
    if (e > s) out.push({ start: (match.index as number) + s, word: run.slice(s, e) });
  }
  return out;
}

function normalise(word: string): string {
  return word.replace(/\u2019/g, "'");
}

// The normalised form of a word the checker must decide, or null when the
// word is never marked whatever the checker says.
function wordToCheck(word: string): string | null {
  if (word.length <= 1 || /^[0-9]+$/.test(word)) return null;
  const normal = normalise(word);
  return hooks.isPersonalWord(normal) ? null : normal;
}

export function isMisspelled(word: string): boolean {
  if (!checker) return false;
  const normal = wordToCheck(word);
  return normal !== null && checker.known(normal) === false;
}

// Front matter is YAML (keys such as "mossquill" and "aliases"), not prose.
const SKIPPED_NODES = ['Code', 'Link', 'URL', 'Mark', 'HTML', 'FrontMatter'];

function skippedAt(view: EditorView, pos: number): boolean {
  const node = syntaxTree(view.state).resolveInner(pos, 1);
  for (let n: typeof node | null = node; n; n = n.parent) {
    if (SKIPPED_NODES.some((part) => n!.name.includes(part))) return true;
  }
  return false;
}

const misspelledMark = Decoration.mark({ class: 'cm-misspelled' });

function visibleWords(view: EditorView, each: (pos: number, word: string) => void): void {
  for (const { from, to } of view.visibleRanges) {
    const text = view.state.doc.sliceString(from, to);
    for (const { start, word } of wordsIn(text)) each(from + start, word);
  }
}

export function findMisspellings(view: EditorView): Range<Decoration>[] {
  if (!checker) return [];
  const marks: Range<Decoration>[] = [];
  visibleWords(view, (pos, word) => {
    if (!isMisspelled(word) || skippedAt(view, pos)) return;
    marks.push(misspelledMark.range(pos, pos + word.length));
  });
  return marks;
}

/** The normalised visible words the page has no verdict for yet; findMisspellings needs them looked up. */
export function wordsToLookUp(view: EditorView): string[] {
  const current = checker;
  if (!current) return [];
  const unknown = new Set<string>();
  visibleWords(view, (_pos, word) => {
    const normal = wordToCheck(word);
    if (normal !== null && current.known(normal) === undefined) unknown.add(normal);
  });
  return [...unknown];
}

export const refreshSpelling = StateEffect.define<null>();

const spelling = pausedMarks({
  pauseMs: 300,
  refreshNow: (update) => update.transactions.some((tr) => tr.effects.some((e) => e.is(refreshSpelling))),
  compute(view) {
    const marks = () => Decoration.set(findMisspellings(view), true);
    const missing = wordsToLookUp(view);
    if (missing.length === 0 || !checker) return marks();
    // A checker that stopped leaves the marks as they are.
    return checker.lookUp(missing).then(marks);
  },
});

export const spellingMarks = spelling.field;

export function spellingExtensions(): Extension {
  return spelling.extension;
}

/**
 * Mod-. : adds the misspelled word at the cursor; false lets the key through.
 * A word the page has no verdict for yet (typed a moment ago) is looked up
 * first and added when it is misspelled.
 */
export function addWordAtCursor(view: EditorView): boolean {
  const head = view.state.selection.main.head;
  const line = view.state.doc.lineAt(head);
  const text = line.text;
  let start = head - line.from;
  let end = start;
  while (start > 0 && isWordChar(text[start - 1])) start -= 1;
  while (end < text.length && isWordChar(text[end])) end += 1;
  if (end === start) return false;
  const runs = wordsIn(text.slice(start, end));
  if (runs.length !== 1) return false;
  const word = runs[0].word;
  const current = checker;
  const normal = current ? wordToCheck(word) : null;
  if (!current || normal === null) return false;
  const verdict = current.known(normal);
  if (verdict === undefined) {
    current.lookUp([normal]).then(() => {
      if (isMisspelled(word)) hooks.addPersonalWord(normal);
    }, () => undefined);
    return true;
  }
  return verdict === false && hooks.addPersonalWord(normal);
}
