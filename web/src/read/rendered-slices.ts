// Putting a long document's rendered view on the page a run of blocks at a
// time. Parsing and laying out 100,000 words takes seconds on a busy machine;
// in one task it holds back every frame behind it, the restored shell's first
// among them. The first run goes in at once, the rest when the page is idle.

import { sanitizeReadModeFragment } from './sanitize';

// Source characters per run: a few screens of text, a few milliseconds' work.
export const SLICE_CHARS = 8_000;
// How long one idle turn may keep filling before it lets the page draw.
const TURN_MS = 8;
// Where the page has no idle callbacks (this web view has none), a turn waits
// until the writer has not typed, clicked or scrolled for this long, so that
// no run is put in between two keys.
const QUIET_MS = 300;

let lastInputAt = -Infinity;
let watchingInput = false;

function watchInput(): void {
  if (watchingInput || typeof window === 'undefined') return;
  watchingInput = true;
  const note = () => {
    lastInputAt = performance.now();
  };
  for (const type of ['keydown', 'pointerdown', 'wheel', 'input']) {
    window.addEventListener(type, note, { capture: true, passive: true });
  }
}

export interface FillHooks {
  // A run's nodes, before they go into the view (images are loaded from here).
  prepare(nodes: DocumentFragment): void;
  // Every run is in; a detached fill has been put in place of the old content.
  done(): void;
  failed(failure: unknown): void;
}

interface Filling {
  content: string;
  live: boolean;
  cancelled: boolean;
  // Where the view is to stand once the content reaches that far.
  target: { top: number; left: number } | null;
  wrapper: HTMLElement;
}

const fillings = new WeakMap<HTMLElement, Filling>();

type Turn = (timeLeft: () => number) => void;

function whenIdle(turn: Turn): void {
  if (typeof requestIdleCallback === 'function') {
    requestIdleCallback((deadline) => turn(() => deadline.timeRemaining()), { timeout: 200 });
    return;
  }
  watchInput();
  const attempt = () => {
    const quietFor = performance.now() - lastInputAt;
    if (quietFor < QUIET_MS) {
      setTimeout(attempt, QUIET_MS - quietFor);
      return;
    }
    const until = performance.now() + TURN_MS;
    turn(() => until - performance.now());
  };
  setTimeout(attempt, 0);
}

function reachable(view: HTMLElement, top: number): boolean {
  return view.scrollHeight - view.clientHeight >= top;
}

function placeAt(view: HTMLElement, filling: Filling): void {
  const target = filling.target;
  if (!target) return;
  filling.target = null;
  view.scrollTop = target.top;
  view.scrollLeft = target.left;
  filling.wrapper.style.removeProperty('visibility');
}

// The fill of `view` that is running: its content, and whether it fills the
// view in sight (live) or off the page.
export function runningFill(view: HTMLElement): { content: string; live: boolean } | null {
  const filling = fillings.get(view);
  return filling && !filling.cancelled ? { content: filling.content, live: filling.live } : null;
}

export function cancelFill(view: HTMLElement): void {
  const filling = fillings.get(view);
  if (filling) filling.cancelled = true;
  fillings.delete(view);
  view.removeAttribute('aria-busy');
}

// Fills `wrapper` with the runs and, when `live`, keeps it in `view` the whole
// time (the view was empty); otherwise the view keeps its old content until
// the last run is in and the wrapper takes its place, so its scroll position
// stays where it was. `runs` may be the function that makes them: a long
// document's parse is then the first turn's work, not the caller's.
export function fillInSlices(view: HTMLElement, wrapper: HTMLElement, content: string,
  runs: string[] | (() => string[]), live: boolean, hooks: FillHooks): void {
  const previous = fillings.get(view);
  cancelFill(view);
  const filling: Filling = {
    content, live, cancelled: false, wrapper,
    // A position still waiting for the old fill's content waits for this one's.
    target: previous?.live && previous.target ? previous.target : null,
  };
  fillings.set(view, filling);
  let next = 0;
  let slices: string[] = typeof runs === 'function' ? [] : runs;
  let made = typeof runs !== 'function';
  const putNext = (): boolean => {
    if (!made) {
      slices = (runs as () => string[])();
      made = true;
    }
    const nodes = sanitizeReadModeFragment(slices[next]);
    hooks.prepare(nodes);
    wrapper.appendChild(nodes);
    next += 1;
    return next < slices.length;
  };
  const finish = () => {
    fillings.delete(view);
    view.removeAttribute('aria-busy');
    if (!live) view.replaceChildren(wrapper);
    placeAt(view, filling);
    hooks.done();
  };
  const fail = (failure: unknown) => {
    fillings.delete(view);
    view.removeAttribute('aria-busy');
    filling.cancelled = true;
    hooks.failed(failure);
  };
  const turn: Turn = (timeLeft) => {
    if (filling.cancelled) return;
    if (!view.isConnected) {
      cancelFill(view);
      return;
    }
    try {
      let more = true;
      do more = putNext();
      while (more && timeLeft() > 0);
      if (!more) {
        finish();
        return;
      }
      if (live && filling.target && reachable(view, filling.target.top)) placeAt(view, filling);
    } catch (failure) {
      fail(failure);
      return;
    }
    whenIdle(turn);
  };
  if (live) {
    if (filling.target) wrapper.style.visibility = 'hidden';
    view.replaceChildren(wrapper);
  }
  // Assistive technology waits for the whole; so may anything that reads it.
  view.setAttribute('aria-busy', 'true');
  if (!made) {
    whenIdle(turn);
    return;
  }
  // The first run at once: all of a short document, the top of a long one.
  try {
    if (!putNext()) {
      finish();
      return;
    }
  } catch (failure) {
    fail(failure);
    return;
  }
  whenIdle(turn);
}

// Scrolls a rendered view, or, while it is still being filled and the content
// does not reach that far yet, has it scrolled there once it does (its content
// hidden meanwhile, so that the writer does not see it jump).
export function scrollRenderedView(view: HTMLElement, top: number, left: number): void {
  const filling = fillings.get(view);
  if (!filling || !filling.live || reachable(view, top)) {
    view.scrollTop = top;
    view.scrollLeft = left;
    if (filling) filling.target = null;
    filling?.wrapper.style.removeProperty('visibility');
    return;
  }
  filling.target = { top, left };
  filling.wrapper.style.visibility = 'hidden';
}

// Where a rendered view stands, or is to stand once its content is in.
export function renderedViewPosition(view: HTMLElement): { top: number; left: number } {
  const target = fillings.get(view)?.target;
  return target ? { ...target } : { top: view.scrollTop, left: view.scrollLeft };
}
