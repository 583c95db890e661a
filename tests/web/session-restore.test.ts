import { beforeEach, describe, expect, it } from 'vitest';
import { appState, setWorkspace } from '../../web/src/state/app-state';
import { parseSession, restoreSession, saveSession, sessionKey } from '../../web/src/session/session';
import { FOLDER, freshShell, writeOnDisk } from './panes-fixture';
import { renderPane } from '../../web/src/editor/render-pane';
import { renderMarkdown } from '../../web/src/read/markdown-render';
import { sanitizeReadModeFragment } from '../../web/src/read/sanitize';
import { runningFill } from '../../web/src/read/rendered-slices';

const entry = (file: string, extra: object = {}) => ({
  file, preview: false, selection: { anchor: 0, head: 0 }, scrollTop: 0, scrollLeft: 0, ...extra,
});

beforeEach(() => freshShell());

describe('reading a stored session', () => {
  it('keeps the first four entries; an active index past them makes the first active', () => {
    const panes = ['a', 'b', 'c', 'd', 'e', 'f'].map((n) => entry(`${n}.md`));
    const parsed = parseSession(JSON.stringify({ version: 2, activeIndex: 4, panes }))!;
    expect(parsed.panes.map((p) => p.file)).toEqual(['a.md', 'b.md', 'c.md', 'd.md']);
    expect(parsed.activeIndex).toBe(0);
  });

  it('turns a second editable entry of one document into a preview and cleans positions', () => {
    const parsed = parseSession(JSON.stringify({
      version: 2,
      activeIndex: 2,
      panes: [
        entry('a.md'),
        'junk',
        entry('a.md', { selection: { anchor: 3.7, head: -1 }, scrollTop: 'x', scrollLeft: 12.5 }),
        { file: '' },
      ],
    }))!;
    expect(parsed.activeIndex).toBe(1);
    expect(parsed.panes[1]).toEqual({ file: 'a.md', preview: true, selection: { anchor: 3, head: 0 }, scrollTop: 0, scrollLeft: 12.5 });
  });

  it.each([
    ['a bare array (older form)', JSON.stringify([entry('x.md')]), 1],
    ['another version', JSON.stringify({ version: 3, panes: [entry('x.md')] }), null],
    ['invalid JSON', '{', null],
    ['nothing', null, null],
  ])('%s', (_name, raw, count) => {
    const parsed = parseSession(raw as string | null);
    if (count === null) expect(parsed).toBeNull();
    else expect(parsed!.panes).toHaveLength(count);
  });
});

describe('restoring', () => {
  it('brings back the documents, the active pane and the carets; a missing document is dropped', async () => {
    writeOnDisk('one.md', 'First document');
    writeOnDisk('two.md', 'Second');
    localStorage.setItem(sessionKey(FOLDER), JSON.stringify({
      version: 2,
      activeIndex: 2,
      panes: [entry('one.md', { selection: { anchor: 5, head: 99 } }), entry('gone.md'), entry('two.md'), entry('one.md')],
    }));
    await restoreSession();
    expect(appState.panes.map((p) => [p.file, p.preview])).toEqual([['one.md', false], ['two.md', false], ['one.md', true]]);
    expect(appState.activePaneId).toBe(appState.panes[1].id);
    const sel = appState.panes[0].view!.state.selection.main;
    expect([sel.anchor, sel.head]).toEqual([5, 'First document'.length]);
    const stored = JSON.parse(localStorage.getItem(sessionKey(FOLDER))!);
    expect(stored.activeIndex).toBe(1);
    expect(stored.panes[0].selection).toEqual({ anchor: 5, head: 14 });
  });

  it('draws the writing pane, in its final layout, before a reference of the document renders', async () => {
    writeOnDisk('one.md', 'First document');
    localStorage.setItem(sessionKey(FOLDER), JSON.stringify({ version: 2, activeIndex: 0, panes: [entry('one.md'), entry('one.md')] }));
    const seenAtFrame: string[] = [];
    const original = window.requestAnimationFrame;
    window.requestAnimationFrame = (callback: FrameRequestCallback) => {
      const [editor, reference] = appState.panes;
      seenAtFrame.push(`${appState.panes.length} panes, editor ${!!editor?.view}, reference ${!!reference?.el.querySelector('.preview-content')}`);
      return setTimeout(() => callback(performance.now()), 0) as unknown as number;
    };
    try {
      await restoreSession();
    } finally {
      window.requestAnimationFrame = original;
    }
    expect(seenAtFrame).toContain('2 panes, editor true, reference false');
    expect(appState.panes[1].el.querySelector('.preview-content')?.textContent).toContain('First document');
  });

  it('an unreadable session gives one empty pane', async () => {
    localStorage.setItem(sessionKey(FOLDER), 'not json');
    await restoreSession();
    expect(appState.panes).toHaveLength(1);
    expect(appState.panes[0].file).toBeNull();
  });

  it('a folder change during a restore stops it and leaves no pane of the old folder', async () => {
    writeOnDisk('one.md', 'x');
    writeOnDisk('two.md', 'y');
    localStorage.setItem(sessionKey(FOLDER), JSON.stringify({ version: 2, activeIndex: 0, panes: [entry('one.md'), entry('two.md')] }));
    const restoring = restoreSession();
    setWorkspace('/elsewhere');
    await restoring;
    expect(appState.panes.filter((p) => p.file !== null && !p.disposed)).toHaveLength(0);
  });

  it('saving writes the current layout under the folder key', async () => {
    writeOnDisk('one.md', 'abc');
    await restoreSession();
    saveSession();
    const stored = JSON.parse(localStorage.getItem(sessionKey(FOLDER))!);
    expect(stored).toEqual({ version: 2, activeIndex: 0, panes: [] });
  });
});

describe('restoring a reference of a long document', () => {
  const longText = Array.from({ length: 600 }, (_, i) => `Paragraph ${i}: ${'words of the novel '.repeat(8)}`).join('\n\n');
  // jsdom lays nothing out: a view is as tall as its paragraphs, 20 px each.
  const laidOut = (view: HTMLElement) => {
    Object.defineProperty(view, 'clientHeight', { configurable: true, get: () => 200 });
    Object.defineProperty(view, 'scrollHeight', { configurable: true, get: () => 200 + view.querySelectorAll('p').length * 20 });
  };
  const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));
  const idleTurns = async () => {
    for (let i = 0; i < 200 && document.querySelector('.markdown-preview') && runningFill(document.querySelector('.markdown-preview')!); i++) await sleep(25);
  };
  const wholeRender = (text: string) => {
    const box = document.createElement('div');
    box.appendChild(sanitizeReadModeFragment(renderMarkdown(text)));
    return box.innerHTML;
  };

  it('fills the reference after the restore, keeps its stored position meanwhile and lands on it', async () => {
    writeOnDisk('long.md', longText);
    localStorage.setItem(sessionKey(FOLDER), JSON.stringify({
      version: 2, activeIndex: 0, panes: [entry('long.md'), entry('long.md', { preview: true, scrollTop: 9000 })],
    }));
    const original = HTMLElement.prototype.appendChild;
    // The view's sizes are in place before its first run goes in.
    HTMLElement.prototype.appendChild = function <T extends Node>(this: HTMLElement, node: T): T {
      if (node instanceof HTMLElement && node.classList.contains('markdown-preview')) laidOut(node);
      return original.call(this, node) as T;
    };
    try {
      await restoreSession();
    } finally {
      HTMLElement.prototype.appendChild = original;
    }
    const view = appState.panes[1].el.querySelector<HTMLElement>('.markdown-preview')!;
    const content = view.querySelector<HTMLElement>('.preview-content')!;
    expect(content.querySelectorAll('p').length).toBeLessThan(600);
    expect(content.style.visibility).toBe('hidden');
    expect(view.getAttribute('aria-busy')).toBe('true');
    saveSession();
    expect(JSON.parse(localStorage.getItem(sessionKey(FOLDER))!).panes[1].scrollTop).toBe(9000);
    // No run goes in while the writer types.
    const shown = content.querySelectorAll('p').length;
    for (let i = 0; i < 8; i++) {
      window.dispatchEvent(new KeyboardEvent('keydown', { key: 'e' }));
      await sleep(60);
    }
    expect(content.querySelectorAll('p').length).toBe(shown);
    await idleTurns();
    expect(view.innerHTML).toBe(`<div class="preview-content" style="">${wholeRender(longText)}</div>`);
    expect(view.hasAttribute('aria-busy')).toBe(false);
    expect(view.scrollTop).toBe(9000);
    expect(content.style.visibility).toBe('');
  });

  it('a changed document replaces the finished view only once it is complete, where the writer was', async () => {
    writeOnDisk('long.md', longText);
    localStorage.setItem(sessionKey(FOLDER), JSON.stringify({
      version: 2, activeIndex: 0, panes: [entry('long.md'), entry('long.md', { preview: true })],
    }));
    await restoreSession();
    await idleTurns();
    const reference = appState.panes[1];
    const view = reference.el.querySelector<HTMLElement>('.markdown-preview')!;
    view.scrollTop = 4000;
    const before = view.innerHTML;
    const changed = `${longText}\n\nA new last paragraph.`;
    reference.content = changed;
    renderPane(reference);
    expect(view.innerHTML).toBe(before);
    await idleTurns();
    expect(view.querySelector('.preview-content')!.innerHTML).toBe(wholeRender(changed));
    expect(view.scrollTop).toBe(4000);
  });
});
