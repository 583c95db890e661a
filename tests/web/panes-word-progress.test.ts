import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createPane } from '../../web/src/panes/panes';
import { openDocumentInPane } from '../../web/src/panes/documents';
import { todayNetWords } from '../../web/src/progress/daily-progress';
import { freshShell, writeOnDisk } from './panes-fixture';

const PROGRESS_KEY = 'mossquill_daily_progress';

function words(text: string): number {
  return text.split(/\s+/).filter((w) => w !== '').length;
}

// The day's net words are kept per calendar day: a fixed clock keeps midnight out of the comparison.
beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'], now: new Date(2026, 5, 15, 23, 59, 59) });
  freshShell();
});
afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe('word counts while typing', () => {
  // [from, to, insert]: keys inside a word, a space, a new word, deletions and a paste.
  const edits: Array<[number, number, string]> = [
    [7, 7, 'x'],
    [8, 8, ' '],
    [9, 9, 'z'],
    [10, 10, 'z'],
    [9, 11, ''],
    [1, 1, 'a b'],
    [0, 0, '\n\nthree four five '],
    [3, 6, ''],
    [0, 0, ''],
  ];

  it('the pane count and the day net words follow every edit; the stored totals are read and written only when the count moves', async () => {
    writeOnDisk('a.md', 'one two');
    const pane = createPane()!;
    await openDocumentInPane('a.md', pane);
    const view = pane.view!;
    const startCount = pane.wordCount;
    const startDay = todayNetWords();
    const startWords = words(view.state.doc.toString());
    const setItem = vi.spyOn(Storage.prototype, 'setItem');
    const getItem = vi.spyOn(Storage.prototype, 'getItem');
    for (const [from, to, insert] of edits) {
      const before = words(view.state.doc.toString());
      setItem.mockClear();
      getItem.mockClear();
      view.dispatch({ changes: { from, to, insert }, userEvent: 'input.type' });
      const after = words(view.state.doc.toString());
      const progressWrites = setItem.mock.calls.filter(([key]) => key === PROGRESS_KEY).length;
      const progressReads = getItem.mock.calls.filter(([key]) => key === PROGRESS_KEY).length;
      const edit = JSON.stringify([from, to, insert]);
      expect(progressReads > 0, edit).toBe(after !== before);
      expect(pane.wordCount, edit).toBe(startCount + after - startWords);
      expect(todayNetWords(), edit).toBe(startDay + after - startWords);
      expect(progressWrites, edit).toBe(after === before ? 0 : 1);
    }
  });
});
