// A per-keystroke breakdown for the page benchmark (PAGE_BENCH_PROFILE=1):
// where the time between the key event and the frame after it goes. It
// wraps the editor view's own methods from outside, so the app is measured
// as it ships. The wrappers themselves slow each key down (a quiet run read
// a 25 ms median with them against 18 ms without), so read the parts as
// shares of a keystroke, not as the benchmark's figures.
export const PROFILE_PROBE = `
const content = document.querySelector('#editor-container .editor-pane .cm-content');
const view = content && content.cmTile && content.cmTile.root && content.cmTile.root.view;
if (!view) return 'no editor view';
const records = window.__benchProfile = [];
let current = null;
const now = () => performance.now();
function timed(owner, name, slot) {
  const original = owner[name];
  if (typeof original !== 'function' || original.__benchWrapped) return;
  const wrapped = function (...args) {
    const t0 = now();
    try { return original.apply(this, args); } finally {
      if (current) current[slot] = (current[slot] || 0) + (now() - t0);
    }
  };
  wrapped.__benchWrapped = true;
  owner[name] = wrapped;
}
timed(view, 'dispatch', 'dispatch');
timed(view, 'update', 'viewUpdate');
timed(view, 'updatePlugins', 'plugins');
timed(view, 'measure', 'measure');
timed(view.viewState, 'update', 'viewState');
timed(view.docView, 'update', 'docView');
timed(view.docView, 'updateSelection', 'selection');
for (const name of ['updateAttrs', 'showAnnouncements', 'docViewUpdate', 'requestMeasure', 'mountStyles', 'updatePlugins']) timed(view, name, 'v:' + name);
timed(view.inputState, 'update', 'v:inputState.update');
timed(view.observer, 'clear', 'v:observer.clear');
timed(view.observer, 'readChange', 'v:observer.readChange');
timed(view.observer, 'flush', 'v:observer.flush');
// The update listeners live in a facet value the view reads on every update.
const listeners = view.state.facet(view.constructor.updateListener);
listeners.forEach((listener, index) => {
  const holder = { run: listener };
  timed(holder, 'run', 'l:listener#' + index);
  listeners[index] = holder.run;
});
const pluginNames = [];
view.plugins.forEach((plugin, index) => {
  const value = plugin.value;
  if (!value || typeof value.update !== 'function') return;
  const name = (value.constructor && value.constructor.name !== 'Object' ? value.constructor.name : 'plugin') + '#' + index;
  pluginNames.push(name);
  timed(value, 'update', 'p:' + name);
});
// Timer and frame callbacks that run while a key is in flight.
for (const [name, slot] of [['setTimeout', 'timers'], ['requestAnimationFrame', 'frameCallbacks']]) {
  const original = window[name];
  window[name] = function (callback, ...rest) {
    if (typeof callback !== 'function') return original.call(window, callback, ...rest);
    return original.call(window, function (...args) {
      const record = current;
      const t0 = now();
      try { return callback.apply(this, args); } finally {
        if (record && record === current) record[slot] = (record[slot] || 0) + (now() - t0);
      }
    }, ...rest);
  };
}
const originalDispatch = view.dispatch;
view.dispatch = function (...args) {
  if (current && current.firstDispatch === undefined) current.firstDispatch = now();
  try { return originalDispatch.apply(this, args); } finally { if (current) current.dispatchEnd = now(); }
};
window.addEventListener('keydown', (event) => {
  current = { ts: event.timeStamp, start: now() };
  const record = current;
  records.push(record);
  const tail = new MessageChannel();
  tail.port1.onmessage = () => { record.taskEnd = now(); };
  tail.port2.postMessage(null);
  requestAnimationFrame((frameTime) => {
    record.frame = now();
    record.frameTime = frameTime;
    const channel = new MessageChannel();
    channel.port1.onmessage = () => { record.painted = now(); if (current === record) current = null; };
    channel.port2.postMessage(null);
  });
}, true);
window.addEventListener('keydown', () => { if (current) current.keydownDone = now(); }, false);
window.addEventListener('input', () => { if (current) current.input = now(); }, true);
window.addEventListener('keyup', () => { if (current && current.keyup === undefined) current.keyup = now(); }, true);
window.addEventListener('selectionchange', () => { if (current && current.sel === undefined) current.sel = now(); }, true);
window.addEventListener('input', () => { if (current) current.inputDone = now(); }, false);
return pluginNames;`;

function median(values) {
  const sorted = values.filter((v) => Number.isFinite(v)).sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor((sorted.length - 1) / 2)] : NaN;
}

function mean(values) {
  const kept = values.filter((v) => Number.isFinite(v));
  return kept.length ? kept.reduce((a, b) => a + b, 0) / kept.length : NaN;
}

function p95(values) {
  const sorted = values.filter((v) => Number.isFinite(v)).sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor((sorted.length - 1) * 0.95)] : NaN;
}

// Lines of `name: mean, median and p95` for the parts of a keystroke. The
// page's clock ticks in whole milliseconds, so the means tell the small parts.
export function profileReport(records) {
  const parts = {
    'event to handler (queue)': (r) => r.start - r.ts,
    'key task (handlers to task end)': (r) => Math.min(r.taskEnd ?? Infinity, r.frame ?? Infinity) - r.start,
    'capture listener to keydown handlers done': (r) => (r.keydownDone ?? r.start) - r.start,
    'keydown done to input event': (r) => (r.input ?? r.keydownDone ?? r.start) - (r.keydownDone ?? r.start),
    'keydown done to first dispatch': (r) => (r.firstDispatch ?? r.keydownDone ?? r.start) - (r.keydownDone ?? r.start),
    'timer callbacks before the paint': (r) => r.timers ?? 0,
    'frame callbacks': (r) => r.frameCallbacks ?? 0,
    'dispatch total': (r) => r.dispatch ?? 0,
    '  state update (fields, parse)': (r) => (r.dispatch ?? 0) - (r.viewUpdate ?? 0),
    '  view update': (r) => r.viewUpdate ?? 0,
    '    viewState.update': (r) => r.viewState ?? 0,
    '    view plugins': (r) => r.plugins ?? 0,
    '    docView.update': (r) => r.docView ?? 0,
    '    DOM selection': (r) => r.selection ?? 0,
    '    update listeners': (r) => Object.keys(r).filter((k) => k.startsWith('l:')).reduce((a, k) => a + r[k], 0),
    '    rest': (r) => (r.viewUpdate ?? 0) - (r.viewState ?? 0) - (r.plugins ?? 0) - (r.docView ?? 0) - (r.selection ?? 0)
      - Object.keys(r).filter((k) => k.startsWith('l:')).reduce((a, k) => a + r[k], 0),
    // The editor takes the change inside the input event's handlers.
    'input handlers': (r) => (r.inputDone ?? NaN) - (r.input ?? NaN),
    'from the handler to: the last dispatch done': (r) => (r.dispatchEnd ?? NaN) - r.start,
    '  the selectionchange event': (r) => (r.sel ?? NaN) - r.start,
    '  the key release': (r) => (r.keyup ?? NaN) - r.start,
    '  the key\'s task done': (r) => (r.taskEnd ?? NaN) - r.start,
    '  the frame': (r) => (r.frame ?? NaN) - r.start,
    'wait for the frame (task end to frame)': (r) => r.frame - Math.min(r.taskEnd ?? Infinity, r.frame),
    'editor measure (in the frame)': (r) => r.measure ?? 0,
    'frame to after paint (rAF work, style, layout, paint)': (r) => r.painted - r.frame,
    'total (event to after paint)': (r) => r.painted - r.ts,
  };
  const lines = [];
  for (const [name, of] of Object.entries(parts)) {
    const values = records.filter((r) => r.painted).map(of);
    lines.push(`  ${name}: mean ${mean(values).toFixed(2)} median ${median(values).toFixed(0)} p95 ${p95(values).toFixed(0)} ms`);
  }
  const pluginKeys = new Set(records.flatMap((r) => Object.keys(r).filter((k) => k.startsWith('p:') || k.startsWith('l:') || k.startsWith('v:'))));
  for (const key of pluginKeys) {
    const values = records.filter((r) => r.painted).map((r) => r[key] ?? 0);
    lines.push(`  plugin ${key.slice(2)}: mean ${mean(values).toFixed(3)} ms`);
  }
  const done = records.filter((r) => r.painted);
  lines.push(`  key released before the paint: ${done.filter((r) => r.keyup !== undefined && r.keyup < r.painted).length} of ${done.length}`);
  // Unsynchronised keys wait a fairly even 0 to 16.7 ms for the next frame.
  const waits = records.filter((r) => r.painted).map((r) => r.frame - Math.min(r.taskEnd ?? Infinity, r.frame));
  const buckets = new Array(10).fill(0);
  for (const w of waits) buckets[Math.min(9, Math.floor(w / 2))] += 1;
  lines.push(`  wait for the frame, 2 ms buckets: ${buckets.join(' ')}`);
  return lines;
}
