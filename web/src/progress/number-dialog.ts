import { closeOverlay, openOverlay } from '../foundation/overlays';
import { localNumber } from '../foundation/word-count-text';
import { el } from '../foundation/element';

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
  return new Promise((resolve) => {
    const input = el('input', {
      attrs: {
        id: 'number-dialog-input',
        type: 'text',
        inputmode: 'numeric',
        autocomplete: 'off',
        spellcheck: 'false',
        'aria-describedby': 'number-dialog-error',
      },
    });
    input.value = question.initial === null ? '' : String(question.initial);
    const error = el('p', { class: 'settings-error', attrs: { id: 'number-dialog-error', role: 'alert', hidden: true } });
    const cancel = el('button', { attrs: { type: 'button' }, text: 'Cancel' });
    const submit = el('button', { class: 'primary-action', attrs: { type: 'button' }, text: question.submitLabel });
    const modal = el(
      'div',
      {
        class: 'settings-modal number-dialog-modal',
        attrs: { role: 'dialog', 'aria-modal': 'true', 'aria-labelledby': 'number-dialog-title' },
      },
      el('h2', { attrs: { id: 'number-dialog-title' }, text: question.title }),
      el(
        'div',
        { class: 'settings-field' },
        el('label', { attrs: { for: 'number-dialog-input' }, text: question.label }),
        input,
        error,
      ),
      el('div', { class: 'settings-actions' }, cancel, submit),
    );
    const overlay = el('div', { class: 'settings-overlay number-dialog-overlay' }, modal);

    const me: OpenDialog = {
      close: (value) => {
        if (current !== me) return;
        current = null;
        overlay.remove();
        closeOverlay(overlay);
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
    openOverlay(overlay, input);
    input.select();
  });
}
