import { Tag } from '@lezer/highlight';
import type { BlockContext, Line, MarkdownConfig } from '@lezer/markdown';

// An entity note's YAML block: a first line "---" up to the next "---" or
// "..." line. Without this block the closing "---" would underline the YAML
// as a setext heading. A block still open runs to the end of the text, as the
// editor's aids treat it (so typing its closing line reparses from the top).
export const frontMatterTag = Tag.define();
export const frontMatterDelimiterTag = Tag.define();

const isDelimiter = (text: string) => {
  const t = text.trimEnd();
  return t === '---' || t === '...';
};

export const frontMatterSyntax: MarkdownConfig = {
  defineNodes: [
    { name: 'FrontMatter', block: true, style: frontMatterTag },
    // Not "…Mark": Clean mode hides marks, and these lines say where the block ends.
    { name: 'FrontMatterDelimiter', style: frontMatterDelimiterTag },
  ],
  parseBlock: [{
    name: 'FrontMatter',
    before: 'HorizontalRule',
    parse(cx: BlockContext, line: Line): boolean {
      if (cx.lineStart !== 0 || line.text.trimEnd() !== '---') return false;
      const start = cx.lineStart;
      let end = start + line.text.length;
      const parts = [cx.elt('FrontMatterDelimiter', start, end)];
      while (cx.nextLine()) {
        end = cx.lineStart + line.text.length;
        if (isDelimiter(line.text)) {
          parts.push(cx.elt('FrontMatterDelimiter', cx.lineStart, end));
          cx.nextLine();
          break;
        }
      }
      cx.addElement(cx.elt('FrontMatter', start, end, parts));
      return true;
    },
  }],
};
