import type { EditorState, Line } from '@codemirror/state';
import { syntaxTree } from '@codemirror/language';
import { classifyImageSource, type ImageSource } from './image-source';

export interface ImageLine {
  lineEnd: number;
  alt: string;
  source: ImageSource;
}

const IMAGE_LINE = /^ {0,3}!\[([^\]\n]*)\]\(\s*(?:<([^\s)<>]+)>|([^\s)<>]+))(?:\s+"[^"\n]*")?\s*\)\s*$/;
const CODE_NODES = new Set(['FencedCode', 'CodeBlock', 'HTMLBlock']);

export function imageLineAt(state: EditorState, line: Line): ImageLine | null {
  if (!line.text.includes('![')) return null;
  const m = IMAGE_LINE.exec(line.text);
  if (!m) return null;
  const source = classifyImageSource(m[2] ?? m[3]);
  if (source.kind !== 'asset' && source.kind !== 'data') return null;
  const tree = syntaxTree(state);
  for (let node: ReturnType<typeof tree.resolveInner> | null = tree.resolveInner(line.from, 1); node; node = node.parent) {
    if (CODE_NODES.has(node.name)) return null;
  }
  return { lineEnd: line.to, alt: m[1], source };
}

// Every image line except the caret's; none while Clean mode is off.
export function findImageLines(state: EditorState, on: boolean): ImageLine[] {
  if (!on) return [];
  const caretLine = state.doc.lineAt(state.selection.main.head).number;
  const out: ImageLine[] = [];
  for (let n = 1; n <= state.doc.lines; n++) {
    if (n === caretLine) continue;
    const found = imageLineAt(state, state.doc.line(n));
    if (found) out.push(found);
  }
  return out;
}
