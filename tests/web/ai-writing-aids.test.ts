import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { EditorView } from '@codemirror/view';
import { createPane } from '../../web/src/panes/panes';
import { openDocumentInPane } from '../../web/src/panes/documents';
import type { Pane } from '../../web/src/state/app-state';
import { closePalette, initPalette, openPalette, paletteState } from '../../web/src/palette/palette';
import { proposalField } from '../../web/src/editor/proposals';
import { resetConsentsForTests } from '../../web/src/ai/client';
import { readAction, reloadQuestionHistoryForTests } from '../../web/src/ai/palette-question';
import { wireAi } from '../../web/src/wiring';
import { ghostTextOf, joinContinuation } from '../../web/src/ai/ghost-text';
import { alertTexts, callsOf, freshShell, overrides, settle, statusText, writeOnDisk } from './panes-fixture';

wireAi();
vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

const remote = { provider: 'anthropic', baseUrl: 'https://api.example.test', model: 'claude-sonnet-5' };
let answer: (args: any) => Promise<unknown>;
let release: (() => void) | null = null;

function useAi(destination: typeof remote | { provider: string; baseUrl: string; model: string } = remote): void {
  overrides.set('get_ai_destination', () => destination);
  overrides.set('has_ai_credentials', () => true);
  overrides.set('plugin:dialog|message', () => 0);
  overrides.set('ai_request', (args) => answer(args));
}

async function openPane(name: string, content: string): Promise<Pane> {
  writeOnDisk(name, content);
  const pane = createPane()!;
  expect(await openDocumentInPane(name, pane)).toBe(true);
  return pane;
}

function typeAtEnd(view: EditorView, text: string): void {
  for (const ch of text) {
    const at = view.state.selection.main.head;
    view.dispatch({ changes: { from: at, insert: ch }, selection: { anchor: at + ch.length }, userEvent: 'input.type' });
  }
}

function pressTab(view: EditorView): boolean {
  const event = new KeyboardEvent('keydown', { key: 'Tab', bubbles: true, cancelable: true });
  view.contentDOM.dispatchEvent(event);
  return event.defaultPrevented;
}

async function until(test: () => boolean, what: string): Promise<void> {
  for (let i = 0; i < 200; i++) {
    if (test()) return;
    await new Promise((r) => setTimeout(r, 10));
  }
  throw new Error(`Timed out waiting for ${what}`);
}

beforeEach(() => {
  freshShell();
  initPalette();
  resetConsentsForTests();
  reloadQuestionHistoryForTests();
  answer = async () => ({ text: 'The lamp flickered. Someone was coming.', finishReason: 'stop' });
  release = null;
});
afterEach(() => closePalette());

describe('ghost text from "+++"', () => {
  it('shows a spinner while loading, then grey text that Tab inserts', async () => {
    useAi();
    answer = () => new Promise((done) => {
      release = () => done({ text: '  The lamp flickered.  ', finishReason: 'stop' });
    });
    const pane = await openPane('a.md', 'She waited.');
    const view = pane.view!;
    view.dispatch({ selection: { anchor: view.state.doc.length } });
    typeAtEnd(view, ' +++');
    await until(() => view.dom.querySelector('.ghost-spinner') !== null, 'the spinner');
    expect(view.state.doc.toString()).toBe('She waited. ');
    expect(view.dom.querySelectorAll('.ghost-spinner > span')).toHaveLength(3);
    const sent = callsOf('ai_request')[0].args as any;
    expect(sent.request.messages[1]).toEqual({ role: 'user', content: 'She waited. ' });
    expect(sent.request.options.maxOutputTokens).toBe(256);
    release!();
    // After the space before "+++" the continuation adds none of its own.
    await until(() => view.dom.querySelector('.ghost-text')?.textContent === 'The lamp flickered.', 'the ghost text');
    expect(view.dom.querySelector('.ghost-hint')?.textContent).toBe('Tab to accept, Esc to dismiss');
    expect(view.state.doc.toString()).toBe('She waited. ');
    expect(pressTab(view)).toBe(true);
    expect(view.state.doc.toString()).toBe('She waited. The lamp flickered.');
    expect(view.state.selection.main.head).toBe(view.state.doc.length);
    expect(view.dom.querySelector('.ghost-text')).toBeNull();
    expect(pressTab(view)).toBe(false);
  });

  it.each([
    ['after a word', 'The sky darkened', ' and the rain came.'],
    ['after a space', 'The sky darkened ', 'and the rain came.'],
    ['after a tab', 'The sky darkened\t', 'and the rain came.'],
    ['at a line start', '', 'and the rain came.'],
  ])('joins a continuation %s at one space', (_, before, shown) => {
    expect(joinContinuation(before, '  and the rain came. \n')).toBe(shown);
  });

  it('Esc dismisses the ghost text and leaves the text as it was', async () => {
    useAi();
    const pane = await openPane('a.md', 'The sky darkened');
    const view = pane.view!;
    view.dispatch({ selection: { anchor: view.state.doc.length } });
    typeAtEnd(view, '+++');
    await until(() => view.dom.querySelector('.ghost-text')?.textContent === ' The lamp flickered. Someone was coming.', 'the ghost text');
    const event = new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true });
    view.contentDOM.dispatchEvent(event);
    expect(event.defaultPrevented).toBe(true);
    expect(view.dom.querySelector('.ghost-widget')).toBeNull();
    expect(ghostTextOf(pane)).toBeNull();
    expect(view.state.doc.toString()).toBe('The sky darkened');
    expect(pressTab(view)).toBe(false);
  });

  it('keeps a failure on screen as an alert until the next request', async () => {
    useAi();
    answer = async () => {
      throw new Error('connection refused');
    };
    const pane = await openPane('a.md', 'The sky darkened ');
    const view = pane.view!;
    view.dispatch({ selection: { anchor: view.state.doc.length } });
    typeAtEnd(view, '+++');
    await until(() => alertTexts().some((t) => t.startsWith('AI Error: ')), 'the alert');
    expect(view.dom.querySelector('.ghost-text')).toBeNull();
    await new Promise((r) => setTimeout(r, 2100));
    expect(alertTexts().filter((t) => t.startsWith('AI Error: '))).toHaveLength(1);
    answer = async () => ({ text: 'It rained.', finishReason: 'stop' });
    typeAtEnd(view, '+++');
    await until(() => view.dom.querySelector('.ghost-text')?.textContent === 'It rained.', 'the ghost text');
    expect(alertTexts().filter((t) => t.startsWith('AI Error: '))).toEqual([]);
  });

  it('shows a provider\'s refusal in its own words, after one lead-in', async () => {
    useAi();
    answer = async () => {
      throw { kind: 'http_status', status: 529, message: '{"error":{"message":"Overloaded"}}', keySent: true };
    };
    const pane = await openPane('a.md', 'The sky darkened ');
    const view = pane.view!;
    view.dispatch({ selection: { anchor: view.state.doc.length } });
    typeAtEnd(view, '+++');
    await until(() => alertTexts().length > 0, 'the alert');
    expect(alertTexts()).toEqual(['AI Error: Overloaded']);
  });

  it('typing while it loads cancels the request and inserts nothing', async () => {
    useAi();
    answer = () => new Promise((done) => {
      release = () => done({ text: 'Too late.', finishReason: 'stop' });
    });
    const pane = await openPane('a.md', 'Go on');
    const view = pane.view!;
    view.dispatch({ selection: { anchor: view.state.doc.length } });
    typeAtEnd(view, '+++');
    await until(() => view.dom.querySelector('.ghost-spinner') !== null, 'the spinner');
    typeAtEnd(view, '!');
    await until(() => callsOf('ai_cancel').length === 1, 'the cancel');
    release!();
    await settle();
    await new Promise((r) => setTimeout(r, 30));
    expect(view.state.doc.toString()).toBe('Go on!');
    expect(view.dom.querySelector('.ghost-text')).toBeNull();
    expect(ghostTextOf(pane)).toBeNull();
  });

  it('does nothing for "++", and with AI off says so without sending', async () => {
    useAi({ provider: 'disabled', baseUrl: '', model: '' });
    const pane = await openPane('a.md', 'Text');
    const view = pane.view!;
    view.dispatch({ selection: { anchor: 4 } });
    typeAtEnd(view, '++');
    await new Promise((r) => setTimeout(r, 40));
    expect(callsOf('get_ai_destination')).toHaveLength(0);
    typeAtEnd(view, '+');
    await until(() => statusText() === 'AI is off. Choose a provider in Preferences.', 'the status');
    expect(callsOf('ai_request')).toHaveLength(0);
    expect(view.state.doc.toString()).toBe('Text+++');
  });

  it('says why when the AI settings cannot be read, and sends nothing', async () => {
    useAi();
    overrides.set('has_ai_credentials', () => { throw 'The credential store is locked'; });
    const pane = await openPane('a.md', 'Text');
    const view = pane.view!;
    view.dispatch({ selection: { anchor: 4 } });
    typeAtEnd(view, '+++');
    await until(() => alertTexts().length > 0, 'the alert');
    expect(alertTexts()).toEqual(['AI Error: The credential store is locked']);
    expect(callsOf('ai_request')).toHaveLength(0);
  });
});

describe('the palette question', () => {
  const input = () => document.getElementById('palette-input') as HTMLInputElement;
  const results = () => document.getElementById('palette-results')!;
  function ask(question: string): void {
    openPalette('?');
    input().value = question;
    input().dispatchEvent(new Event('input'));
    input().dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true }));
  }

  it('sends the instructions with the context and shows the answer as text with an insert action', async () => {
    useAi();
    answer = async () => ({ text: 'Try <b>shorter</b> sentences.', finishReason: 'stop' });
    const pane = await openPane('chapter.md', 'Before the cursor. After it.');
    pane.view!.dispatch({ selection: { anchor: 18 } });
    ask('How is the pacing?');
    await until(() => results().textContent!.includes('— AI RESPONSE —'), 'the answer');
    const request = (callsOf('ai_request')[0].args as any).request;
    const system = request.messages[0].content as string;
    expect(system.startsWith('You are a helpful writing assistant embedded in a minimal text editor.')).toBe(true);
    expect(system).toContain('Active File: chapter.md\n');
    expect(system).toContain('Currently Selected Text: None');
    expect(system).toContain('"""\nBefore the cursor. After it.\n"""');
    expect(system).not.toContain('CRITICAL INSTRUCTION');
    expect(request.messages[1]).toEqual({ role: 'user', content: 'How is the pacing?' });
    expect(results().querySelector('b')).toBeNull();
    expect(results().querySelector('.palette-ai-answer')!.textContent).toBe('Try <b>shorter</b> sentences.');
    expect(results().querySelector('.palette-item.selected')!.textContent).toBe('Press Enter to Insert at Cursor');
    input().dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true }));
    expect(pane.view!.state.doc.toString()).toBe('Before the cursor.Try <b>shorter</b> sentences. After it.');
    expect(paletteState().open).toBe(false);
    expect(JSON.parse(localStorage.getItem('ai_history')!)).toEqual(['How is the pacing?']);
  });

  it('turns a replace-selection answer into a proposal that Tab accepts', async () => {
    useAi();
    answer = async () => ({ text: 'Here you go. [action:   replace_selection]  The night was cold. ', finishReason: 'stop' });
    const pane = await openPane('a.md', 'It was cold the night. More.');
    const view = pane.view!;
    view.dispatch({ selection: { anchor: 0, head: 22 } });
    ask('Tighten this');
    await until(() => view.state.field(proposalField)[0]?.status === 'done', 'the proposal');
    const system = (callsOf('ai_request')[0].args as any).request.messages[0].content as string;
    expect(system).toContain('Currently Selected Text: "It was cold the night."');
    expect(system).toContain('CRITICAL INSTRUCTION: The user has selected the text.');
    expect(view.state.field(proposalField)[0]).toMatchObject({ originalText: 'It was cold the night.', newText: 'The night was cold.' });
    expect(pressTab(view)).toBe(true);
    expect(view.state.doc.toString()).toBe('The night was cold. More.');
  });

  const actions: Array<[string, string, string]> = [
    ['[ACTION: REPLACE_ALL] New text', 'ai_replace_all', 'New text'],
    ['[action:    replace_all]   spaced  ', 'ai_replace_all', 'spaced'],
    ['Before [ACTION:REPLACE_SELECTION]after', 'ai_replace_selection', 'after'],
    ['Just an answer.', 'ai_insert', 'Just an answer.'],
  ];
  for (const [text, type, rest] of actions) {
    it(`reads "${text}" as ${type}`, () => expect(readAction(text)).toEqual({ type, text: rest }));
  }

  it('shows a replace-selection answer without a selection as read-only', async () => {
    useAi();
    answer = async () => ({ text: '[ACTION: REPLACE_SELECTION] x', finishReason: 'stop' });
    await openPane('a.md', 'Text.');
    ask('Fix it');
    await until(() => results().textContent!.includes('— AI RESPONSE —'), 'the answer');
    expect(results().textContent).toContain('No text was selected when this request started. Select text and ask again to replace it.');
    expect(paletteState().items).toEqual([]);
  });

  it('shows the answer read-only, with an alert, when the document changed meanwhile', async () => {
    useAi();
    const pane = await openPane('a.md', 'Text.');
    answer = async () => {
      pane.view!.dispatch({ changes: { from: 0, insert: 'More ' } });
      return { text: 'An answer.', finishReason: 'stop' };
    };
    ask('Anything?');
    await until(() => results().textContent!.includes('— AI RESPONSE —'), 'the answer');
    expect(results().textContent).toContain('Read-only answer. Open an unchanged document and ask again to insert or replace text.');
    expect(alertTexts()).toContain('The document changed while AI was working. Request a new suggestion.');
  });

  it('keeps ten distinct questions, newest first, moving a repeated one to the front', async () => {
    useAi();
    await openPane('a.md', 'Text.');
    for (let i = 1; i <= 11; i++) {
      ask(`q${i}`);
      await until(() => results().textContent!.includes('— AI RESPONSE —'), `answer ${i}`);
      closePalette();
    }
    ask('q5');
    await until(() => results().textContent!.includes('— AI RESPONSE —'), 'the repeat');
    closePalette();
    expect(JSON.parse(localStorage.getItem('ai_history')!)).toEqual(['q5', 'q11', 'q10', 'q9', 'q8', 'q7', 'q6', 'q4', 'q3', 'q2']);
    openPalette('?');
    expect([...results().querySelectorAll('.palette-item')].map((e) => e.textContent).slice(0, 2)).toEqual(['q5', 'q11']);
  });

  it.each([
    ['in the palette', false],
    ['in the alert of a selection request', true],
  ])('shows a provider failure %s without its JSON body', async (_where, selecting) => {
    useAi({ provider: 'openai', baseUrl: 'https://api.example.test', model: 'gpt-test' });
    answer = async () => { throw { kind: 'http_status', status: 500, message: '{"error":{"message":"internal boom"}}' }; };
    const pane = await openPane('a.md', 'Some text.');
    if (selecting) pane.view!.dispatch({ selection: { anchor: 0, head: 4 } });
    ask('Anything?');
    if (selecting) {
      await until(() => alertTexts().some((t) => t.startsWith('AI request failed')), 'the alert');
      expect(alertTexts()).toContain('AI request failed: internal boom');
    } else {
      await until(() => results().querySelector('.palette-item.error') !== null, 'the error');
      expect(results().querySelector('.palette-item.error')!.textContent).toBe('Request failed: internal boom');
    }
  });

  it('with AI off says so and sends nothing', async () => {
    useAi({ provider: 'disabled', baseUrl: '', model: '' });
    await openPane('a.md', 'Text.');
    ask('Hello?');
    await until(() => statusText() === 'AI is off. Choose a provider in Preferences.', 'the status');
    expect(callsOf('ai_request')).toHaveLength(0);
    expect(callsOf('plugin:dialog|message')).toHaveLength(0);
  });

  it('says why when the AI settings cannot be read, and sends nothing', async () => {
    useAi();
    overrides.set('get_ai_destination', () => { throw 'Permission denied'; });
    await openPane('a.md', 'Text.');
    ask('Hello?');
    await until(() => alertTexts().length > 0, 'the alert');
    expect(alertTexts()).toEqual(['AI request failed: Permission denied']);
    expect(callsOf('ai_request')).toHaveLength(0);
    expect(callsOf('plugin:dialog|message')).toHaveLength(0);
  });
});
