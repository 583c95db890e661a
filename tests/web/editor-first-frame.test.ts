// What the first frame of a document shows on a busy page: its headings
// styled, not raw text waiting for the background parse.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createPane } from '../../web/src/panes/panes';
import { openDocumentInPane } from '../../web/src/panes/documents';
import { freshShell, writeOnDisk } from './panes-fixture';

afterEach(() => {
  vi.restoreAllMocks();
});

describe('the first frame of a document', () => {
  it('shows a heading on the first screen styled even when each parse step takes long', async () => {
    freshShell();
    const text = `${Array.from({ length: 12 }, (_, i) => `Paragraph ${i} of the opening, before the first heading.`).join('\n\n')}\n\n## Chapter 1\n\nIt began.\n`;
    writeOnDisk('novel.md', text);
    const pane = createPane()!;
    // Every reading of the clock 40 ms later: the parse's own time budget runs
    // out after its first step, as on a loaded machine.
    let now = 1_760_000_000_000;
    vi.spyOn(Date, 'now').mockImplementation(() => (now += 40));
    await openDocumentInPane('novel.md', pane);
    const line = Array.from(pane.el.querySelectorAll('.cm-line')).find((l) => l.textContent!.endsWith('Chapter 1'));
    expect(line).toBeDefined();
    // A parsed heading: its marker hidden and its text in the highlighter's styled span.
    expect(line!.textContent).toBe('Chapter 1');
    expect(line!.querySelector('span[class]')?.textContent).toContain('Chapter 1');
  });
});
