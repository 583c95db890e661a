/*
 * web/src/checks: the writing checks in the editor: spelling, adverbs,
 * grammar underlines, the personal dictionary.
 *
 * Spelling marks: misspelled words of the visible lines, checked in the page
 * against the Hunspell en_US dictionary served with the app.
 *
 * Words are runs of Unicode letters with ' and ’ inside (’ is read as ' before
 * lookup), so "café" and "isn’t" are checked whole; outer apostrophes are not
 * part of the word. Code, links, URLs and HTML are skipped.
 *
 * The checker reads the spelling list the build expands from the dictionary
 * (spelling-list.ts) once, after the restored shell is on screen, and then
 * knows every verdict at once on the page's main thread.
 *
 * Exported API
 *   loadSpellingDictionary()   fetch and read the list once (throws the load message)
 *   isMisspelled(word)         false until the list is read
 *   findMisspellings(view)     marks of the visible text, from the verdicts the page has
 *   wordsToLookUp(view)        the visible words findMisspellings has no verdict for yet
 *   spellingExtensions()       state field + plugin (300 ms after changes)
 *   refreshSpelling            the effect that recomputes at once
 *   addWordAtCursor(view)      the Mod-. command
 *   writingCheckHookSlots      the personal words and the status line
 *   wordsIn(text)              the word runs of a text (start, word), for tests
 *   setSpellCheckerForTests(checker)
 */
import { syntaxTree } from '@codemirror/language';
import { StateEffect, type Extension, type Range } from '@codemirror/state';
import { Decoration, type EditorView } from '@codemirror/view';
import { pausedMarks } from './paused-marks';
import { inPageChecker, type SpellingChecker } from './spelling-checker';
import { readSpellingList } from './spelling-list';
import { groupView, slotGroup } from '../foundation/registry';
import { afterShellShown } from '../foundation/first-frame';

/** Where the page serves the list the build writes (vite.config.ts). */
export const SPELLING_LIST = '/dictionaries/en_US.words';

export const SPELLING_LOAD_FAILED = 'Local spelling dictionary could not load.';

let checker: SpellingChecker | null = null;
let loading: Promise<void> | null = null;
// The personal dictionary's words, and the status line.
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

// At start the load waits for the page's own files (its load event) and the
// restored shell's first frame, so that reading the list does not hold up
// either.
async function afterPageLoad(): Promise<void> {
  if (typeof document !== 'undefined' && document.readyState !== 'complete') {
    await new Promise((resolve) => {
      window.addEventListener('load', () => setTimeout(resolve, 0), { once: true });
    });
  }
  await afterShellShown();
}

// Every pass of the marks asks about each visible word twice, and the same
// words pass after pass: a verdict found once is kept (the bound only caps
// memory), so that a pass between two keys costs map lookups, not searches.
const MAX_VERDICTS = 50_000;

function remembered(list: { correct(word: string): boolean }): { correct(word: string): boolean } {
  const verdicts = new Map<string, boolean>();
  return {
    correct(word) {
      let verdict = verdicts.get(word);
      if (verdict === undefined) {
        verdict = list.correct(word);
        if (verdicts.size >= MAX_VERDICTS) verdicts.delete(verdicts.keys().next().value as string);
        verdicts.set(word, verdict);
      }
      return verdict;
    },
  };
}

export function loadSpellingDictionary(): Promise<void> {
  if (checker) return Promise.resolve();
  if (loading) return loading;
  const run = (async () => {
    await afterPageLoad();
    let text: string;
    try {
      const list = await fetch(SPELLING_LIST);
      if (!list.ok) throw new Error(SPELLING_LOAD_FAILED);
      text = await list.text();
    } catch {
      throw new Error(SPELLING_LOAD_FAILED);
    }
    try {
      const next = inPageChecker(remembered(readSpellingList(text)));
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

// Longer than any word a dictionary holds: a run of letters this long (a
// line of "x" typed for a rule) is never marked, and never handed to the
// checker, whose look-up costs grow with it.
const LONGEST_WORD = 100;

// The normalised form of a word the checker must decide, or null when the
// word is never marked whatever the checker says.
function wordToCheck(word: string): string | null {
  if (word.length <= 1 || word.length > LONGEST_WORD || /^[0-9]+$/.test(word)) return null;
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
