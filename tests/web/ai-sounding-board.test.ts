import { beforeEach, describe, expect, it } from 'vitest';
import { installBackend } from '../../web/src/native/transport';
import {
  SoundingBoard, connectSoundingBoardBridge, sectionRange, type Scope, type SoundingBoardContext,
} from '../../web/src/ai/sounding-board-model';
import {
  destinationSummary, errorDetail, renderSoundingBoardControls, scopeControls, shortenErrorMessage, statusArea,
} from '../../web/src/ai/sounding-board-controls';
import { isSnapshot } from '../../web/src/sounding-board';
import { resetConsentsForTests, toAiErrorMessage } from '../../web/src/ai/client';

const calls: Array<{ command: string; args: any }> = [];
let answers: Array<(args: any) => Promise<unknown>> = [];
const remote = { provider: 'openai', baseUrl: 'https://api.example.test/v1', model: 'gpt-4o' };
let destination: typeof remote | null = remote;

installBackend({
  async invoke(command, args: any) {
    calls.push({ command, args });
    if (command === 'get_ai_destination') return destination;
    if (command === 'has_ai_credentials') return true;
    if (command === 'ai_request') {
      const next = answers.shift();
      return next ? next(args) : { text: 'Reply.', finishReason: 'stop' };
    }
    return null;
  },
});

// A document held by the test in place of the active pane.
let doc = 'Chapter text.';
let selection = [0, 0];
let target = 'pane-1';

function capture(scope: Scope): SoundingBoardContext {
  const part = scope === 'document' ? doc : scope === 'selection' ? doc.slice(selection[0], selection[1]) : scope === 'none' ? '' : doc;
  return {
    target, label: 'a.md', scope, text: part.slice(0, 20_000), total: part.length, truncated: part.length > 20_000,
    selectionEmpty: scope === 'selection' && part === '', identity: JSON.stringify([target, scope, selection, doc]),
  };
}

async function approvedBoard(): Promise<SoundingBoard> {
  const board = new SoundingBoard(capture);
  await board.refreshConfiguration();
  board.authorize(board.getConfiguration()!);
  return board;
}

const sentRequests = () => calls.filter((c) => c.command === 'ai_request').map((c) => c.args.request);

beforeEach(() => {
  calls.length = 0;
  answers = [];
  destination = remote;
  doc = 'Chapter text.';
  selection = [0, 0];
  target = 'pane-1';
  resetConsentsForTests();
});

describe('the conversation', () => {
  it('refuses a selection scope with nothing selected', async () => {
    const board = await approvedBoard();
    board.setScope('selection');
    expect(() => board.submitPrompt('Is this clear?')).toThrow('Select a passage first, or choose a different scope.');
  });

  it('refuses prompts in order: pending, not approved, blank, too long', async () => {
    const unapproved = new SoundingBoard(capture);
    await unapproved.refreshConfiguration();
    expect(() => unapproved.submitPrompt('x')).toThrow('Open Sounding Board from the main window to approve this AI destination.');
    const board = await approvedBoard();
    expect(() => board.submitPrompt('   ')).toThrow('Enter a prompt before sending.');
    expect(() => board.submitPrompt('p'.repeat(10_001))).toThrow('Prompts cannot exceed 10,000 characters.');
    answers = [() => new Promise(() => undefined)];
    board.submitPrompt('first');
    expect(() => board.submitPrompt('second')).toThrow('A response is already pending. Wait or cancel it first.');
  });

  it('sends the first 20,000 characters of a 50,000-character document as a quoted string', async () => {
    doc = 'a'.repeat(50_000);
    const board = await approvedBoard();
    board.setScope('document');
    const { completion } = board.submitPrompt('  Too long?  ');
    await completion;
    const snapshot = board.getSnapshot();
    expect(snapshot.context).toMatchObject({ total: 50_000, truncated: true });
    const request = sentRequests()[0];
    expect(request.options.maxOutputTokens).toBe(2048);
    expect(request.messages[0].content).toMatch(/^You are a thoughtful writing sounding board\. Preserve the author’s agency\./);
    expect(request.messages.at(-1).content).toBe(`Document source (quoted JSON string):\n"${'a'.repeat(20_000)}"\n\nUser request: Too long?`);
  });

  it('keeps the last 24 turns of thirteen exchanges and counts the dropped one, sending them as history', async () => {
    const board = await approvedBoard();
    board.setScope('none');
    for (let i = 1; i <= 13; i++) await board.submitPrompt(`q${i}`).completion;
    const snapshot = board.getSnapshot();
    expect(snapshot.history).toHaveLength(24);
    expect(snapshot.history[0]).toEqual({ id: 'user-2', requestId: 2, role: 'user', text: 'q2' });
    expect(snapshot.omitted).toBe(1);
    const last = sentRequests().at(-1);
    expect(last.messages.slice(1, 3)).toEqual([{ role: 'user', content: 'q1' }, { role: 'assistant', content: 'Reply.' }]);
    expect(last.messages.at(-1)).toEqual({ role: 'user', content: 'q13' });
  });

  it('keeps a long answer that alone is over the history limit, dropping only older turns', async () => {
    const board = await approvedBoard();
    board.setScope('none');
    await board.submitPrompt('short').completion;
    answers = [async () => ({ text: 'w'.repeat(30_000), finishReason: 'stop' })];
    await board.submitPrompt('long please').completion;
    const snapshot = board.getSnapshot();
    expect(snapshot.history.map((t) => t.id)).toEqual(['user-2', 'ai-2']);
    expect(snapshot.history[1].text).toHaveLength(30_000);
    expect(snapshot.omitted).toBe(1);
  });

  it('cancelling adds no turn, shows no error and sends ai_cancel', async () => {
    const board = await approvedBoard();
    answers = [() => new Promise(() => undefined)];
    const { completion } = board.submitPrompt('Wait for me');
    await Promise.resolve();
    board.cancel();
    await completion;
    await new Promise((r) => setTimeout(r, 0));
    expect(board.getSnapshot()).toMatchObject({ history: [], inFlight: [], error: null });
    expect(calls.filter((c) => c.command === 'ai_cancel').map((c) => c.args.requestId)).toEqual([sentRequests()[0].requestId]);
  });

  it('keeps a failed prompt as the error, outside the history', async () => {
    const board = await approvedBoard();
    answers = [async () => { throw { kind: 'http_status', status: 500, message: 'boom', keySent: true }; }];
    await board.submitPrompt('Will it fail?').completion;
    expect(board.getSnapshot()).toMatchObject({ history: [], error: { requestId: 1, message: 'AI Request Failed: boom', prompt: 'Will it fail?' } });
  });

  it('starts afresh when the target changes, and refuses a prompt typed against an older token', async () => {
    const board = await approvedBoard();
    await board.submitPrompt('one').completion;
    const token = board.getSnapshot().token;
    doc = 'Edited.';
    expect(() => board.submitPrompt('two', token)).toThrow('The document or destination changed. Review the updated context and send again.');
    expect(board.getSnapshot().history).toHaveLength(2);
    target = 'pane-2';
    board.refreshContext();
    expect(board.getSnapshot().history).toEqual([]);
  });

  it('drops the approval when the destination changes', async () => {
    const board = await approvedBoard();
    expect(board.isAuthorized()).toBe(true);
    destination = { ...remote, model: 'gpt-4.1' };
    await board.refreshConfiguration();
    expect(board.isAuthorized()).toBe(false);
  });
});

describe('the bridge to the detached window', () => {
  function transport() {
    const handlers = new Map<string, (payload: unknown) => void>();
    const sent: Array<[string, any]> = [];
    return {
      handlers, sent,
      listen: async (event: string, handler: (payload: unknown) => void) => {
        handlers.set(event, handler);
        return () => handlers.delete(event);
      },
      emitTo: async (_label: string, event: string, payload: unknown) => {
        sent.push([event, payload]);
      },
    };
  }

  it('sends nothing to a window that announces version 1', async () => {
    const board = await approvedBoard();
    const t = transport();
    await connectSoundingBoardBridge(board, t);
    t.handlers.get('mossquill:sounding-board:ready')!({ version: 1 });
    board.publish();
    expect(t.sent).toEqual([]);
    t.handlers.get('mossquill:sounding-board:ready')!({ version: 2 });
    expect(t.sent.map(([e]) => e)).toEqual(['mossquill:sounding-board:state']);
  });

  it('answers a prompt with an older token by the current snapshot, then the refusal', async () => {
    const board = await approvedBoard();
    const t = transport();
    await connectSoundingBoardBridge(board, t);
    t.handlers.get('mossquill:sounding-board:ready')!({ version: 2 });
    const old = board.getSnapshot().token;
    doc = 'Changed after the snapshot.';
    t.sent.length = 0;
    t.handlers.get('mossquill:sounding-board:prompt')!({ prompt: 'Hi', token: old, clientId: 'c-1' });
    const events = t.sent.map(([e]) => e);
    expect(events.slice(-2)).toEqual(['mossquill:sounding-board:state', 'mossquill:sounding-board:acknowledgment']);
    expect(t.sent.at(-1)![1]).toEqual({
      clientId: 'c-1', accepted: false, error: 'The document or destination changed. Review the updated context and send again.',
    });
    expect(t.sent.at(-2)![1].token).toBe(board.getSnapshot().token);
  });

  it('ignores actions and prompts without an approved destination, and payloads of the wrong shape', async () => {
    const board = new SoundingBoard(capture);
    await board.refreshConfiguration();
    const t = transport();
    await connectSoundingBoardBridge(board, t);
    t.handlers.get('mossquill:sounding-board:ready')!({ version: 2 });
    t.sent.length = 0;
    t.handlers.get('mossquill:sounding-board:prompt')!({ prompt: 'Hi', token: 0, clientId: 'x'.repeat(101) });
    expect(t.sent).toEqual([]);
    t.handlers.get('mossquill:sounding-board:prompt')!({ prompt: 'Hi', token: 0, clientId: 'c-2' });
    expect(t.sent.at(-1)![1].error).toBe('Open Sounding Board from the main window to review the transmission disclosure.');
    t.handlers.get('mossquill:sounding-board:action')!({ action: 'scope', scope: 'document' });
    expect(board.scope).toBe('section');
  });
});

describe('what the surfaces show', () => {
  const shortened: Array<[string, string, string]> = [
    ['a leading "AI Request Failed:"', 'ai request failed:   Quota exceeded', 'Request failed: Quota exceeded'],
    ['a JSON body with error.message', 'OpenAI says {"error":{"message":" Rate limited "}}', 'Request failed: OpenAI says Rate limited'],
    ['a JSON body without a message', 'Bad {"error":{}}', 'Request failed: Bad {"error":{}}'],
  ];
  for (const [name, text, expected] of shortened) {
    it(`shortens ${name}`, () => expect(shortenErrorMessage(text)).toBe(expected));
  }

  it('shows a failure with one lead-in whichever provider answered', () => {
    const body = '{"type":"error","error":{"type":"overloaded_error","message":"Overloaded"}}';
    const shown = ['anthropic', 'openai', 'gemini', 'ollama', 'custom'].map((provider) => {
      const error = toAiErrorMessage({ kind: 'http_status', status: 529, message: body, keySent: true }, { ...remote, provider, hasKey: true });
      return [provider, shortenErrorMessage(error.message), errorDetail(error.message)];
    });
    expect(shown).toEqual(['anthropic', 'openai', 'gemini', 'ollama', 'custom'].map((p) => [p, 'Request failed: Overloaded', 'Overloaded']));
  });

  it('cuts a 300-character message to 200 characters with an ellipsis', () => {
    const shown = shortenErrorMessage('x'.repeat(300));
    expect(shown).toHaveLength(200);
    expect(shown.endsWith('x…')).toBe(true);
  });

  it('summarises the destination', () => {
    expect([
      destinationSummary(null), destinationSummary({ provider: 'disabled', baseUrl: '' }),
      destinationSummary({ provider: 'ollama', baseUrl: 'http://localhost:11434' }), destinationSummary(remote),
    ]).toEqual(['Loading configuration…', 'AI off', 'Local', 'Remote']);
  });

  it('shows AI off with the find button, and offers a failed prompt back once', () => {
    document.body.innerHTML = '';
    const box = document.createElement('textarea');
    box.id = 'sb-input';
    document.body.append(scopeControls('sb'), statusArea('sb', true), box);
    const snapshot = {
      history: [], inFlight: [], omitted: 0, destination: '', destinationSummary: 'AI off',
      context: { target: 't', label: '<b>a.md</b>', scope: 'section', total: 12, truncated: false, selectionEmpty: false },
      error: { requestId: 3, message: 'm', prompt: 'my question' },
    };
    renderSoundingBoardControls('sb', snapshot);
    expect(document.getElementById('sb-destination')!.textContent).toBe('→ AI off');
    expect(document.getElementById('sb-find-local')!.hidden).toBe(false);
    expect(document.querySelector('.sb-context-doc')!.textContent).toBe('<b>a.md</b>');
    expect(document.querySelector('b')).toBeNull();
    expect(box.value).toBe('my question');
    box.value = '';
    renderSoundingBoardControls('sb', snapshot);
    expect(box.value).toBe('');
  });
});

describe('snapshots the window accepts', () => {
  const good = {
    sequence: 4, token: 1, destination: 'openai · gpt-4o · https://x', destinationSummary: 'Remote', omitted: 0,
    context: { target: 't', label: 'a.md', scope: 'document', total: 3, truncated: false, selectionEmpty: false },
    history: [{ id: 'user-1', requestId: 1, role: 'user', text: 'q' }], inFlight: [], error: null,
  };
  const cases: Array<[string, unknown, boolean]> = [
    ['a complete snapshot', good, true],
    ['501 history turns', { ...good, history: Array.from({ length: 501 }, () => good.history[0]) }, false],
    ['an unknown scope', { ...good, context: { ...good.context, scope: 'chapter' } }, false],
    ['a negative token', { ...good, token: -1 }, false],
    ['an error without a request id', { ...good, error: { message: 'x' } }, false],
    ['a role the window does not know', { ...good, history: [{ ...good.history[0], role: 'system' }] }, false],
    ['a history turn with id 0', { ...good, history: [{ ...good.history[0], requestId: 0 }] }, false],
  ];
  for (const [name, value, expected] of cases) it(name, () => expect(isSnapshot(value)).toBe(expected));
});

describe('the section around the cursor', () => {
  const headings = [{ from: 0, level: 1 }, { from: 10, level: 2 }, { from: 20, level: 3 }, { from: 30, level: 2 }, { from: 40, level: 1 }];
  const cases: Array<[number, [number, number]]> = [[5, [0, 40]], [12, [10, 30]], [25, [20, 30]], [45, [40, 50]]];
  for (const [cursor, range] of cases) it(`at ${cursor}`, () => expect(sectionRange(50, headings, cursor)).toEqual(range));
  it('before the first heading', () => expect(sectionRange(50, [{ from: 8, level: 2 }], 3)).toEqual([0, 8]));
});
