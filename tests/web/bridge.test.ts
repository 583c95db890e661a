import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  CLOSE_REQUESTED_EVENT,
  currentWindowLabel,
  deliverEvent,
  installBackend,
  invoke,
  listen,
  onCloseRequested,
  resetListeners,
} from '../../web/src/native/transport';
import { call, emitTo } from '../../web/src/native/api';
import type { CommandName } from '../../web/src/native/commands';

type Posted = Record<string, unknown>;

/** Stands in for WebKit's script message handler: answers like the native side. */
function fakeNative(answer: (message: Posted) => unknown) {
  const posted: Posted[] = [];
  (window as any).webkit = {
    messageHandlers: {
      mossquill: {
        postMessage: async (message: Posted) => {
          posted.push(message);
          return answer(message);
        },
      },
    },
  };
  return posted;
}

const receive = (event: string, json: string) => (window as any).__mossquillReceive(event, json);

beforeEach(() => {
  installBackend(null);
  resetListeners();
  delete (window as any).webkit;
});

afterEach(() => {
  vi.unstubAllGlobals();
  delete (window as any).webkit;
  installBackend(null);
});

describe('invoke over the script message handler', () => {
  it('rejects plainly when there is no native side', async () => {
    await expect(invoke('diagnostics_info')).rejects.toBe('The native bridge is unavailable');
  });

  it('sends JSON arguments as text and unwraps the reply envelope', async () => {
    const posted = fakeNative(() => '{"ok":true,"value":{"appVersion":"0.2.0","os":"linux"}}');
    await expect(invoke('load_file', { dir: '/w', name: 'a.md' })).resolves.toEqual({
      appVersion: '0.2.0',
      os: 'linux',
    });
    expect(posted).toEqual([{ cmd: 'load_file', args: '{"dir":"/w","name":"a.md"}' }]);
  });

  it.each([
    ['a sentence', '{"ok":false,"error":"Command diagnostics_info not allowed by ACL"}', 'Command diagnostics_info not allowed by ACL'],
    ['a record', '{"ok":false,"error":{"code":"not_found","message":"gone"}}', { code: 'not_found', message: 'gone' }],
  ])('rejects with the rejection value itself (%s)', async (_name, reply, value) => {
    fakeNative(() => reply);
    await expect(invoke('read_asset', { relPath: 'x.png' })).rejects.toEqual(value);
  });

  it('fetches a binary reply once by its id, as bytes', async () => {
    fakeNative(() => '{"ok":true,"binary":"42"}');
    const fetched: string[] = [];
    vi.stubGlobal('fetch', async (url: string) => {
      fetched.push(url);
      return new Response(new Uint8Array([0, 0, 0, 2, 123, 125]), { status: 200 });
    });
    const reply = await invoke<Uint8Array>('read_asset', { relPath: 'x.png' });
    expect(fetched).toEqual(['/__ipc/reply/42']);
    expect(reply).toBeInstanceOf(Uint8Array);
    expect([...reply]).toEqual([0, 0, 0, 2, 123, 125]);
  });

  it('posts a raw body as bytes with its headers, never as JSON', async () => {
    const posted = fakeNative(() => '{"ok":true,"value":null}');
    const requests: { url: string; init: RequestInit }[] = [];
    const replies = [
      new Response('{"ok":true,"value":"assets/a.png"}', { headers: { 'x-mossquill-reply': 'json' } }),
      new Response('{"ok":false,"error":{"code":"too_large","message":"big"}}', { headers: { 'x-mossquill-reply': 'json' } }),
    ];
    vi.stubGlobal('fetch', async (url: string, init: RequestInit) => {
      requests.push({ url, init });
      return replies.shift();
    });
    const bytes = new Uint8Array([137, 80, 78, 71]);
    await expect(invoke('save_asset', bytes, { headers: { 'x-mossquill-name': 'a.png' } })).resolves.toBe('assets/a.png');
    await expect(invoke('save_asset', bytes.buffer)).rejects.toEqual({ code: 'too_large', message: 'big' });
    expect(posted).toEqual([]);
    expect(requests[0].url).toBe('/__ipc/save_asset');
    expect(requests[0].init.method).toBe('POST');
    expect(requests[0].init.body).toBe(bytes);
    expect(requests[0].init.headers).toEqual({ 'x-mossquill-name': 'a.png' });
    expect(requests[1].init.body).toBeInstanceOf(Uint8Array);
  });
});

describe('events', () => {
  it('delivers native events as parsed data, separators and script tags intact', async () => {
    fakeNative(() => '{"ok":true,"value":null}');
    const seen: unknown[] = [];
    await listen('mossquill:menu', (e) => seen.push(e.payload));
    receive('mossquill:menu', '"history"');
    receive('mossquill:menu', '"a\u2028b\u2029</script><script>x()</script>"');
    receive('mossquill:other', '"ignored"');
    expect(seen).toEqual(['history', 'a\u2028b\u2029</script><script>x()</script>']);
  });

  it('tells the native side once per event name and again when the last listener goes', async () => {
    const posted = fakeNative(() => '{"ok":true,"value":null}');
    const off1 = await listen('quick-capture-requested', () => undefined);
    const off2 = await listen('quick-capture-requested', () => undefined);
    off1();
    off2();
    off2();
    await Promise.resolve();
    expect(posted.map((m) => [m.cmd, m.args])).toEqual([
      ['plugin:event|listen', '{"event":"quick-capture-requested"}'],
      ['plugin:event|unlisten', '{"event":"quick-capture-requested"}'],
    ]);
  });

  it('keeps delivering when one listener throws, and drops a payload that is not JSON', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const seen: unknown[] = [];
    await listen('e', () => {
      throw new Error('boom');
    });
    await listen('e', (e) => seen.push(e.payload));
    receive('e', '{"n":1}');
    receive('e', '{not json');
    expect(seen).toEqual([{ n: 1 }]);
    error.mockRestore();
  });

  it('emitTo addresses a window with the payload as data', async () => {
    const calls: [string, unknown][] = [];
    installBackend({ invoke: async (command, args) => void calls.push([command, args]) });
    await emitTo('main', 'mossquill:sounding-board:prompt', { text: 'hi' });
    await emitTo('main', 'mossquill:sounding-board:ready');
    expect(calls).toEqual([
      ['plugin:event|emit_to', { target: 'main', event: 'mossquill:sounding-board:prompt', payload: { text: 'hi' } }],
      ['plugin:event|emit_to', { target: 'main', event: 'mossquill:sounding-board:ready', payload: null }],
    ]);
  });

  it('an installed backend names the window and receives test events', async () => {
    installBackend({ invoke: async () => null, windowLabel: 'sounding-board' });
    expect(currentWindowLabel()).toBe('sounding-board');
    const seen: unknown[] = [];
    await listen('mossquill:sounding-board:state', (e) => seen.push(e.payload));
    deliverEvent('mossquill:sounding-board:state', { messages: [] });
    expect(seen).toEqual([{ messages: [] }]);
  });
});

describe('close requests', () => {
  it.each([
    ['destroys the window after a handler that does not prevent it', false, ['plugin:window|destroy']],
    ['leaves the window to a handler that prevents it', true, []],
  ])('%s', async (_name, prevent, expected) => {
    const calls: string[] = [];
    installBackend({ invoke: async (command) => void calls.push(command) });
    await onCloseRequested(async (event) => {
      if (prevent) event.preventDefault();
    });
    calls.length = 0;
    deliverEvent(CLOSE_REQUESTED_EVENT, null);
    await new Promise((r) => setTimeout(r, 0));
    expect(calls).toEqual(expected);
  });
});

describe('typed calls read each reply through its guard', () => {
  const answering = (reply: unknown) => installBackend({ invoke: async () => reply });

  it.each<[string, CommandName, unknown, unknown]>([
    ['keeps the names of a document list', 'get_files', ['a.md', 3, 'b.md'], ['a.md', 'b.md']],
    ['fills a save result that left fields out', 'save_file_with_revision', null,
      { saved: false, conflict: false, revision: null, historyWarning: null }],
    ['keeps only the versions that have an id', 'list_history', [{ id: 'c1', kind: 'save' }, { kind: 'save' }, null],
      [{ id: 'c1', kind: 'save' }]],
    ['reads a missing update as none', 'plugin:updater|check', null, null],
  ])('%s', async (_name, command, reply, expected) => {
    answering(reply);
    await expect(call(command, {} as never)).resolves.toEqual(expected);
  });

  // A document read as empty would be saved back over the file.
  it.each<[string, CommandName, unknown, string]>([
    ['a document without its revision', 'load_file_with_revision', { content: 'text' }, 'The document could not be read'],
    ['a document list that is no list', 'get_files', { files: [] }, 'The document list could not be read'],
    ['an update offer without a version', 'plugin:updater|check', { rid: 1 }, 'The update feed gave an unreadable answer'],
  ])('rejects %s', async (_name, command, reply, message) => {
    answering(reply);
    await expect(call(command, {} as never)).rejects.toThrow(message);
  });

  it('passes a native rejection through unchanged', async () => {
    const value = { code: 'too_large', message: 'big' };
    installBackend({ invoke: async () => Promise.reject(value) });
    await expect(call('save_asset', new Uint8Array([1]))).rejects.toBe(value);
  });
});
