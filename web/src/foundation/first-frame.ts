/*
 * The restored shell's first frame. Work the writer cannot see until the restored
 * documents are on screen (the spelling dictionary and its workers, the adverb
 * finder) waits for it, so that it does not take the cores that frame needs; with no
 * shell being restored nothing waits.
 *
 * Exported API
 *   afterNextPaint()               resolves once the page has drawn a frame (or soon, where it draws none)
 *   holdUntilShown(restored)       later work waits for `restored` to settle and a frame after it
 *   afterShellShown()              resolves when that is done (at once when nothing holds it)
 */

// A hidden window or a page without frames draws none; the wait ends anyway.
const NO_FRAME_MS = 200;

export function afterNextPaint(): Promise<void> {
  return new Promise((resolve) => {
    const fallback = setTimeout(resolve, NO_FRAME_MS);
    if (typeof requestAnimationFrame !== 'function') return;
    requestAnimationFrame(() => setTimeout(() => {
      clearTimeout(fallback);
      resolve();
    }, 0));
  });
}

let shown: Promise<void> = Promise.resolve();

export function holdUntilShown(restored: Promise<unknown>): void {
  shown = restored.then(afterNextPaint, afterNextPaint);
}

export function afterShellShown(): Promise<void> {
  return shown;
}
