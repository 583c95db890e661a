import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createImageCache } from '../../web/src/read/image-cache';
import {
  altTextFor, base64Of, hydrateImages, importImages, isImageFile, loadImage, parseAssetReply, resetImagesForTests,
} from '../../web/src/read/editor-images';
import { EditorState } from '@codemirror/state';
import { EditorView } from '@codemirror/view';
import { alertTexts, callsOf, freshShell, overrides, settle, writeOnDisk } from './panes-fixture';
import { createPane } from '../../web/src/panes/panes';
import { openDocumentInPane } from '../../web/src/panes/documents';
import { handlePaneDrop } from '../../web/src/panes/drop-import';
import { renderPane } from '../../web/src/editor/render-pane';
import { flipReadMode } from '../../web/src/editor/modes';
import type { Pane } from '../../web/src/state/app-state';

const MiB = 1024 * 1024;

function assetReply(header: object, body: number[] = [1, 2, 3]): Uint8Array {
  const json = new TextEncoder().encode(JSON.stringify(header));
  const out = new Uint8Array(4 + json.length + body.length);
  new DataView(out.buffer).setUint32(0, json.length, false);
  out.set(json, 4);
  out.set(body, 4 + json.length);
  return out;
}

beforeEach(() => {
  freshShell();
  resetImagesForTests();
});

describe('image cache', () => {
  it('drops the least recently used entries past the total and never stores a huge one', () => {
    const cache = createImageCache(64 * MiB, 16 * MiB);
    for (const k of ['a', 'b', 'c', 'd']) cache.put(k, { url: k, decodedSize: 16 * MiB });
    cache.get('a');
    cache.put('e', { url: 'e', decodedSize: 10 * MiB });
    expect(cache.keys()).toEqual(['c', 'd', 'a', 'e']);
    cache.put('huge', { url: 'h', decodedSize: 48_000_000 });
    expect(cache.get('huge')).toBeUndefined();
    cache.put('c', { url: 'c2', decodedSize: 1 });
    expect(cache.keys()).toEqual(['d', 'a', 'e', 'c']);
    expect(cache.totalBytes).toBe(16 * MiB * 2 + 10 * MiB + 1);
  });
});

describe('reading images', () => {
  it('checks the reply frame', () => {
    const ok = parseAssetReply(assetReply({ frames: 1, height: 2, mime: 'image/png', width: 3 }));
    expect([ok.mime, ok.width, ok.height, ok.frames, [...ok.bytes]]).toEqual(['image/png', 3, 2, 1, [1, 2, 3]]);
    for (const bad of [
      new Uint8Array([0, 0]),
      assetReply({ frames: 1, height: 2, mime: 'image/webp', width: 3 }),
      assetReply({ frames: 0, height: 2, mime: 'image/png', width: 3 }),
      assetReply({ frames: 1, height: 8193, mime: 'image/png', width: 3 }),
      new Uint8Array([0, 0, 16, 1, 0]),
      'text',
    ]) {
      expect(() => parseAssetReply(bad)).toThrow('The image could not be read');
    }
  });

  it('names the folder once, shares concurrent loads and serves later ones from the cache', async () => {
    let reads = 0;
    overrides.set('read_asset', async () => {
      reads += 1;
      await settle();
      return assetReply({ frames: 1, height: 1, mime: 'image/gif', width: 1 }, [71, 73, 70]);
    });
    const [a, b] = await Promise.all([loadImage('images/x.gif'), loadImage('images/x.gif')]);
    expect(a).toBe(b);
    expect(a.url).toBe('data:image/gif;base64,R0lG');
    await loadImage('images/x.gif');
    expect(reads).toBe(1);
    expect(callsOf('set_current_workspace')).toHaveLength(1);
  });

  it('hydrates a rendered view and marks a failed image unavailable', async () => {
    overrides.set('read_asset', ({ relPath }: { relPath: string }) => {
      if (relPath === 'missing.png') throw { code: 'not_found', message: 'The image file was not found' };
      return assetReply({ frames: 1, height: 1, mime: 'image/png', width: 1 });
    });
    const view = document.createElement('div');
    view.innerHTML = '<img data-asset-src="ok.png" alt="ok"><img data-asset-src="missing.png" alt=" gone "><img data-inline-src="javascript:x" alt="">';
    await hydrateImages(view);
    expect(view.querySelector('img')!.getAttribute('src')).toBe('data:image/png;base64,AQID');
    expect([...view.querySelectorAll('.image-unavailable')].map((s) => s.textContent)).toEqual(['[Image: gone]', '[Image]']);
  });

  it('encodes long byte runs in chunks', () => {
    const bytes = new Uint8Array(100_000).map((_, i) => i % 256);
    expect(atob(base64Of(bytes)).length).toBe(100_000);
  });
});

describe('importing images', () => {
  it.each([
    ['cover art.png', 'cover art'],
    ['C:\\pics\\[draft]\\shot.final.jpg', 'shot.final'],
    ['.hidden', '.hidden'],
    ['', 'image'],
  ])('alt text of %j is %j', (name, alt) => {
    expect(altTextFor(name)).toBe(alt);
  });

  it('recognises image files by type or extension', () => {
    expect(isImageFile(new File([], 'a.WEBP'))).toBe(true);
    expect(isImageFile(new File([], 'a', { type: 'image/heic' }))).toBe(true);
    expect(isImageFile(new File([], 'notes.md'))).toBe(false);
  });

  it('imports the PNG of a PNG-and-WebP drop, refuses the WebP once and links the image', async () => {
    overrides.set('save_asset', () => 'assets/shot.png');
    const view = new EditorView({ state: EditorState.create({ doc: 'Text' }), parent: document.body });
    view.dispatch({ selection: { anchor: 4 } });
    await importImages(view, [
      new File([new Uint8Array([1])], 'shot.png', { type: 'image/png' }),
      new File([new Uint8Array([1])], 'x.webp', { type: 'image/webp' }),
    ], null);
    expect(callsOf('save_asset')).toHaveLength(1);
    expect(alertTexts()).toEqual(['Paste or drop a PNG, JPEG or GIF']);
    expect(view.state.doc.toString()).toBe('Text\n![shot](assets/shot.png)');
    view.destroy();
  });

  it('refuses an image over 20 MiB before any call', async () => {
    const view = new EditorView({ state: EditorState.create({ doc: '' }), parent: document.body });
    const big = new File([new Uint8Array(21 * MiB)], 'big.png', { type: 'image/png' });
    await importImages(view, [big], null);
    expect(callsOf('save_asset')).toHaveLength(0);
    expect(alertTexts()).toEqual(['Could not add the image: Images must be 20 MiB or smaller']);
    view.destroy();
  });
});

describe('an image saved while its pane changes', () => {
  // Autosave and the session read the clock; a fixed one keeps them out of the comparison.
  beforeEach(() => { vi.useFakeTimers({ toFake: ['Date'], now: new Date(2026, 11, 18, 9, 0, 0) }); });
  afterEach(() => { vi.useRealTimers(); });

  const shot = () => new File([new Uint8Array([1])], 'shot.png', { type: 'image/png' });

  function paste(pane: Pane): void {
    const event = new Event('paste', { bubbles: true, cancelable: true });
    const items = [{ kind: 'file', type: 'image/png', getAsFile: shot }];
    Object.defineProperty(event, 'clipboardData', { value: { items } });
    pane.view!.contentDOM.dispatchEvent(event);
  }

  function drop(pane: Pane): void {
    handlePaneDrop(pane, {
      dataTransfer: { files: [shot()] }, clientX: 0, clientY: 0, preventDefault() {}, stopPropagation() {},
    } as unknown as DragEvent);
  }

  const LOST = 'The image was saved as assets/shot.png but not linked: its document is no longer open for editing.';

  const redraw = (p: Pane) => renderPane(p, true);
  const openOther = (p: Pane) => openDocumentInPane('b.md', p);

  // A drop lands at its point; jsdom has no layout, so the caret is put there too.
  it.each([
    ['a paste, the pane redrawn', paste, 6, redraw, 'A text\n![shot](assets/shot.png)', []],
    ['a drop, the pane redrawn', drop, 0, redraw, '![shot](assets/shot.png)\nA text', []],
    ['a paste, another document opened', paste, 6, openOther, 'B text', [LOST]],
    ['a drop, another document opened', drop, 0, openOther, 'B text', [LOST]],
    ['a paste, Read Mode turned on', paste, 6, flipReadMode, 'A text', [LOST]],
  ])('%s: links it only into its own document, else says where it is', async (_, add, caret, change, shown, alerts) => {
    writeOnDisk('a.md', 'A text');
    writeOnDisk('b.md', 'B text');
    let finish!: (path: string) => void;
    overrides.set('save_asset', () => new Promise<string>((resolve) => { finish = resolve; }));
    const pane = createPane()!;
    await openDocumentInPane('a.md', pane);
    pane.view!.dispatch({ selection: { anchor: caret } });
    add(pane);
    await settle();
    expect(callsOf('save_asset')).toHaveLength(1);
    await change(pane);
    finish('assets/shot.png');
    await settle();
    expect(pane.content).toBe(shown);
    expect(alertTexts()).toEqual(alerts);
  });
});
