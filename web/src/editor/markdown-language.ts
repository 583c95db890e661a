// The Markdown language of a pane's editor. Its parser reads a paragraph
// whole again on every key, so a line longer than any paragraph of prose (an
// imported run of letters, pasted data) made each key cost seconds. While
// the document holds such a line the editor shows it as plain text: keys
// cost what the edit costs, and the styling comes back once the line is gone.
import { Compartment, EditorState, type Extension, type Text, type Transaction } from '@codemirror/state';

export const LONGEST_STYLED_LINE = 100_000;

export function textHasLineOver(text: string, limit = LONGEST_STYLED_LINE): boolean {
  for (let start = 0; ; ) {
    const end = text.indexOf('\n', start);
    if ((end === -1 ? text.length : end) - start > limit) return true;
    if (end === -1) return false;
    start = end + 1;
  }
}

function docHasLineOver(doc: Text, limit: number): boolean {
  for (const iter = doc.iterLines(); !iter.next().done; ) if (iter.value.length > limit) return true;
  return false;
}

// Only the lines an edit touched can have grown past the limit.
function changedLineOver(tr: Transaction, limit: number): boolean {
  let over = false;
  tr.changes.iterChangedRanges((_fromA, _toA, fromB, toB) => {
    for (let pos = fromB; !over; ) {
      const line = tr.newDoc.lineAt(pos);
      over = line.length > limit;
      if (line.to >= toB) break;
      pos = line.to + 1;
    }
  });
  return over;
}

function deletedText(tr: Transaction): boolean {
  let deleted = false;
  tr.changes.iterChangedRanges((fromA, toA) => {
    deleted ||= toA > fromA;
  });
  return deleted;
}

export function markdownLanguageWhileShort(
  language: Extension,
  initialText: string,
  limit = LONGEST_STYLED_LINE,
): Extension {
  const place = new Compartment();
  const plain: Extension = [];
  return [
    place.of(textHasLineOver(initialText, limit) ? plain : language),
    EditorState.transactionExtender.of((tr) => {
      if (!tr.docChanged) return null;
      const styled = place.get(tr.startState) === language;
      // Typing only adds to a long line; only a deletion can have removed it.
      const staysStyled = styled ? !changedLineOver(tr, limit) : deletedText(tr) && !docHasLineOver(tr.newDoc, limit);
      return staysStyled === styled ? null : { effects: place.reconfigure(staysStyled ? language : plain) };
    }),
  ];
}
