/*
 * Spelling marks: misspelled words of the visible lines, checked in the page
 * against the Hunspell en_US dictionary served with the app.
 *
 * Words are runs of Unicode letters with ' and ’ inside (’ is read as ' before
 * lookup), so "café" and "isn’t" are checked whole; outer apostrophes are not
 * part of the word. Code, links, URLs and HTML are skipped.
 *
 * Exported API
 *   loadSpellingDictionary()   fetch and build the checker once (throws the load message)
 *   isMisspelled(word)
 *   findMisspellings(view)     marks of the visible text
 *   spellingExtensions()       state field + plugin (300 ms after changes)
 *   refreshSpelling            the effect that recomputes at once
 *   addWordAtCursor(view)      the Mod-. command
 *   setWritingCheckHooks(isPersonal, addPersonal)
 *   wordsIn(text)              the word runs of a text (start, word), for tests
 */
import nspell from 'nspell';
import { syntaxTree } from '@codemirror/language';
import { StateEffect, StateField, type Extension, type Range } from '@codemirror/state';
import { Decoration, type DecorationSet, EditorView, ViewPlugin, type ViewUpdate } from '@codemirror/view';

export const SPELLING_LOAD_FAILED = 'Local spelling dictionary could not load.';

interface SpellChecker {
  correct(word: string): boolean;
}

let checker: SpellChecker | null = null;
let isPersonalWord: (word: string) => boolean = () => false;
let addPersonalWord: (word: string) => boolean = () => false;

export function setWritingCheckHooks(isPersonal: (word: string) => boolean, addPersonal: (word: string) => boolean): void {
  isPersonalWord = isPersonal;
  addPersonalWord = addPersonal;
}

/** For tests: install a checker directly (null removes it). */
export function setSpellCheckerForTests(value: SpellChecker | null): void {
  checker = value;
}

export async function loadSpellingDictionary(): Promise<void> {
  if (checker) return;
  try {
    const [aff, dic] = await Promise.all([fetch('/dictionaries/en_US.aff'), fetch('/dictionaries/en_US.dic')]);
    if (!aff.ok || !dic.ok) throw new Error(SPELLING_LOAD_FAILED);
    const [affText, dicText] = await Promise.all([aff.text(), dic.text()]);
    if (checker) return;
    checker = nspell(affText, dicText);
  } catch {
    throw new Error(SPELLING_LOAD_FAILED);
  }
}

const LETTER = /\p{L}/u;
function isWordChar(ch: string): boolean {
  return ch === "'" || ch === '\u2019' || LETTER.test(ch);
}
function isApostrophe(ch: string): boolean {
  return ch === "'" || ch === '\u2019';
}

/** The word runs of a text: offsets in UTF-16 units, outer apostrophes removed. */
export function wordsIn(text: string): { start: number; word: string }[] {
  const out: { start: number; word: string }[] = [];
  let i = 0;
  while (i < text.length) {
    const cp = text.codePointAt(i) as number;
    const ch = String.fromCodePoint(cp);
    if (!isWordChar(ch)) {
      i += ch.length;
      continue;
    }
    let end = i;
    while (end < text.length) {
      const c = String.fromCodePoint(text.codePointAt(end) as number);
      if (!isWordChar(c)) break;
      end += c.length;
    }
    let s = i;
    let e = end;
    while (s < e && isApostrophe(text[s])) s += 1;
    while (e > s && isApostrophe(text[e - 1])) e -= 1;
    if (e > s) out.push({ start: s, word: text.slice(s, e) });
    i = end;
  }
  return out;
}

export function isMisspelled(word: string): boolean {
  if (!checker) return false;
  if (word.length <= 1 || /^[0-9]+$/.test(word)) return false;
  const normal = word.replace(/\u2019/g, "'");
  if (isPersonalWord(normal)) return false;
  return !checker.correct(normal);
}

const SKIPPED_NODES = ['Code', 'Link', 'URL', 'Mark', 'HTML'];

function skippedAt(view: EditorView, pos: number): boolean {
  const node = syntaxTree(view.state).resolveInner(pos, 1);
  for (let n: typeof node | null = node; n; n = n.parent) {
    if (SKIPPED_NODES.some((part) => n!.name.includes(part))) return true;
  }
  return false;
}

const misspelledMark = Decoration.mark({ class: 'cm-misspelled' });

export function findMisspellings(view: EditorView): Range<Decoration>[] {
  if (!checker) return [];
  const marks: Range<Decoration>[] = [];
  for (const { from, to } of view.visibleRanges) {
    const text = view.state.doc.sliceString(from, to);
    for (const { start, word } of wordsIn(text)) {
      if (word.length <= 1 || !isMisspelled(word)) continue;
      const pos = from + start;
      if (skippedAt(view, pos)) continue;
      marks.push(misspelledMark.range(pos, pos + word.length));
    }
  }
  return marks;
}

export const refreshSpelling = StateEffect.define<null>();
const setSpellingMarks = StateEffect.define<DecorationSet>();

export const spellingMarks = StateField.define<DecorationSet>({
  create: () => Decoration.none,
  update(marks, tr) {
    let next = marks.map(tr.changes);
    for (const e of tr.effects) if (e.is(setSpellingMarks)) next = e.value;
    return next;
  },
  provide: (field) => EditorView.decorations.from(field),
});

const spellingPlugin = ViewPlugin.fromClass(
  class {
    private timer: ReturnType<typeof setTimeout> | null = null;
    constructor(private readonly view: EditorView) {
      this.schedule(0);
    }
    update(update: ViewUpdate): void {
      const refresh = update.transactions.some((tr) => tr.effects.some((e) => e.is(refreshSpelling)));
      if (refresh) this.schedule(0);
      else if (update.docChanged || update.viewportChanged) this.schedule(300);
    }
    private schedule(delay: number): void {
      if (this.timer !== null) clearTimeout(this.timer);
      this.timer = setTimeout(() => {
        this.timer = null;
        const marks = Decoration.set(findMisspellings(this.view), true);
        this.view.dispatch({ effects: setSpellingMarks.of(marks) });
      }, delay);
    }
    destroy(): void {
      if (this.timer !== null) clearTimeout(this.timer);
      this.timer = null;
    }
  },
);

export function spellingExtensions(): Extension {
  return [spellingMarks, spellingPlugin];
}

/** Mod-. : adds the misspelled word at the cursor; false lets the key through. */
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
  if (word.length <= 1 || !isMisspelled(word)) return false;
  return addPersonalWord(word.replace(/\u2019/g, "'"));
}
