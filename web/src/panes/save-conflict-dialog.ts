import { closeOverlay, openOverlay } from '../foundation/overlays';
import { focusActiveEditor } from '../foundation/focus';
import { el } from '../foundation/element';

export type ConflictChoice = 'reload' | 'compare' | 'overwrite';

const CHOICES: ReadonlyArray<{ resolution: ConflictChoice; label: string; danger?: boolean }> = [
  { resolution: 'reload', label: 'Reload disk version' },
  { resolution: 'compare', label: 'Compare changes' },
  { resolution: 'overwrite', label: 'Overwrite disk version', danger: true },
];

// Dialogs are shown one at a time, in the order they were asked for.
let queue: Promise<unknown> = Promise.resolve();

export function isSaveConflictDialogOpen(): boolean {
  return document.querySelector('.save-conflict-overlay') !== null;
}

function showDialog(name: string): Promise<ConflictChoice> {
  return new Promise((resolve) => {
    const app = document.getElementById('app') ?? document.body;
    const overlay = el('div', { class: 'save-conflict-overlay' });
    const buttons = CHOICES.map((choice) => el('button', {
      class: choice.danger ? 'danger' : undefined,
      attrs: { type: 'button', 'data-resolution': choice.resolution },
      text: choice.label,
      on: {
        click: () => {
          overlay.remove();
          closeOverlay(overlay, undefined, () => {
            if (!isSaveConflictDialogOpen()) focusActiveEditor();
          });
          resolve(choice.resolution);
        },
      },
    }));
    overlay.addEventListener('keydown', (event) => {
      if (event.key !== 'Tab') return;
      const first = buttons[0];
      const last = buttons[buttons.length - 1];
      if (!event.shiftKey && document.activeElement === last) {
        event.preventDefault();
        first.focus();
      } else if (event.shiftKey && document.activeElement === first) {
        event.preventDefault();
        last.focus();
      }
    });
    overlay.appendChild(el(
      'section',
      {
        class: 'save-conflict-dialog',
        attrs: {
          role: 'dialog',
          'aria-modal': 'true',
          'aria-labelledby': 'save-conflict-title',
          'aria-describedby': 'save-conflict-description',
        },
      },
      el('h2', { attrs: { id: 'save-conflict-title' }, text: 'This file changed on disk' }),
      el('p', {
        attrs: { id: 'save-conflict-description' },
        text: `${name} was modified outside mossquill. Choose which version to keep, or compare both before deciding.`,
      }),
      el('div', { class: 'save-conflict-actions' }, ...buttons),
    ));
    app.appendChild(overlay);
    openOverlay(overlay, buttons[1]);
  });
}

export function askSaveConflict(name: string): Promise<ConflictChoice> {
  const answer = queue.then(() => showDialog(name));
  queue = answer.catch(() => undefined);
  return answer;
}
