import { updateInertState } from '../foundation/overlays';
import { canTakeFocusBack, focusActiveEditor } from '../foundation/focus';
import { localNumber } from '../foundation/word-count-text';

export interface NumberQuestion {
  title: string;
  label: string;
  min: number;
  max: number;
  initial: number | null;
  submitLabel: string;
}

interface OpenDialog {
  close: (value: number | null) => void;
}
let current: OpenDialog | null = null;

export function parseWholeNumber(text: string, min: number, max: number): number | null {
  const cleaned = text.trim().replace(/[,\s]/g, '');
  if (!/^\d+$/.test(cleaned)) return null;
  const n = Number(cleaned);
  return Number.isSafeInteger(n) && n >= min && n <= max ? n : null;
}

export function askWholeNumber(question: NumberQuestion): Promise<number | null> {
  current?.close(null);
  const app = document.getElementById('app');
  if (!app) return Promise.resolve(null);
  const returnFocus = document.activeElement;
  return new Promise((resolve) => {
    const overlay = document.createElement('div');
    overlay.className = 'settings-overlay number-dialog-overlay active';
    overlay.setAttribute('aria-hidden', 'false');
    const modal = document.createElement('div');
    modal.className = 'settings-modal number-dialog-modal';
    modal.setAttribute('role', 'dialog');
    modal.setAttribute('aria-modal', 'true');
    modal.setAttribute('aria-labelledby', 'number-dialog-title');
    const title = document.createElement('h2');
    title.id = 'number-dialog-title';
    title.textContent = question.title;
    const field = document.createElement('div');
    field.className = 'settings-field';
    const label = document.createElement('label');
    label.htmlFor = 'number-dialog-input';
    label.textContent = question.label;
    const input = document.createElement('input');
    input.id = 'number-dialog-input';
    input.type = 'text';
    input.inputMode = 'numeric';
    input.autocomplete = 'off';
    input.spellcheck = false;
    input.value = question.initial === null ? '' : String(question.initial);
    input.setAttribute('aria-describedby', 'number-dialog-error');
    const error = document.createElement('p');
    error.id = 'number-dialog-error';
    error.className = 'settings-error';
    error.setAttribute('role', 'alert');
    error.hidden = true;
    field.append(label, input, error);
    const actions = document.createElement('div');
    actions.className = 'settings-actions';
    const cancel = document.createElement('button');
    cancel.type = 'button';
    cancel.textContent = 'Cancel';
    const submit = document.createElement('button');
    submit.type = 'button';
    submit.className = 'primary-action';
    submit.textContent = question.submitLabel;
    actions.append(cancel, submit);
    modal.append(title, field, actions);
    overlay.appendChild(modal);

    const me: OpenDialog = {
      close: (value) => {
        if (current !== me) return;
        current = null;
        overlay.remove();
        updateInertState();
        if (canTakeFocusBack(returnFocus)) returnFocus.focus();
        else focusActiveEditor();
        resolve(value);
      },
    };
    const trySubmit = () => {
      const n = parseWholeNumber(input.value, question.min, question.max);
      if (n === null) {
        error.textContent =
          `Enter a whole number from ${localNumber(question.min)} to ${localNumber(question.max)}.`;
        error.hidden = false;
        input.setAttribute('aria-invalid', 'true');
        input.focus();
        return;
      }
      me.close(n);
    };
    submit.addEventListener('click', trySubmit);
    cancel.addEventListener('click', () => me.close(null));
    input.addEventListener('keydown', (event) => {
      if (event.key === 'Enter') {
        event.preventDefault();
        trySubmit();
      }
    });
    overlay.addEventListener('keydown', (event) => {
      if (event.key === 'Escape') {
        event.preventDefault();
        event.stopPropagation();
        me.close(null);
      }
    });
    current = me;
    app.appendChild(overlay);
    updateInertState();
    input.focus();
    input.select();
  });
}
