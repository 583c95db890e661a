/*
 * Adverb marks of the visible lines, found by an English part-of-speech
 * library, recomputed 300 ms after changes.
 *
 * The library takes tens of milliseconds for a screenful of prose, so it runs
 * in a module worker shared by all panes (in the page where there are no
 * workers); a result that arrives after a newer change is not applied. The
 * library and its model (built with the page, web/tools/adverb-model.ts) take
 * a while to load when their module first runs, so the page loads them only
 * when it must find adverbs itself, never at start-up. While the
 * writer has the marks turned off (Review Adverbs: Off) nothing is found, so
 * the worker and its model, tens of megabytes, are not started; turning them
 * on finds them at once.
 *
 * Exported API
 *   adverbExtensions()      state field + plugin
 *   setAdverbWorkerForTests(start)   how the worker starts; null finds them in the page
 */
import { StateEffect, type Extension } from '@codemirror/state';
import { Decoration, type DecorationSet, type EditorView } from '@codemirror/view';
import { pausedMarks } from './paused-marks';
import { afterShellShown } from '../foundation/first-frame';
import { widenToLines } from './line-reach';
import type { AdverbReply, AdverbRequest } from './adverb-worker';
import { loadAdverbFinder } from './adverb-library';

type Ranges = [number, number][][];

/** Where the adverbs of texts are found: in the page, or in the worker. */
interface AdverbFinder {
  find(texts: string[]): Promise<Ranges | null>;
}

let finderModule: Promise<typeof import('./adverb-finder')> | null = null;

const inPage: AdverbFinder = {
  find(texts) {
    finderModule ??= loadAdverbFinder();
    return finderModule.then(({ findAdverbs }) => texts.map(findAdverbs));
  },
};

/** What the page needs of a worker. */
export interface AdverbWorkerPort {
  postMessage(request: AdverbRequest): void;
  addEventListener(type: 'message', listener: (event: MessageEvent<AdverbReply>) => void): void;
  addEventListener(type: 'error', listener: (event: Event) => void): void;
}

function startAdverbWorker(): AdverbWorkerPort {
  return new Worker(new URL('./adverb-worker.ts', import.meta.url), { type: 'module', name: 'adverbs' });
}

let startWorker: (() => AdverbWorkerPort) | null = startAdverbWorker;
let finder: AdverbFinder | null = null;

export function setAdverbWorkerForTests(start: (() => AdverbWorkerPort) | null): void {
  startWorker = start;
  finder = null;
}

// A worker that cannot start or fails hands its requests, and all later
// ones, to the page.
function workerFinder(port: AdverbWorkerPort): AdverbFinder {
  const pending = new Map<number, { texts: string[]; resolve(ranges: Ranges | null): void }>();
  let nextId = 1;
  let failed = false;
  const fallBack = () => {
    if (failed) return;
    failed = true;
    if (finder === workerBacked) finder = inPage;
    for (const request of pending.values()) {
      void inPage.find(request.texts).then(request.resolve, () => request.resolve(null));
    }
    pending.clear();
  };
  port.addEventListener('message', (event) => {
    const request = pending.get(event.data.id);
    if (!request) return;
    pending.delete(event.data.id);
    request.resolve(event.data.ranges);
  });
  port.addEventListener('error', (event) => {
    event.preventDefault();
    fallBack();
  });
  const workerBacked: AdverbFinder = {
    find(texts) {
      if (failed) return inPage.find(texts);
      const id = nextId++;
      return new Promise((resolve) => {
        pending.set(id, { texts, resolve });
        port.postMessage({ id, texts });
      });
    },
  };
  return workerBacked;
}

function currentFinder(): AdverbFinder {
  if (finder) return finder;
  const start = startWorker;
  if (!start || (start === startAdverbWorker && typeof Worker !== 'function')) return (finder = inPage);
  try {
    finder = workerFinder(start());
  } catch {
    finder = inPage;
  }
  return finder;
}

const adverbMark = Decoration.mark({ class: 'cm-adverb' });

// The visible ranges widened to whole lines, as far as the lines' reach.
function visibleLines(view: EditorView): { start: number; text: string }[] {
  return view.visibleRanges.map((range) => {
    const { from, to } = widenToLines(view.state.doc, range.from, range.to);
    return { start: from, text: view.state.doc.sliceString(from, to) };
  });
}

function adverbDecorations(chunks: { start: number }[], found: Ranges): DecorationSet {
  const ranges: [number, number][] = [];
  chunks.forEach((chunk, i) => {
    for (const [s, e] of found[i] ?? []) ranges.push([chunk.start + s, chunk.start + e]);
  });
  ranges.sort((a, b) => a[0] - b[0] || a[1] - b[1]);
  return Decoration.set(ranges.map(([s, e]) => adverbMark.range(s, e)), true);
}

// The appearance marks turned-off adverbs on the body (prefs/appearance.ts).
const marksOff = (): boolean => typeof document !== 'undefined' && document.body.classList.contains('pref-adverb-off');

const refreshAdverbs = StateEffect.define<null>();
const waitingViews = new Set<EditorView>();
let offWatcher: MutationObserver | null = null;

// Views whose marks were skipped while they were off are refreshed when the
// writer turns them on.
function refreshWhenOn(view: EditorView): void {
  waitingViews.add(view);
  if (offWatcher || typeof MutationObserver !== 'function') return;
  offWatcher = new MutationObserver(() => {
    if (marksOff()) return;
    offWatcher?.disconnect();
    offWatcher = null;
    const views = [...waitingViews];
    waitingViews.clear();
    for (const waiting of views) if (waiting.dom.isConnected) waiting.dispatch({ effects: refreshAdverbs.of(null) });
  });
  offWatcher.observe(document.body, { attributes: true, attributeFilter: ['class'] });
}

const adverbs = pausedMarks({
  pauseMs: 300,
  refreshNow: (update) => update.transactions.some((tr) => tr.effects.some((e) => e.is(refreshAdverbs))),
  // The worker and its model start only once the restored shell is on screen.
  async compute(view) {
    await afterShellShown();
    if (marksOff()) {
      refreshWhenOn(view);
      return Decoration.none;
    }
    const chunks = visibleLines(view);
    const ranges = await currentFinder().find(chunks.map((chunk) => chunk.text));
    return ranges ? adverbDecorations(chunks, ranges) : null;
  },
});

export const adverbMarks = adverbs.field;

export function adverbExtensions(): Extension {
  return adverbs.extension;
}
