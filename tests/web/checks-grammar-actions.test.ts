import { afterEach, describe, expect, it, vi } from 'vitest';
import { EditorState, type StateEffect } from '@codemirror/state';
import { closeHoverTooltips, EditorView } from '@codemirror/view';
import { installBackend } from '../../web/src/native/transport';
import {
  grammarHookSlots,
  grammarExtensions,
  goToIssue,
  grammarIssues,
  issueTooltip,
  messageParts,
  resetIgnoredIssuesForTests,
} from '../../web/src/checks/grammar-underlines';
import { rewireAll } from './rewire';

// Loading the editor and grammar modules is slow on a busy machine.
vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

interface Finding { from: number; to: number; message: string; kind: string; suggestions: string[] }

// A view whose watcher gets one finding over "on route to" from a fake native side.
async function viewWithFinding() {
  const found = await viewWithFindings('We are on route to the airport.',
    [{ from: 7, to: 18, message: 'The phrase is `en route to`.', kind: 'Eggcorn', suggestions: ['en route to'] }]);
  expect(found.issues.map((i) => i.text)).toEqual(['on route to']);
  return { view: found.view, issue: found.issues[0], effects: found.effects };
}

async function viewWithFindings(text: string, findings: Finding[]) {
  installBackend({
    async invoke(command) {
      if (command !== 'grammar_check') throw new Error(`unexpected ${command}`);
      return findings;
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
  rewireAll(grammarHookSlots, { paneFor: (v) => (v === view ? { id: 'p1', file: 'a.md' } : null), notify: () => undefined });
  await vi.advanceTimersByTimeAsync(600);
  return { view, issues: view.state.field(grammarIssues), effects };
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

describe('going to an issue', () => {
  afterEach(() => {
    vi.useRealTimers();
    resetIgnoredIssuesForTests();
    document.body.textContent = '';
  });

  it('shows its tooltip without taking the focus, until the caret moves', async () => {
    vi.useFakeTimers();
    const { view } = await viewWithFinding();
    view.focus();
    const tooltip = () => view.dom.querySelector('.grammar-tooltip');
    expect(tooltip()).toBeNull();
    goToIssue(view, 1);
    expect(view.state.selection.main.head).toBe(7);
    expect(tooltip()?.getAttribute('aria-label')).toBe('Writing issue: The phrase is `en route to`.');
    expect(tooltip()?.classList.contains('grammar-panel')).toBe(false);
    expect(view.hasFocus).toBe(true);
    // An edit closes it; going back shows it again; moving the caret closes it.
    view.dispatch({ changes: { from: 31, insert: ' ' } });
    expect(tooltip()).toBeNull();
    goToIssue(view, -1);
    expect(tooltip()).not.toBeNull();
    view.dispatch({ selection: { anchor: 0 } });
    expect(tooltip()).toBeNull();
    view.destroy();
  });
});

describe('the issue at the caret (Mod-Alt-.)', () => {
  afterEach(() => {
    vi.useRealTimers();
    resetIgnoredIssuesForTests();
    document.body.textContent = '';
  });

  // A finding over the whole sentence, one inside it, one inside that, and one
  // that overlaps the inner one without lying within it.
  const TEXT = 'Someone said some one of them went there.';
  const finding = (from: number, to: number, message: string): Finding => ({ from, to, message, kind: 'Style', suggestions: [] });
  const FINDINGS = [
    finding(0, 41, 'This sentence is 47 words long.'),
    finding(13, 29, 'A long phrase.'),
    finding(13, 21, 'Did you mean "someone"?'),
    finding(22, 34, 'Overlaps the phrase.'),
  ];

  it.each([
    ['the sentence alone', 2, 'This sentence is 47 words long.'],
    ['the innermost of three', TEXT.indexOf('some one') + 2, 'Did you mean "someone"?'],
    ['the first of two that overlap without nesting', TEXT.indexOf('of them') + 2, 'A long phrase.'],
    ['the finding inside the sentence past the phrase', TEXT.indexOf('went') + 1, 'Overlaps the phrase.'],
    ['the sentence past every inner one', TEXT.indexOf('there') + 1, 'This sentence is 47 words long.'],
  ])('shows %s', async (_name, caret, message) => {
    vi.useFakeTimers();
    const { view } = await viewWithFindings(TEXT, FINDINGS);
    view.focus();
    view.dispatch({ selection: { anchor: caret } });
    view.contentDOM.dispatchEvent(new KeyboardEvent('keydown', { key: '.', ctrlKey: true, altKey: true, bubbles: true, cancelable: true }));
    const panel = view.dom.querySelector('.grammar-panel');
    expect(panel?.getAttribute('aria-label')).toBe(`Writing issue: ${message}`);
    view.destroy();
  });
});

describe('grammar tooltip message', () => {
  it.each([
    ['no backticks', 'Use a comma.', [['Use a comma.', false]]],
    ['a pair is code', 'The phrase is `en route to`.', [['The phrase is ', false], ['en route to', true], ['.', false]]],
    ['two pairs', '`a` or `b`', [['a', true], [' or ', false], ['b', true]]],
    ['an unpaired backtick stays text', 'Use `x` not ` alone', [['Use ', false], ['x', true], [' not ` alone', false]]],
    ['an empty pair stays text', 'Say `` twice', [['Say `` twice', false]]],
  ])('%s', (_name, message, expected) => {
    expect(messageParts(message).map((p) => [p.text, p.code])).toEqual(expected);
  });

  it('puts markup in a message on screen as text, code runs as code elements', async () => {
    vi.useFakeTimers();
    const { view, issue } = await viewWithFinding();
    const tooltip = issueTooltip(view, { ...issue, message: 'Write `<b>bold</b>` as <i>text</i>.' }, false);
    const message = tooltip.querySelector('.grammar-message')!;
    expect(message.querySelector('b, i')).toBeNull();
    expect(Array.from(message.querySelectorAll('code')).map((c) => c.textContent)).toEqual(['<b>bold</b>']);
    expect(message.textContent).toBe('Write <b>bold</b> as <i>text</i>.');
    view.destroy();
    vi.useRealTimers();
    document.body.textContent = '';
  });
});
