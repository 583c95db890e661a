// The detached Sounding Board window's script against a stand-in main window.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { beforeAll, describe, expect, it } from 'vitest';
import { deliverEvent, installBackend } from '../../web/src/native/transport';

const sent: Array<{ event: string; payload: any }> = [];
installBackend({
  windowLabel: 'sounding-board',
  async invoke(command, args: any) {
    if (command === 'plugin:event|emit_to') sent.push({ event: args.event, payload: args.payload });
    return null;
  },
});

const page = readFileSync(join(__dirname, '../../web/sounding-board.html'), 'utf8');
const byId = <T extends HTMLElement>(id: string) => document.getElementById(id) as T;
const box = () => byId<HTMLTextAreaElement>('sb-window-input');
const statusLine = () => byId('sb-window-status').textContent;
const flush = async () => {
  for (let i = 0; i < 5; i++) await new Promise((r) => setTimeout(r, 0));
};

function snapshot(sequence: number, extra: Record<string, unknown> = {}) {
  return {
    sequence, token: 7, destination: 'openai · gpt-4o · https://api.example.test/v1', destinationSummary: 'Remote', omitted: 0,
    context: { target: 't', label: 'chapter.md', scope: 'section', total: 120, truncated: false, selectionEmpty: false },
    history: [], inFlight: [], error: null, ...extra,
  };
}

beforeAll(async () => {
  localStorage.setItem('pref-theme', 'sepia');
  document.documentElement.innerHTML = page.replace(/<script[\s\S]*?<\/script>/g, '');
  await import('../../web/src/sounding-board');
  await flush();
});

describe('the detached window', () => {
  it('announces itself with version 2 and takes the shared theme', () => {
    expect(sent.map((s) => [s.event, s.payload])).toEqual([['mossquill:sounding-board:ready', { version: 2 }]]);
    expect(document.body.classList.contains('theme-sepia')).toBe(true);
  });

  it('waits for the main window before sending', async () => {
    box().value = 'Early';
    byId('sb-window-send').click();
    await flush();
    expect(statusLine()).toBe('Waiting for the main window context.');
    expect(sent).toHaveLength(1);
  });

  it('shows a snapshot once, ignoring a repeat of its sequence', () => {
    deliverEvent('mossquill:sounding-board:state', snapshot(3, {
      history: [{ id: 'user-1', requestId: 1, role: 'user', text: '<i>q</i>' }, { id: 'ai-1', requestId: 1, role: 'ai', text: 'a' }],
    }));
    deliverEvent('mossquill:sounding-board:state', snapshot(3));
    const bubbles = [...document.querySelectorAll('#sb-window-history .sb-window-bubble')].map((b) => [b.className, b.textContent]);
    expect(bubbles).toEqual([['sb-window-bubble user', '<i>q</i>'], ['sb-window-bubble ai', 'a']]);
    expect(document.querySelector('#sb-window-history i')).toBeNull();
    expect(byId('sb-window-destination').textContent).toBe('→ Remote');
    expect(byId('sb-window-empty').hidden).toBe(true);
  });

  it('sends a trimmed prompt with the last token and keeps text typed after it', async () => {
    box().value = '  What next?  ';
    byId('sb-window-send').click();
    await flush();
    const prompt = sent.at(-1)!;
    expect(prompt.event).toBe('mossquill:sounding-board:prompt');
    expect(prompt.payload).toMatchObject({ prompt: 'What next?', token: 7 });
    expect(byId<HTMLButtonElement>('sb-window-send').disabled).toBe(true);
    box().value = '  What next?  and more';
    deliverEvent('mossquill:sounding-board:acknowledgment', { clientId: 'someone-else', accepted: true, error: '' });
    expect(byId<HTMLButtonElement>('sb-window-send').disabled).toBe(true);
    deliverEvent('mossquill:sounding-board:acknowledgment', { clientId: prompt.payload.clientId, accepted: true, error: '' });
    expect(box().value).toBe('  What next?  and more');
    expect(byId<HTMLButtonElement>('sb-window-send').disabled).toBe(false);
  });

  it('shows a refusal, and a request error shortened with the prompt offered back', async () => {
    box().value = 'Second';
    byId('sb-window-send').click();
    await flush();
    const id = sent.at(-1)!.payload.clientId;
    deliverEvent('mossquill:sounding-board:acknowledgment', { clientId: id, accepted: false, error: 'A response is already pending. Wait or cancel it first.' });
    expect(statusLine()).toBe('A response is already pending. Wait or cancel it first.');
    box().value = '';
    deliverEvent('mossquill:sounding-board:state', snapshot(4, {
      error: { requestId: 9, message: 'AI Request Failed: {"error":{"message":"quota"}}', prompt: 'Second' },
    }));
    expect(statusLine()).toBe('Request failed: quota');
    expect(box().value).toBe('Second');
  });

  it('sends the scope, cancel and new-conversation actions to the main window', async () => {
    deliverEvent('mossquill:sounding-board:state', snapshot(5, { inFlight: [{ requestId: 10, prompt: 'p' }] }));
    expect(byId('sb-window-cancel').hidden).toBe(false);
    byId('sb-window-cancel').click();
    byId('sb-window-new').click();
    const scope = byId<HTMLSelectElement>('sb-window-scope');
    scope.value = 'document';
    scope.dispatchEvent(new Event('change'));
    await flush();
    expect(sent.slice(-3).map((s) => s.payload)).toEqual([{ action: 'cancel' }, { action: 'reset' }, { action: 'scope', scope: 'document' }]);
  });
});
