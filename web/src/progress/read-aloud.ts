import { type EditorState, type Extension, StateEffect, StateField } from '@codemirror/state';
import { Decoration, type DecorationSet, EditorView, ViewPlugin } from '@codemirror/view';
import { ensureSyntaxTree, syntaxTree } from '@codemirror/language';
import type { SyntaxNode } from '@lezer/common';
import { activePane, readStored } from '../state/app-state';
import { showStatus } from '../foundation/status';

export interface ReadingUnit {
  text: string;
  from: number;
  to: number;
}

const READABLE = new Set([
  'Paragraph', 'ATXHeading1', 'ATXHeading2', 'ATXHeading3', 'ATXHeading4', 'ATXHeading5', 'ATXHeading6',
  'SetextHeading1', 'SetextHeading2', 'TableHeader', 'TableRow', 'Task', 'FootnoteDefinition',
]);
const CODE = new Set(['FencedCode', 'CodeBlock']);
const MARKS = new Set([
  'HeaderMark', 'EmphasisMark', 'CodeMark', 'QuoteMark', 'StrikethroughMark', 'TaskMarker', 'ListMark',
  'TableDelimiter', 'FootnoteLabel', 'FootnoteReference', 'HTMLTag', 'Comment', 'ProcessingInstruction',
  'CodeInfo', 'LinkMark',
]);
const SKIPPED = new Set([
  'HorizontalRule', 'HTMLBlock', 'LinkReference', 'CommentBlock', 'ProcessingInstructionBlock', 'TableDelimiter',
  ...MARKS,
]);
const UNAVAILABLE = "Read aloud isn't available on this system";

function blockStartAt(state: EditorState, pos: number): number {
  const tree = ensureSyntaxTree(state, pos, 1000) ?? syntaxTree(state);
  for (const side of [1, -1] as const) {
    for (let node: SyntaxNode | null = tree.resolveInner(pos, side); node; node = node.parent) {
      if ((READABLE.has(node.name) || CODE.has(node.name)) && node.from <= pos && pos <= node.to) return node.from;
    }
  }
  return state.doc.lineAt(pos).from;
}

function frontMatterEnd(state: EditorState): number {
  const doc = state.doc;
  if (doc.lines < 2 || doc.line(1).text.trimEnd() !== '---') return 0;
  for (let n = 2; n <= doc.lines; n++) {
    const t = doc.line(n).text.trimEnd();
    if (t === '---' || t === '...') return doc.line(n).to;
  }
  return 0;
}

// The spoken text of one block: marks and link addresses left out, white
// space collapsed, every character remembering its document offset.
function spokenText(state: EditorState, block: SyntaxNode, from: number, to: number): { text: string; offsets: number[] } {
  const start = Math.max(block.from, from);
  const end = Math.min(block.to, to);
  const drop = new Uint8Array(Math.max(0, end - start));
  const space = new Set<number>();
  const mark = (a: number, b: number) => {
    for (let i = Math.max(a, start); i < Math.min(b, end); i++) drop[i - start] = 1;
  };
  const cursor = block.cursor();
  const walk = (): void => {
    do {
      const name = cursor.name;
      if (cursor.from === block.from && cursor.to === block.to && cursor.node === block) {
        // the block itself
      } else if (MARKS.has(name)) {
        mark(cursor.from, cursor.to);
        continue;
      } else if (name === 'Escape') {
        mark(cursor.from, cursor.from + 1);
        continue;
      } else if (name === 'HardBreak') {
        mark(cursor.from, cursor.to);
        space.add(cursor.from);
        continue;
      } else if (name === 'Link' || name === 'Image') {
        const node = cursor.node;
        const marks = node.getChildren('LinkMark');
        if (marks[0]) mark(marks[0].from, marks[0].to);
        if (marks[1]) mark(marks[1].from, node.to);
      }
      if (cursor.firstChild()) {
        walk();
        cursor.parent();
      }
    } while (cursor.nextSibling());
  };
  if (cursor.firstChild()) {
    walk();
  }
  const source = state.doc.sliceString(start, end);
  let text = '';
  const offsets: number[] = [];
  let pendingSpace = false;
  for (let i = 0; i < source.length; i++) {
    const at = start + i;
    const isSpaceChar = space.has(at) || (!drop[i] && /\s/.test(source[i]));
    if (drop[i] && !space.has(at)) continue;
    if (isSpaceChar) {
      pendingSpace = text.length > 0;
      continue;
    }
    if (pendingSpace) {
      text += ' ';
      offsets.push(at - 1);
      pendingSpace = false;
    }
    text += source[i];
    offsets.push(at);
  }
  return { text, offsets };
}

const SENTENCE = /\S[\s\S]*?(?:[.!?…]+["'”’)\]]*(?=\s|$)|$)/g;
const HAS_WORD = /[\p{L}\p{N}]/u;
// A full stop after these ends no sentence: titles, the engine's own
// abbreviations (esp., etc., vs., et al.), Latin short forms and initials.
const ABBREVIATION = new RegExp(
  '(?:^|[\\s(\\[“‘"\'])(?:Mr|Mrs|Ms|Mx|Messrs|Mmes|Dr|Prof|Rev|Fr|Sr|Jr|St|Mt|Capt|Col|Gen|Lt|Sgt|Gov|Hon'
    + '|[Ee]sp|[Ee]tc|[Vv]s|[Vv]iz|[Cc]f|e\\.g|i\\.e|et al|\\p{Lu})\\.$',
  'u',
);

function sentencesOf(text: string, offsets: number[], out: ReadingUnit[]): void {
  const textEnd = text.trimEnd().length;
  let start = -1;
  for (const m of text.matchAll(SENTENCE)) {
    if (start < 0) start = m.index;
    const end = m.index + m[0].trimEnd().length;
    // Only the sentence's last word can be an abbreviation.
    if (end < textEnd && ABBREVIATION.test(text.slice(Math.max(start, end - 12), end))) continue;
    const first = start;
    start = -1;
    pushSpoken(text, offsets, first, end, out);
  }
}

// The longest unit spoken at once. A longer sentence (a run of letters that
// never ends, a list without stops) is read in pieces cut at a space, so that
// no utterance or highlight holds the rest of the document.
const LONGEST_UNIT = 1000;

function pushSpoken(text: string, offsets: number[], first: number, end: number, out: ReadingUnit[]): void {
  const push = (a: number, b: number) => {
    const piece = text.slice(a, b);
    if (HAS_WORD.test(piece)) out.push({ text: piece, from: offsets[a], to: offsets[b - 1] + 1 });
  };
  let a = first;
  while (end - a > LONGEST_UNIT) {
    let b = a + LONGEST_UNIT;
    // The spoken text has one space between words; look back no further than the piece.
    let space = b;
    while (space > a && text[space] !== ' ') space--;
    if (space > a) b = space;
    push(a, b);
    a = b;
    while (a < end && text[a] === ' ') a++;
  }
  if (a < end) push(a, end);
}

export function readingUnits(state: EditorState): ReadingUnit[] {
  const sel = state.selection.main;
  let from = sel.empty ? blockStartAt(state, sel.head) : sel.from;
  const to = sel.empty ? state.doc.length : sel.to;
  from = Math.max(from, frontMatterEnd(state));
  const units: ReadingUnit[] = [];
  if (from >= to) return units;
  const tree = ensureSyntaxTree(state, to, 1000) ?? syntaxTree(state);
  const visit = (node: SyntaxNode): void => {
    for (let child = node.firstChild; child; child = child.nextSibling) {
      if (child.to <= from || child.from >= to) continue;
      if (SKIPPED.has(child.name)) continue;
      if (READABLE.has(child.name)) {
        const { text, offsets } = spokenText(state, child, from, to);
        if (text !== '') sentencesOf(text, offsets, units);
      } else if (CODE.has(child.name)) {
        units.push({ text: 'code block', from: Math.max(child.from, from), to: Math.min(child.to, to) });
      } else if (child.firstChild) {
        visit(child);
      } else {
        const { text, offsets } = spokenText(state, child, from, to);
        if (text !== '') sentencesOf(text, offsets, units);
      }
    }
  };
  visit(tree.topNode);
  return units;
}

// Reading state and the speech engine.

interface Reading {
  paneId: string;
  view: EditorView;
  units: ReadingUnit[];
  index: number;
  utterance: SpeechSynthesisUtterance | null;
}
let reading: Reading | null = null;

const setHighlight = StateEffect.define<{ from: number; to: number } | null>();
const sentenceMark = Decoration.mark({ class: 'cm-read-aloud-sentence' });

const highlightField = StateField.define<DecorationSet>({
  create: () => Decoration.none,
  update(value, tr) {
    if (tr.docChanged) value = Decoration.none;
    for (const e of tr.effects) {
      if (e.is(setHighlight)) {
        value = e.value && e.value.to > e.value.from ? Decoration.set([sentenceMark.range(e.value.from, e.value.to)]) : Decoration.none;
      }
    }
    return value;
  },
  provide: (f) => EditorView.decorations.from(f),
});

function synth(): SpeechSynthesis | null {
  return typeof window !== 'undefined' && 'speechSynthesis' in window ? window.speechSynthesis : null;
}

const OVERLAYS = '.palette-overlay.active, .settings-overlay.active, .save-conflict-overlay, .quick-capture-overlay.active';

function onEscape(event: KeyboardEvent): void {
  if (event.key !== 'Escape' || !reading) return;
  if (document.querySelector(OVERLAYS)) return;
  event.preventDefault();
  event.stopPropagation();
  stopReading(false);
}

function stopReading(fromTextChange: boolean): void {
  const r = reading;
  if (!r) return;
  reading = null;
  window.removeEventListener('keydown', onEscape, true);
  try {
    synth()?.cancel();
  } catch {
    // The engine is going away anyway.
  }
  if (!fromTextChange) {
    try {
      r.view.dispatch({ effects: setHighlight.of(null) });
    } catch {
      // The editor was destroyed meanwhile.
    }
  }
}

function savedRate(): number {
  const raw = readStored('pref-read-rate');
  return raw === '0.8' || raw === '1.0' || raw === '1.2' || raw === '1.5' ? Number(raw) : 1;
}

function savedVoice(engine: SpeechSynthesis): SpeechSynthesisVoice | null {
  const id = readStored('pref-read-voice') ?? '';
  if (!id) return null;
  return engine.getVoices().find((v) => v.voiceURI === id) ?? null;
}

function speak(r: Reading): void {
  const engine = synth();
  if (reading !== r || !engine) return;
  const unit = r.units[r.index];
  if (!unit) {
    stopReading(false);
    return;
  }
  r.view.dispatch({
    effects: [
      setHighlight.of({ from: unit.from, to: unit.to }),
      EditorView.scrollIntoView(unit.from, { y: 'nearest', yMargin: 48 }),
    ],
  });
  const utterance = new SpeechSynthesisUtterance(unit.text);
  const voice = savedVoice(engine);
  if (voice) utterance.voice = voice;
  utterance.rate = savedRate();
  utterance.onend = () => {
    if (reading !== r || r.utterance !== utterance) return;
    r.index += 1;
    speak(r);
  };
  utterance.onerror = (event) => {
    if (reading !== r || r.utterance !== utterance) return;
    const kind = event.error;
    if (kind === 'interrupted' || kind === 'canceled') return;
    stopReading(false);
    if (kind === 'synthesis-unavailable' || kind === 'audio-hardware' || kind === 'voice-unavailable') {
      showStatus(UNAVAILABLE);
    } else {
      showStatus(`Read aloud stopped: ${kind}`);
    }
  };
  r.utterance = utterance;
  engine.speak(utterance);
}

export function isReadingAloud(paneId?: string | null): boolean {
  return reading !== null && (paneId === undefined || reading.paneId === paneId);
}

export function toggleReadAloud(): void {
  const pane = activePane();
  if (pane && reading && reading.paneId === pane.id) {
    stopReading(false);
    return;
  }
  const engine = synth();
  if (!engine || typeof SpeechSynthesisUtterance === 'undefined') {
    showStatus(UNAVAILABLE);
    return;
  }
  if (!pane || pane.file === null) {
    showStatus('Open a document to read it aloud.');
    return;
  }
  if (pane.preview || !pane.view) {
    showStatus('Turn off Read Mode to read aloud.');
    return;
  }
  const units = readingUnits(pane.view.state);
  if (units.length === 0) {
    showStatus('There is nothing to read here.');
    return;
  }
  stopReading(false);
  try {
    engine.cancel();
  } catch {
    // A fresh start follows.
  }
  reading = { paneId: pane.id, view: pane.view, units, index: 0, utterance: null };
  window.addEventListener('keydown', onEscape, true);
  try {
    speak(reading);
  } catch {
    stopReading(false);
    showStatus(UNAVAILABLE);
  }
}

export function stopReadAloud(): boolean {
  if (!reading) {
    showStatus('Nothing is being read aloud.');
    return false;
  }
  stopReading(false);
  return true;
}

export function stopReadingOtherPane(paneId: string): void {
  if (reading && reading.paneId !== paneId) stopReading(false);
}

const changeListener = EditorView.updateListener.of((update) => {
  if (update.docChanged && reading && reading.view === update.view) stopReading(true);
});

const teardown = ViewPlugin.define((view) => ({
  destroy() {
    if (reading && reading.view === view) stopReading(true);
  },
}));

export const readAloudExtension: Extension = [highlightField, changeListener, teardown];

export function fillVoiceOptions(select: HTMLSelectElement, saved: string, retry = true): void {
  const engine = synth();
  const voices = engine ? engine.getVoices() : [];
  select.replaceChildren();
  const add = (value: string, label: string) => {
    const option = document.createElement('option');
    option.value = value;
    option.textContent = label;
    select.appendChild(option);
  };
  add('', 'System default');
  for (const v of voices) add(v.voiceURI, `${v.name} (${v.lang})`);
  if (saved && !voices.some((v) => v.voiceURI === saved)) add(saved, 'Saved voice (not available now)');
  select.value = saved;
  if (voices.length === 0 && retry && engine) {
    engine.addEventListener('voiceschanged', () => {
      if (select.isConnected) fillVoiceOptions(select, saved, false);
    }, { once: true });
  }
}

export function readingPaneId(): string | null {
  return reading?.paneId ?? null;
}
