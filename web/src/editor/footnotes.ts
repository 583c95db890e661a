import { Tag } from '@lezer/highlight';
import type { BlockContext, InlineContext, Line, MarkdownConfig } from '@lezer/markdown';

export const footnoteTag = Tag.define();

const OPEN_BRACKET = 91;
const CARET = 94;
const CLOSE_BRACKET = 93;
const DEFINITION = /^\[\^([^\]\s]+)\]:/;

export const footnoteSyntax: MarkdownConfig = {
  defineNodes: [
    { name: 'FootnoteReference', style: footnoteTag },
    { name: 'FootnoteDefinition', block: true },
    { name: 'FootnoteLabel', style: footnoteTag },
  ],
  parseInline: [{
    name: 'FootnoteReference',
    before: 'Link',
    parse(cx: InlineContext, next: number, pos: number): number {
      if (next !== OPEN_BRACKET || cx.char(pos + 1) !== CARET) return -1;
      let end = pos + 2;
      for (; end < cx.end; end++) {
        const c = cx.char(end);
        if (c === CLOSE_BRACKET) break;
        if (c === OPEN_BRACKET || c === 32 || c === 9 || c === 10) return -1;
      }
      if (end === pos + 2 || end >= cx.end) return -1;
      return cx.addElement(cx.elt('FootnoteReference', pos, end + 1));
    },
  }],
  parseBlock: [{
    name: 'FootnoteDefinition',
    before: 'LinkReference',
    parse(cx: BlockContext, line: Line): boolean {
      const m = DEFINITION.exec(line.text.slice(line.pos));
      if (!m) return false;
      const start = cx.lineStart + line.pos;
      const labelEnd = start + m[0].length;
      const end = cx.lineStart + line.text.length;
      const inline = cx.parser.parseInline(line.text.slice(line.pos + m[0].length), labelEnd);
      cx.addElement(cx.elt('FootnoteDefinition', start, end, [cx.elt('FootnoteLabel', start, labelEnd), ...inline]));
      cx.nextLine();
      return true;
    },
  }],
};
