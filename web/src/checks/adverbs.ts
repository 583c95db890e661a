/*
 * Adverb marks of the visible lines, found by an English part-of-speech
 * library, recomputed 300 ms after changes.
 *
 * The library takes tens of milliseconds for a screenful of prose, so in the
 * app the program runs it (`find_adverbs`, off the page's thread and off the
 * web process, in a script engine of its own); where there is no program to
 * ask (tests, a browser) the page finds them itself. A result that arrives
 * after a newer change is not applied, and a request the program refuses
 * keeps the marks as they are. The library and its model (built with the
 * page, web/tools/adverb-model.ts) take a while to load when they first run,
 * so nothing is asked before the restored shell is on screen. While the
 * writer has the marks turned off (Review Adverbs: Off) nothing is found, so
 * the finder and its model, tens of megabytes, are not loaded; turning them
 * on finds them at once.
 *
 * Exported API
 *   adverbExtensions()      state field + plugin
 */
import { StateEffect, type Extension } from '@codemirror/state';
import { Decoration, type DecorationSet, type EditorView } from '@codemirror/view';
import { pausedMarks } from './paused-marks';
import { afterShellShown } from '../foundation/first-frame';
import { recordDiagnostic } from '../foundation/diagnostics';
import { call, nativeAvailable } from '../native/api';
import { widenToLines } from './line-reach';
import { loadAdverbFinder } from './adverb-library';

type Ranges = [number, number][][];

let finderModule: Promise<typeof import('./adverb-finder')> | null = null;

function findInPage(texts: string[]): Promise<Ranges> {
  finderModule ??= loadAdverbFinder();
  return finderModule.then(({ findAdverbs }) => texts.map(findAdverbs));
}

function findAdverbRanges(texts: string[]): Promise<Ranges | null> {
  if (!nativeAvailable()) return findInPage(texts);
  return call('find_adverbs', { texts }).catch(() => {
    recordDiagnostic('adverbs_failed');
    return null;
  });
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
  // The finder and its model load only once the restored shell is on screen.
  async compute(view) {
    await afterShellShown();
    if (marksOff()) {
      refreshWhenOn(view);
      return Decoration.none;
    }
    const chunks = visibleLines(view);
    const ranges = await findAdverbRanges(chunks.map((chunk) => chunk.text));
    return ranges ? adverbDecorations(chunks, ranges) : null;
  },
});

export const adverbMarks = adverbs.field;

export function adverbExtensions(): Extension {
  return adverbs.extension;
}
