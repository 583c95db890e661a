import { EditorSelection, type EditorState, type Text } from '@codemirror/state';
import { type Command, type KeyBinding, keymap } from '@codemirror/view';
import { ensureSyntaxTree, syntaxTree } from '@codemirror/language';
import { displayWidth } from './display-width';

export interface TableCell {
  from: number;
  to: number;
  contentFrom: number;
  contentTo: number;
}

// Cells of one line, offsets relative to the line's start. Unescaped pipes are
// the boundaries; the outer cells exist only when they hold text.
export function splitRow(text: string): TableCell[] {
  const pipes: number[] = [];
  for (let i = 0; i < text.length; i++) {
    if (text[i] === '\\') i++;
    else if (text[i] === '|') pipes.push(i);
  }
  const cell = (from: number, to: number): TableCell => {
    let a = from;
    let b = to;
    while (a < b && /\s/.test(text[a])) a++;
    while (b > a && /\s/.test(text[b - 1])) b--;
    return { from, to, contentFrom: a, contentTo: b };
  };
  if (pipes.length === 0) return [cell(0, text.length)];
  const cells: TableCell[] = [];
  if (text.slice(0, pipes[0]).trim() !== '') cells.push(cell(0, pipes[0]));
  for (let i = 0; i + 1 < pipes.length; i++) cells.push(cell(pipes[i] + 1, pipes[i + 1]));
  const last = pipes[pipes.length - 1];
  if (text.slice(last + 1).trim() !== '') cells.push(cell(last + 1, text.length));
  return cells;
}

export interface TableRange {
  firstLine: number;
  lastLine: number;
}

export function tableAt(state: EditorState, pos: number): TableRange | null {
  const tree = ensureSyntaxTree(state, Math.min(pos + 1, state.doc.length), 200) ?? syntaxTree(state);
  for (const side of [-1, 1] as const) {
    for (let node: ReturnType<typeof tree.resolveInner> | null = tree.resolveInner(pos, side); node; node = node.parent) {
      if (node.name === 'Table') {
        return {
          firstLine: state.doc.lineAt(node.from).number,
          lastLine: state.doc.lineAt(Math.max(node.from, node.to - (node.to > node.from ? 1 : 0))).number,
        };
      }
    }
  }
  return null;
}

type Align = 'center' | 'left' | 'right' | 'none';

function alignmentOf(content: string): Align {
  if (content.length > 1 && content.startsWith(':') && content.endsWith(':')) return 'center';
  if (content.startsWith(':')) return 'left';
  if (content.endsWith(':')) return 'right';
  return 'none';
}

function pad(text: string, width: number): string {
  return text + ' '.repeat(Math.max(0, width - displayWidth(text)));
}

function delimiterCell(align: Align, width: number): string {
  switch (align) {
    case 'center': return ':' + '-'.repeat(width - 2) + ':';
    case 'left': return ':' + '-'.repeat(width - 1);
    case 'right': return '-'.repeat(width - 1) + ':';
    default: return '-'.repeat(width);
  }
}

// The formatted text of a table's lines (the lines joined by line feeds).
export function formatTableLines(lines: string[]): string[] {
  const indent = /^[ \t]*/.exec(lines[0] ?? '')![0];
  const rows = lines.map((l) => splitRow(l).map((c) => l.slice(c.contentFrom, c.contentTo)));
  const columns = Math.max(0, ...rows.map((r) => r.length));
  const aligns: Align[] = [];
  const widths: number[] = [];
  for (let c = 0; c < columns; c++) {
    aligns.push(alignmentOf(rows[1]?.[c] ?? ''));
    let w = 3;
    rows.forEach((r, i) => {
      if (i !== 1) w = Math.max(w, displayWidth(r[c] ?? ''));
    });
    widths.push(w);
  }
  return rows.map((r, i) => {
    const cells: string[] = [];
    for (let c = 0; c < columns; c++) {
      cells.push(i === 1 ? delimiterCell(aligns[c], widths[c]) : pad(r[c] ?? '', widths[c]));
    }
    return indent + '| ' + cells.join(' | ') + ' |';
  });
}

function linesOf(doc: Text, range: TableRange): string[] {
  const out: string[] = [];
  for (let n = range.firstLine; n <= range.lastLine; n++) out.push(doc.line(n).text);
  return out;
}

export const formatTable: Command = (view) => {
  const state = view.state;
  const head = state.selection.main.head;
  const table = tableAt(state, head);
  if (!table) return false;
  const old = linesOf(state.doc, table);
  const formatted = formatTableLines(old);
  const from = state.doc.line(table.firstLine).from;
  const to = state.doc.line(table.lastLine).to;
  const next = formatted.join('\n');
  if (next === state.doc.sliceString(from, to)) return true;

  const caretLine = state.doc.lineAt(head);
  const rowIndex = caretLine.number - table.firstLine;
  const column = head - caretLine.from;
  const oldCells = splitRow(caretLine.text);
  const cellIndex = oldCells.findIndex((c) => column >= c.from && column <= c.to);
  let caret = from;
  for (let i = 0; i < rowIndex; i++) caret += formatted[i].length + 1;
  const newCells = splitRow(formatted[rowIndex]);
  if (cellIndex >= 0 && cellIndex < newCells.length) {
    const offset = Math.max(0, column - oldCells[cellIndex].contentFrom);
    const cell = newCells[cellIndex];
    caret += Math.min(cell.contentFrom + offset, cell.contentTo);
  }
  view.dispatch({
    changes: { from, to, insert: next },
    selection: { anchor: caret },
    userEvent: 'input.format',
    scrollIntoView: true,
  });
  return true;
};

const EMPTY_ROW = '|          |          |          |';
const NEW_TABLE = [
  '| Column 1 | Column 2 | Column 3 |',
  '| -------- | -------- | -------- |',
  EMPTY_ROW,
  EMPTY_ROW,
].join('\n');

export const insertTable: Command = (view) => {
  const state = view.state;
  const line = state.doc.lineAt(state.selection.main.head);
  let from: number;
  let to: number;
  let prefix: string;
  if (line.text.trim() === '') {
    from = line.from;
    to = line.to;
    const prevBlank = line.number === 1 || state.doc.line(line.number - 1).text.trim() === '';
    prefix = prevBlank ? '' : '\n';
  } else {
    from = line.to;
    to = line.to;
    prefix = '\n\n';
  }
  const nextLine = line.number < state.doc.lines ? state.doc.line(line.number + 1) : null;
  const suffix = nextLine && nextLine.text.trim() !== '' ? '\n' : '';
  const start = from + prefix.length + 2;
  view.dispatch({
    changes: { from, to, insert: prefix + NEW_TABLE + suffix },
    selection: EditorSelection.single(start, start + 'Column 1'.length),
    userEvent: 'input',
    scrollIntoView: true,
  });
  return true;
};

function moveCell(forward: boolean): Command {
  return (view) => {
    const state = view.state;
    const head = state.selection.main.head;
    const table = tableAt(state, head);
    if (!table) return false;
    let line = state.doc.lineAt(head);
    let cells = splitRow(line.text);
    const column = head - line.from;
    let index = cells.findIndex((c) => column >= c.from && column <= c.to);
    if (index < 0) index = forward ? -1 : cells.length;
    index += forward ? 1 : -1;
    const delimiterLine = table.firstLine + 1;
    while (line.number === delimiterLine || index < 0 || index >= cells.length) {
      const n = line.number + (forward ? 1 : -1);
      if (n < table.firstLine || n > table.lastLine) return true;
      line = state.doc.line(n);
      cells = splitRow(line.text);
      index = forward ? 0 : cells.length - 1;
    }
    const cell = cells[index];
    view.dispatch({
      selection: EditorSelection.single(line.from + cell.contentFrom, line.from + cell.contentTo),
      scrollIntoView: true,
    });
    return true;
  };
}

export const tableCellBindings: KeyBinding[] = [
  { key: 'Tab', run: moveCell(true) },
  { key: 'Shift-Tab', run: moveCell(false) },
];

export const tableCellKeys = keymap.of(tableCellBindings);
