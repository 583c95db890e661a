import { afterEach, describe, expect, it, vi } from 'vitest';
import { EditorState, type StateEffect } from '@codemirror/state';
import { closeHoverTooltips, EditorView } from '@codemirror/view';
import { installBackend } from '../../web/src/bridge';
import {
  configureGrammarChecks,
  grammarExtensions,
  grammarIssues,
  issueTooltip,
  resetIgnoredIssuesForTests,
} from '../../web/src/checks/grammar-underlines';

// A view whose watcher gets one finding over "on route to" from a fake native side.
async function viewWithFinding() {
  const text = 'We are on route to the airport.';
  installBackend({
    async invoke(command) {
      if (command !== 'grammar_check') throw new Error(`unexpected ${command}`);
      return [{ from: 7, to: 18, message: 'The phrase is `en route to`.', kind: 'Eggcorn', suggestions: ['en route to'] }];
    },
  });
  const effects: StateEffect<unknown>[][] = [];
  const parent = document.createElement('div');
  document.body.appendChild(parent);
  const view = new EditorView({
    state: EditorState.create({
      doc: text,
      extensions: [grammarExtensions(), EditorView.updateListener.of((u) => {
        for (const tr of u.transactions) effects.push([...tr.effects]);
      })],
    }),
    parent,
  });
  configureGrammarChecks({ paneFor: (v) => (v === view ? { id: 'p1', file: 'a.md' } : null), notify: () => undefined });
  await vi.advanceTimersByTimeAsync(600);
  const issues = view.state.field(grammarIssues);
  expect(issues.map((i) => i.text)).toEqual(['on route to']);
  return { view, issue: issues[0], effects };
}

describe('grammar tooltip buttons', () => {
  afterEach(() => {
    vi.useRealTimers();
    resetIgnoredIssuesForTests();
    document.body.textContent = '';
  });

  it('close the hover tooltip after Ignore, which leaves the text unchanged', async () => {
    vi.useFakeTimers();
    const { view, issue, effects } = await viewWithFinding();
    const tooltip = issueTooltip(view, issue, false);
    effects.length = 0;
    (tooltip.querySelector('.grammar-ignore') as HTMLButtonElement).click();
    expect(view.state.field(grammarIssues)).toEqual([]);
    expect(view.state.doc.toString()).toBe('We are on route to the airport.');
    expect(effects.flat().includes(closeHoverTooltips)).toBe(true);
    view.destroy();
  });

  it('apply a suggestion in place of the covered text and close the tooltip', async () => {
    vi.useFakeTimers();
    const { view, issue, effects } = await viewWithFinding();
    const tooltip = issueTooltip(view, issue, false);
    effects.length = 0;
    (tooltip.querySelector('.grammar-suggestion') as HTMLButtonElement).click();
    expect(view.state.doc.toString()).toBe('We are en route to the airport.');
    expect(view.state.field(grammarIssues)).toEqual([]);
    expect(effects.flat().includes(closeHoverTooltips)).toBe(true);
    view.destroy();
  });
});
