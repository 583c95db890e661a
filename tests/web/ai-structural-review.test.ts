import { beforeEach, describe, expect, it, vi } from 'vitest';
import { createPane } from '../../web/src/panes/panes';
import { openDocumentInPane } from '../../web/src/panes/documents';
import type { Pane } from '../../web/src/state/app-state';
import { resetConsentsForTests } from '../../web/src/ai/client';
import { openReviewPanel, resetStructuralReview, runStructuralReview } from '../../web/src/ai/structural-review';
import { wireAi } from '../../web/src/wiring';
import { callsOf, freshShell, overrides, writeOnDisk } from './panes-fixture';

wireAi();
vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

const TEXT = 'The storm came early. Nobody spoke at dinner. She counted the windows twice. The end came slowly.';
let answer: () => Promise<unknown>;

function critiques(...quotes: string[]) {
  return { text: JSON.stringify({ critiques: quotes.map((quote, i) => ({ category: ['pacing', 'tone', 'repetition'][i % 3], quote, feedback: `Note ${i}.` })) }), finishReason: 'stop' };
}

async function openPane(width = 900, height = 600): Promise<Pane> {
  writeOnDisk('a.md', TEXT);
  const pane = createPane()!;
  expect(await openDocumentInPane('a.md', pane)).toBe(true);
  pane.el.getBoundingClientRect = () => ({ width, height, top: 0, left: 0, right: width, bottom: height, x: 0, y: 0, toJSON: () => ({}) });
  return pane;
}

const flush = async () => {
  for (let i = 0; i < 20; i++) await new Promise((r) => setTimeout(r, 0));
};
const cards = () => [...document.querySelectorAll('.critique-card')].map((c) => [
  c.querySelector('.critique-badge')!.textContent, c.querySelector('.critique-quote')!.textContent,
  (c.querySelector('.critique-open') as HTMLButtonElement).disabled,
]);

beforeEach(() => {
  resetStructuralReview();
  freshShell();
  resetConsentsForTests();
  overrides.set('get_ai_destination', () => ({ provider: 'anthropic', baseUrl: 'https://api.example.test', model: 'claude-sonnet-5' }));
  overrides.set('has_ai_credentials', () => true);
  overrides.set('plugin:dialog|message', () => 0);
  overrides.set('ai_request', () => answer());
  answer = async () => critiques('Nobody spoke at dinner.', 'She counted the windows twice.', 'The end came slowly.');
});

describe('Structural Review', () => {
  it('sends nothing on opening, then marks the three quoted passages', async () => {
    const pane = await openPane();
    openReviewPanel(pane);
    await flush();
    expect(callsOf('ai_request')).toHaveLength(0);
    expect(document.getElementById('review-critiques-list')!.textContent)
      .toBe('Choose a scope, check the destination, then Run review. Opening this panel sends no text.');
    expect(document.getElementById('review-context')!.textContent)
      .toBe(`a.md · full · ${TEXT.length} characters · anthropic / claude-sonnet-5 at api.example.test`);
    expect(pane.el.classList.contains('review-side')).toBe(true);
    await runStructuralReview(pane);
    const request = (callsOf('ai_request')[0].args as any).request;
    expect(request.kind).toBe('critique');
    expect(request.options).toEqual({ expect: { provider: 'anthropic', baseUrl: 'https://api.example.test', model: 'claude-sonnet-5' } });
    expect(request.messages[1]).toEqual({ role: 'user', content: TEXT });
    const marked = [...pane.view!.dom.querySelectorAll('.cm-critique-exact')].map((e) => e.textContent);
    expect(marked).toEqual(['Nobody spoke at dinner.', 'She counted the windows twice.', 'The end came slowly.']);
    expect(cards()).toEqual([
      ['pacing', 'Nobody spoke at dinner.', false], ['tone', 'She counted the windows twice.', false], ['repetition', 'The end came slowly.', false],
    ]);
  });

  it('shows an edited passage as stale and drops a deleted one', async () => {
    const pane = await openPane();
    openReviewPanel(pane);
    await flush();
    await runStructuralReview(pane);
    const view = pane.view!;
    const at = view.state.doc.toString().indexOf('spoke');
    view.dispatch({ changes: { from: at, to: at + 5, insert: 'talked' }, userEvent: 'input.type' });
    expect(cards()[0][0]).toBe('Edited');
    expect(view.dom.querySelectorAll('.cm-critique-stale')).toHaveLength(1);
    const end = view.state.doc.toString().indexOf('The end came slowly.');
    view.dispatch({ changes: { from: end, to: end + 'The end came slowly.'.length }, userEvent: 'delete' });
    expect(cards().map((c) => c[1])).toEqual(['Nobody spoke at dinner.', 'She counted the windows twice.']);
  });

  it('lists a quote found nowhere as unanchored, with no jump', async () => {
    answer = async () => critiques('A sentence that is not in the text at all, anywhere.');
    const pane = await openPane();
    openReviewPanel(pane);
    await flush();
    await runStructuralReview(pane);
    expect(cards()).toEqual([['Unanchored', 'A sentence that is not in the text at all, anywhere.', true]]);
  });

  it('stops a running review when the scope changes', async () => {
    answer = () => new Promise(() => undefined);
    const pane = await openPane();
    openReviewPanel(pane);
    await flush();
    const running = runStructuralReview(pane);
    await flush();
    expect(document.getElementById('review-critiques-list')!.textContent).toBe('Analyzing the chosen text...');
    const select = document.getElementById('review-scope-select') as HTMLSelectElement;
    select.value = 'vicinity';
    select.dispatchEvent(new Event('change'));
    const { refreshReviewContext } = await import('../../web/src/ai/structural-review');
    refreshReviewContext(pane);
    expect(document.getElementById('review-critiques-list')!.textContent).toBe('Document or scope changed. Run review again when ready.');
    await flush();
    expect(callsOf('ai_cancel')).toHaveLength(1);
    void running;
  });

  it('fails with one sentence and changes nothing on an unreadable answer', async () => {
    answer = async () => ({ text: 'I cannot do that.', finishReason: 'stop' });
    const pane = await openPane();
    openReviewPanel(pane);
    await flush();
    await runStructuralReview(pane);
    expect(document.getElementById('review-critiques-list')!.textContent)
      .toBe('Review failed. Check your AI settings or try again. No document text was changed.');
    expect(pane.view!.state.doc.toString()).toBe(TEXT);
  });

  const layouts: Array<[number, number, string, string | null]> = [
    [700, 600, 'review-sheet', '240px'],
    [500, 300, 'review-cover', null],
    [720, 200, 'review-side', null],
  ];
  for (const [width, height, layout, sheet] of layouts) {
    it(`lays a ${width} by ${height} pane out as ${layout}`, async () => {
      const pane = await openPane(width, height);
      openReviewPanel(pane);
      expect(pane.el.classList.contains(layout)).toBe(true);
      if (sheet) expect(pane.el.style.getPropertyValue('--review-sheet')).toBe(sheet);
      expect(pane.view!.dom.hasAttribute('inert')).toBe(layout === 'review-cover');
    });
  }

  it('with AI off keeps Run review disabled and says why', async () => {
    overrides.set('get_ai_destination', () => ({ provider: 'disabled', baseUrl: '', model: '' }));
    const pane = await openPane();
    openReviewPanel(pane);
    await flush();
    expect(document.getElementById('review-context')!.textContent).toContain('AI unavailable. Choose a provider in Preferences.');
    expect((document.getElementById('review-reevaluate-btn') as HTMLButtonElement).disabled).toBe(true);
    await runStructuralReview(pane);
    expect(document.getElementById('review-critiques-list')!.textContent)
      .toBe('Choose an AI provider and a nonempty review scope before running review.');
    expect(callsOf('ai_request')).toHaveLength(0);
  });
});
