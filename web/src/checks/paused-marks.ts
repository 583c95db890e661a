/*
 * Marks recomputed after a pause in typing, as the spelling and adverb checks
 * keep them: a field of marks that move with the text until the next result
 * replaces them, and a view plugin that asks for that result `pauseMs` after
 * the last change or viewport move (at once when the view opens or
 * `refreshNow` says so). A result that arrives after a newer request, or
 * after the view has gone, is dropped; null keeps the marks as they are.
 */
import { StateEffect, StateField, type Extension } from '@codemirror/state';
import { Decoration, type DecorationSet, EditorView, ViewPlugin, type ViewUpdate } from '@codemirror/view';

export interface PausedMarksOptions {
  pauseMs: number;
  refreshNow?: (update: ViewUpdate) => boolean;
  compute(view: EditorView): DecorationSet | null | Promise<DecorationSet | null>;
}

export function pausedMarks(options: PausedMarksOptions): { field: StateField<DecorationSet>; extension: Extension } {
  const replace = StateEffect.define<DecorationSet>();
  const field = StateField.define<DecorationSet>({
    create: () => Decoration.none,
    update(marks, tr) {
      let next = marks.map(tr.changes);
      for (const e of tr.effects) if (e.is(replace)) next = e.value;
      return next;
    },
    provide: (f) => EditorView.decorations.from(f),
  });

  const plugin = ViewPlugin.fromClass(
    class {
      private timer: ReturnType<typeof setTimeout> | null = null;
      // Raised by every request; a result computed for an older one is not applied.
      private generation = 0;
      private destroyed = false;
      constructor(private readonly view: EditorView) {
        this.schedule(0);
      }
      update(update: ViewUpdate): void {
        if (options.refreshNow?.(update)) this.schedule(0);
        else if (update.docChanged || update.viewportChanged) this.schedule(options.pauseMs);
      }
      private schedule(delay: number): void {
        this.generation += 1;
        if (this.timer !== null) clearTimeout(this.timer);
        this.timer = setTimeout(() => {
          this.timer = null;
          this.compute();
        }, delay);
      }
      private compute(): void {
        const generation = this.generation;
        const apply = (marks: DecorationSet | null) => {
          if (!marks || this.destroyed || generation !== this.generation) return;
          this.view.dispatch({ effects: replace.of(marks) });
        };
        const result = options.compute(this.view);
        if (result instanceof Promise) result.then(apply, () => undefined);
        else apply(result);
      }
      destroy(): void {
        this.destroyed = true;
        if (this.timer !== null) clearTimeout(this.timer);
        this.timer = null;
      }
    },
  );

  return { field, extension: [field, plugin] };
}
