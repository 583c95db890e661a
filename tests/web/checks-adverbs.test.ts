// Adverb marks found by a worker: the marks of its answer, an answer that
// comes after a newer change is dropped, a worker that fails hands the work
// to the page, and no worker while the writer has the marks turned off.
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { EditorView } from '@codemirror/view';
import { adverbExtensions, adverbMarks, type AdverbWorkerPort, setAdverbWorkerForTests } from '../../web/src/checks/adverbs';
import { findAdverbs } from '../../web/src/checks/adverb-finder';
import type { AdverbReply, AdverbRequest } from '../../web/src/checks/adverb-worker';
import { destroyViews, markedTexts, mountView, tick } from './checks-views';

// The first finder call loads the language model, which is slow on a busy machine.
vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

// A worker in this thread that answers with the real finder when released.
function heldWorker() {
  const requests: AdverbRequest[] = [];
  let onMessage: (event: MessageEvent<AdverbReply>) => void = () => undefined;
  let onError: (event: Event) => void = () => undefined;
  const port: AdverbWorkerPort = {
    postMessage: (request) => requests.push(request),
    addEventListener(type: 'message' | 'error', listener: (event: MessageEvent<AdverbReply>) => void) {
      if (type === 'message') onMessage = listener;
      else onError = listener as (event: Event) => void;
    },
  };
  return {
    port,
    requests,
    release() {
      for (const { id, texts } of requests.splice(0)) {
        onMessage({ data: { id, ranges: texts.map(findAdverbs) } } as MessageEvent<AdverbReply>);
      }
    },
    fail() {
      onError(new Event('error'));
    },
  };
}

const view = (doc: string) => mountView(doc, [adverbExtensions()]);
const marked = (v: EditorView) => markedTexts(v, adverbMarks);

afterEach(() => {
  destroyViews();
  setAdverbWorkerForTests(null);
  document.body.classList.remove('pref-adverb-off', 'pref-adverb-line');
});

describe('adverb marks turned off', () => {
  it('start no worker while off, and mark the text once they are turned on', async () => {
    const worker = heldWorker();
    let started = 0;
    setAdverbWorkerForTests(() => {
      started += 1;
      return worker.port;
    });
    document.body.classList.add('pref-adverb-off');
    const v = view('She walked quickly.');
    await tick(400);
    v.dispatch({ changes: { from: 0, insert: 'Anna: ' } });
    await tick(400);
    expect(started).toBe(0);
    expect(marked(v)).toEqual([]);
    document.body.classList.replace('pref-adverb-off', 'pref-adverb-line');
    await tick(50);
    expect(worker.requests.map((r) => r.texts)).toEqual([['Anna: She walked quickly.']]);
    worker.release();
    await tick();
    expect(marked(v)).toEqual(['quickly']);
  });
});

describe('adverb marks from a worker', () => {
  it('mark what the worker found and drop an answer to an older text', async () => {
    const worker = heldWorker();
    setAdverbWorkerForTests(() => worker.port);
    const v = view('She walked quickly.');
    await tick();
    expect(worker.requests.map((r) => r.texts)).toEqual([['She walked quickly.']]);
    v.dispatch({ changes: { from: 0, insert: 'Really? ' } });
    worker.release();
    await tick();
    expect(marked(v)).toEqual([]);
    await tick(320);
    worker.release();
    await tick();
    expect(marked(v)).toEqual(['Really', 'quickly']);
  });

  it('find them in the page once the worker fails, for the waiting request too', async () => {
    const worker = heldWorker();
    setAdverbWorkerForTests(() => worker.port);
    const v = view('He slowly smiled.');
    await tick();
    worker.fail();
    await tick();
    expect(marked(v)).toEqual(['slowly']);
    const w = view('They ran quickly.');
    await tick();
    expect(marked(w)).toEqual(['quickly']);
    expect(worker.requests).toHaveLength(1);
  });
});
