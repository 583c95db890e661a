import { EditorState, Prec, type Extension } from '@codemirror/state';
import { isolateHistory } from '@codemirror/commands';
import { EditorView } from '@codemirror/view';
import { ensureSyntaxTree, syntaxTree } from '@codemirror/language';
import { isInFrontMatter } from './front-matter';

// Smart punctuation is on unless the preference says "false"; an unreadable
// storage counts as on.
export function smartPunctuationEnabled(): boolean {
  try {
    return localStorage.getItem('pref-smart-punctuation') !== 'false';
  } catch {
    return true;
  }
}

const OPENING_AFTER = new Set(['(', '[', '{', '—', '–', '“', '‘']);
const INSIDE_NODES = new Set([
  'FencedCode', 'CodeBlock', 'HTMLBlock', 'CommentBlock',
  'ProcessingInstructionBlock', 'URL', 'LinkReference',
]);
const BEFORE_END_NODES = new Set([
  'InlineCode', 'HTMLTag', 'Comment', 'Autolink', 'ProcessingInstruction',
]);

function lineTextBefore(state: EditorState, pos: number): string {
  const line = state.doc.lineAt(pos);
  return line.text.slice(0, pos - line.from);
}

// Reads the backtick runs of the text in order: a run opens a span when none
// is open, a later run of the same length closes it.
function endsInsideCodeSpan(before: string): boolean {
  let open = 0;
  let i = 0;
  while (i < before.length) {
    if (before[i] === '`') {
      let j = i;
      while (j < before.length && before[j] === '`') j++;
      const len = j - i;
      if (open === 0) open = len;
      else if (open === len) open = 0;
      i = j;
    } else {
      i++;
    }
  }
  return open !== 0;
}

const UNCLOSED_LINE_PATTERNS = [
  /\[\[[^\]|\n]*$/, // wiki link
  /\]\([^)\s]*$/, // link destination
  /<[A-Za-z][A-Za-z0-9+.-]*:[^\s>]*$/, // angle-bracket address
  /(?:[A-Za-z][A-Za-z0-9+.-]*:\/\/|www\.)\S*$/, // bare address
  /<[A-Za-z!/?][^>]*$/, // HTML tag
];

export function isProtectedPosition(state: EditorState, pos: number): boolean {
  const tree = ensureSyntaxTree(state, pos, 50) ?? syntaxTree(state);
  for (const side of [-1, 1] as const) {
    for (let node: ReturnType<typeof tree.resolveInner> | null = tree.resolveInner(pos, side); node; node = node.parent) {
      if (INSIDE_NODES.has(node.name) && node.from < pos && pos <= node.to) return true;
      if (BEFORE_END_NODES.has(node.name) && node.from < pos && pos < node.to) return true;
    }
  }
  if (isInFrontMatter(state.doc, pos)) return true;
  const before = lineTextBefore(state, pos);
  if (UNCLOSED_LINE_PATTERNS.some((re) => re.test(before))) return true;
  return endsInsideCodeSpan(before);
}

// What a typed character becomes: the replacement's start and text, or null.
export function smartReplacement(
  state: EditorState,
  pos: number,
  typed: string,
): { from: number; insert: string } | null {
  const before = lineTextBefore(state, pos);
  if (typed === '"' || typed === "'") {
    const last = before.slice(-1);
    const opening = before === '' || /\s/.test(last) || OPENING_AFTER.has(last);
    const insert = typed === '"' ? (opening ? '“' : '”') : (opening ? '‘' : '’');
    return { from: pos, insert };
  }
  if (typed === '-') {
    if (before.endsWith('-') && !/^[\s|:-]*$/.test(before)) return { from: pos - 1, insert: '—' };
    return null;
  }
  if (typed === '.') {
    if (!before.endsWith('..') || before.endsWith('...')) return null;
    if (before === '..' && state.doc.line(1).text === '---') return null;
    return { from: pos - 2, insert: '…' };
  }
  return null;
}

const smartInput = EditorView.inputHandler.of((view, from, to, text) => {
  if (text.length !== 1 || !'"\'-.'.includes(text)) return false;
  if (!smartPunctuationEnabled() || view.state.readOnly || view.composing) return false;
  if (view.state.selection.ranges.length !== 1) return false;
  if (isProtectedPosition(view.state, from)) return false;
  const replacement = smartReplacement(view.state, from, text);
  if (!replacement) return false;
  view.dispatch({
    changes: { from, to, insert: text },
    selection: { anchor: from + 1 },
    userEvent: 'input.type',
    scrollIntoView: true,
  });
  // The plain character stays in the document if the first step was dropped
  // (for example by the mutation filter); only then is the second applied.
  if (view.state.doc.sliceString(from, from + 1) !== text) return true;
  const end = from + 1;
  view.dispatch({
    changes: { from: replacement.from, to: end, insert: replacement.insert },
    selection: { anchor: replacement.from + replacement.insert.length },
    userEvent: 'input.type.smart',
    scrollIntoView: true,
    annotations: isolateHistory.of('full'),
  });
  return true;
});

// While smart punctuation is on, bracket closing leaves quotes alone.
const bracketData = EditorState.languageData.of(() =>
  smartPunctuationEnabled() ? [{ closeBrackets: { brackets: ['(', '[', '{'] } }] : [],
);

export const smartPunctuation: Extension = [Prec.high(smartInput), Prec.highest(bracketData)];
