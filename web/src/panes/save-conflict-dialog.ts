import { updateInertState } from '../foundation/overlays';
import { canTakeFocusBack, focusActiveEditor } from '../foundation/focus';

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
    const returnFocus = document.activeElement;
    const overlay = document.createElement('div');
    overlay.className = 'save-conflict-overlay';
    const dialog = document.createElement('section');
    dialog.className = 'save-conflict-dialog';
    dialog.setAttribute('role', 'dialog');
    dialog.setAttribute('aria-modal', 'true');
    dialog.setAttribute('aria-labelledby', 'save-conflict-title');
    dialog.setAttribute('aria-describedby', 'save-conflict-description');
    const title = document.createElement('h2');
    title.id = 'save-conflict-title';
    title.textContent = 'This file changed on disk';
    const description = document.createElement('p');
    description.id = 'save-conflict-description';
    description.textContent =
      `${name} was modified outside mossquill. Choose which version to keep, or compare both before deciding.`;
    const actions = document.createElement('div');
    actions.className = 'save-conflict-actions';
    const buttons = CHOICES.map((choice) => {
      const button = document.createElement('button');
      button.type = 'button';
      button.dataset.resolution = choice.resolution;
      button.textContent = choice.label;
      if (choice.danger) button.className = 'danger';
      button.addEventListener('click', () => {
        overlay.remove();
        updateInertState();
        if (canTakeFocusBack(returnFocus)) returnFocus.focus();
        else if (!isSaveConflictDialogOpen()) focusActiveEditor();
        resolve(choice.resolution);
      });
      actions.appendChild(button);
      return button;
    });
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
    dialog.append(title, description, actions);
    overlay.appendChild(dialog);
    app.appendChild(overlay);
    updateInertState();
    buttons[1].focus();
  });
}

export function askSaveConflict(name: string): Promise<ConflictChoice> {
  const answer = queue.then(() => showDialog(name));
  queue = answer.catch(() => undefined);
  return answer;
}
