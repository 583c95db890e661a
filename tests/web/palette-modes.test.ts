import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { closePalette, commandCatalogue, initPalette, openPalette, SEARCH_DELAY_MS } from '../../web/src/palette/palette';
import { findSearchMatch, orderedDocuments, outlineOf } from '../../web/src/palette/ordering';
import { setDocumentList, setRecentFiles } from '../../web/src/state/app-state';
import { callsOf, freshShell, overrides, settle, statusText } from './panes-fixture';
import { createPane } from '../../web/src/panes/panes';
import { handleGlobalKey } from '../../web/src/shell/keys';
import { wireWindowSettings } from '../../web/src/wiring';

wireWindowSettings();

const input = () => document.getElementById('palette-input') as HTMLInputElement;
const labels = () => [...document.querySelectorAll('#palette-results .palette-item')].map((e) => e.textContent);
const categories = () => [...document.querySelectorAll('#palette-results .palette-category')].map((e) => e.textContent);

function typeInto(text: string): void {
  input().value = text;
  input().dispatchEvent(new Event('input'));
}

function key(k: string, init: KeyboardEventInit = {}): void {
  input().dispatchEvent(new KeyboardEvent('keydown', { key: k, bubbles: true, cancelable: true, ...init }));
}

beforeEach(() => {
  freshShell();
  initPalette();
});
afterEach(() => {
  closePalette();
  vi.useRealTimers();
});

describe('palette modes', () => {
  it('">" switches to command mode and lists the whole catalogue of 56', () => {
    openPalette();
    typeInto('>');
    expect(input().value).toBe('');
    expect(document.getElementById('palette-badge')!.textContent).toBe('COMMANDS');
    expect(input().placeholder).toBe('Search commands...');
    expect(commandCatalogue()).toHaveLength(56);
    expect(labels()).toHaveLength(56);
    expect(categories()).toEqual(['— AVAILABLE COMMANDS —']);
    expect(labels()[15]).toBe('Mirror Document as Read-Only Reference (Ctrl+Enter or Ctrl+\\)');
    key('Backspace');
    expect(document.getElementById('palette-badge')!.hidden).toBe(true);
  });

  it('documents come recent first, then the default actions', () => {
    setDocumentList(['a.md', 'b.md', 'c.md']);
    setRecentFiles(['c.md', 'gone.md']);
    overrides.set('get_files', () => ['a.md', 'b.md', 'c.md']);
    openPalette();
    expect(categories()).toEqual(['— ALL DOCUMENTS · 3 —', '— ACTIONS —']);
    expect(labels()).toEqual(['c.mdRecent', 'a.md', 'b.md', 'New Document', 'Keyboard Reference', 'Preferences']);
    key('ArrowUp');
    expect(document.querySelector('.palette-item.selected')!.textContent).toBe('Preferences');
  });

  it.each([
    ['quick capture', 'Quick Capture', false],
    ['new document', 'New Document (Ctrl+N)', false],
    ['Chapter', null, true],
  ])('document mode query %j', (query, first, offersCreate) => {
    setDocumentList(['Notes.md']);
    openPalette();
    typeInto(query);
    const items = labels();
    if (first) expect(items[0]).toBe(first);
    expect(items.some((l) => l?.startsWith('Create "'))).toBe(offersCreate);
    if (offersCreate) expect(items).toContain('Create "Chapter.md"');
  });

  it.each(['spell', 'Grammar', 'check', 'dictionary'])('%j finds the writing checks\' toggle among the commands', (query) => {
    openPalette();
    typeInto(query);
    expect(labels()).toContain('Toggle NLP Highlighting (Ctrl+Shift+E)');
  });

  it('one letter lists no command; two letters list at most six', () => {
    openPalette();
    typeInto('t');
    expect(labels().filter((l) => l?.startsWith('Toggle'))).toHaveLength(0);
    typeInto('to');
    const commands = labels().filter((l) => !l?.startsWith('Create'));
    expect(commands.length).toBeLessThanOrEqual(6);
    expect(commands.length).toBeGreaterThan(0);
  });

  it.each([
    ['03 draft', ['03 Draft-restored.md', '03 Draft.md'], '03 Draft.md'],
    ['03 DRAFT.md', ['03 Draft-restored.md', '03 Draft.md'], '03 Draft.md'],
    ['notes', ['Notes and more.md', 'old/notes.md'], 'old/notes.md'],
  ])('the document named %j exactly comes first', (query, docs, first) => {
    setDocumentList(docs);
    openPalette();
    typeInto(query);
    expect(labels()[0]).toBe(first);
    expect(document.querySelector('.palette-item.selected')!.textContent).toBe(first);
  });

  it('offers no create item for a name that exists in another letter case', () => {
    setDocumentList(['chapter.md']);
    openPalette();
    typeInto('Chapter');
    expect(labels().some((l) => l?.startsWith('Create'))).toBe(false);
  });
});

describe('global search', () => {
  it('sends one request 200 ms after the last key and shows the hits as text', async () => {
    overrides.set('search_files', () => [{ file: 'a.md', line: 3, snippet: '<b>abc</b> here', from: 10, to: 13 }]);
    vi.useFakeTimers();
    openPalette('>');
    typeInto('search a');
    await vi.advanceTimersByTimeAsync(100);
    typeInto('search ab');
    await vi.advanceTimersByTimeAsync(100);
    typeInto('search abc');
    expect(labels()).toEqual(['Searching for "abc"...']);
    await vi.advanceTimersByTimeAsync(SEARCH_DELAY_MS - 1);
    expect(callsOf('search_files')).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    await settle();
    const searches = callsOf('search_files');
    expect(searches).toHaveLength(1);
    expect((searches[0].args as { query: string }).query).toBe('abc');
    expect(document.querySelector('.search-result-location')!.textContent).toBe('a.md:3');
    expect(document.querySelector('.search-result-snippet')!.textContent).toBe('<b>abc</b> here');
    expect(document.querySelector('.search-result-snippet b')).toBeNull();
    key('ArrowDown');
    await vi.advanceTimersByTimeAsync(1000);
    expect(callsOf('search_files')).toHaveLength(1);
  });

  it('shows a failure only for the newest request', async () => {
    overrides.set('search_files', () => { throw 'The folder cannot be read'; });
    vi.useFakeTimers();
    openPalette('>');
    typeInto('search x');
    await vi.advanceTimersByTimeAsync(SEARCH_DELAY_MS);
    await settle();
    const error = document.querySelector('#palette-results .palette-item.error')!;
    expect(error.textContent).toBe('Search failed: The folder cannot be read');
    expect(error.getAttribute('role')).toBe('alert');
  });
});

describe('commands this build lacks', () => {
  const UNAVAILABLE = "This command isn't available in this build.";

  it.each([
    'Toggle Structural Review (Ctrl+Shift+R)',
    'Toggle AI Sounding Board (Ctrl+J)',
    'Replace in Workspace… (Ctrl+Shift+H)',
  ])('%s says it is not available', (name) => {
    createPane();
    commandCatalogue().find((c) => c.name === name)!.action();
    expect(statusText()).toBe(UNAVAILABLE);
  });

  it.each([
    ['Ctrl+Shift+R', { key: 'R', ctrlKey: true, shiftKey: true }],
    ['Ctrl+J', { key: 'j', ctrlKey: true }],
  ])('%s says it is not available', (_label, init) => {
    createPane();
    handleGlobalKey(new KeyboardEvent('keydown', { cancelable: true, ...init }));
    expect(statusText()).toBe(UNAVAILABLE);
  });
});

describe('Toggle Always on Top', () => {
  it.each([
    [false, true, 'Always on Top: ON'],
    [true, false, 'Always on Top: OFF'],
  ])('asks the window (on: %s), sets the opposite and says so', async (on, set, status) => {
    overrides.set('plugin:window|is_always_on_top', () => on);
    overrides.set('plugin:window|set_always_on_top', () => null);
    commandCatalogue().find((c) => c.name === 'Toggle Always on Top')!.action();
    await settle();
    expect(callsOf('plugin:window|set_always_on_top').map((c) => c.args)).toEqual([{ value: set }]);
    expect(statusText()).toBe(status);
  });

  it('reports a refusal', async () => {
    overrides.set('plugin:window|is_always_on_top', () => false);
    overrides.set('plugin:window|set_always_on_top', () => {
      throw 'The window is gone';
    });
    commandCatalogue().find((c) => c.name === 'Toggle Always on Top')!.action();
    await settle();
    expect(statusText()).toBe('Could not change Always on Top: The window is gone');
  });
});

describe('palette helpers', () => {
  it('orders recent documents first and drops missing ones', () => {
    expect(orderedDocuments(['a', 'b', 'c'], ['c', 'x', 'a'])).toEqual(['c', 'a', 'b']);
  });

  it('finds a hit at its place or the nearest occurrence', () => {
    const hit = { file: 'a.md', line: 1, snippet: '', from: 4, to: 7 };
    expect(findSearchMatch('xx abc abc', hit, 'ABC')).toEqual({ from: 3, to: 6 });
    expect(findSearchMatch('abc xxxxxx abc', { ...hit, from: 9, to: 12 }, 'abc')).toEqual({ from: 11, to: 14 });
    expect(findSearchMatch('nothing', hit, 'abc')).toBeNull();
  });

  it('lists headings outside fences; any fence line toggles the fence', () => {
    expect(outlineOf('# One\n```\n# not\n~~~\n## Two\n~~~\n# hidden\n```\n####### seven\n### Three  ')).toEqual([
      { level: 1, text: 'One', line: 1 },
      { level: 2, text: 'Two', line: 5 },
      { level: 3, text: 'Three', line: 10 },
    ]);
  });
});
