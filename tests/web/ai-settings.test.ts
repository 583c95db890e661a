import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installBackend } from '../../web/src/native/transport';
import { shellMarkup } from '../../web/src/shell/markup';
import {
  openPreferences, savePreferences, selectPreferencesTab, wirePreferences, isPreferencesOpen, KEYRING_NOTICE_DELAY_MS,
} from '../../web/src/prefs/preferences';
import { installAi } from '../../web/src/ai/install';
import { pageActionSlots } from '../../web/src/services/page-actions';
import { provide } from '../../web/src/foundation/registry';
import { wireFolderDictionary } from './grammar-services-fixture';

wireFolderDictionary();

installAi();
provide(pageActionSlots.fillReadVoices, (select, stored) => { select.value = stored; });

interface Call {
  command: string;
  args: any;
}
const calls: Call[] = [];
let destination: { provider: string; baseUrl: string; model: string } | null = null;
let hasKey = false;
let confirm = true;
let servers: unknown = [];
let reply: () => Promise<unknown> = async () => ({ text: 'OK', finishReason: 'stop' });
// Holds set_ai_credentials until released, as the keyring's unlock prompt does.
let keyringPrompt: Promise<void> | null = null;

installBackend({
  async invoke(command, args: any) {
    calls.push({ command, args });
    switch (command) {
      case 'get_ai_destination':
        return destination;
      case 'has_ai_credentials':
        return hasKey;
      case 'set_ai_destination': {
        const changed = JSON.stringify(destination) !== JSON.stringify({ provider: args.provider, baseUrl: args.baseUrl, model: args.model });
        if (changed && !confirm) return false;
        // A key belongs to the destination it was stored for.
        if (changed) hasKey = false;
        destination = { provider: args.provider, baseUrl: args.baseUrl, model: args.model };
        return true;
      }
      case 'set_ai_credentials':
        if (keyringPrompt) await keyringPrompt;
        hasKey = args.apiKey !== '';
        return null;
      case 'detect_local_ai':
        return servers;
      case 'ai_request':
        return reply();
      default:
        return null;
    }
  },
});

const el = <T extends HTMLElement>(id: string) => document.getElementById(id) as T;
const message = () => el('settings-message').textContent;
const flush = () => new Promise((r) => setTimeout(r, 0));
const commands = () => calls.map((c) => c.command);

function choose(provider: string): void {
  const select = el<HTMLSelectElement>('ai-provider');
  select.value = provider;
  select.dispatchEvent(new Event('change'));
}

async function open(): Promise<void> {
  await openPreferences();
  selectPreferencesTab('ai');
  calls.length = 0;
}

beforeEach(() => {
  document.body.innerHTML = `<div id="app">${shellMarkup()}</div>`;
  wirePreferences();
  localStorage.clear();
  calls.length = 0;
  destination = { provider: 'anthropic', baseUrl: 'https://api.example.test', model: 'claude-sonnet-5' };
  hasKey = true;
  confirm = true;
  servers = [];
  reply = async () => ({ text: 'OK', finishReason: 'stop' });
  keyringPrompt = null;
});

describe('waiting for the keyring', () => {
  afterEach(() => vi.useRealTimers());
  const line = () => el('settings-message');

  it('says why every button is disabled while the keyring holds the key, and no more once it answers', async () => {
    await open();
    vi.useFakeTimers();
    let unlock!: () => void;
    keyringPrompt = new Promise((done) => { unlock = done; });
    el<HTMLInputElement>('ai-apikey').value = 'sk-new';
    const saving = savePreferences();
    await vi.advanceTimersByTimeAsync(KEYRING_NOTICE_DELAY_MS - 1);
    expect(line().hidden).toBe(true);
    await vi.advanceTimersByTimeAsync(1);
    expect([line().hidden, line().textContent]).toEqual([false, 'Waiting for the keyring…']);
    expect(getComputedStyle(line()).display).not.toBe('none');
    expect(['settings-save', 'ai-provider', 'settings-test-ai'].map((id) => el<HTMLButtonElement>(id).disabled)).toEqual([true, true, true]);
    for (const tab of ['theme', 'editor', 'files', 'ai']) {
      selectPreferencesTab(tab);
      expect(line().hidden, tab).toBe(false);
    }
    unlock();
    await saving;
    expect(isPreferencesOpen()).toBe(false);
    expect(line().textContent).toBe('');
  });

  it('shows nothing for a keyring that answers at once', async () => {
    await open();
    vi.useFakeTimers();
    el<HTMLInputElement>('ai-model').value = 'claude-other';
    el<HTMLInputElement>('ai-apikey').value = 'sk-new';
    await savePreferences();
    await vi.advanceTimersByTimeAsync(KEYRING_NOTICE_DELAY_MS * 2);
    expect(line().textContent).not.toBe('Waiting for the keyring…');
  });
});

describe('the AI tab', () => {
  it('fills the presets and disables the fields for Off without changing them', async () => {
    await open();
    choose('ollama');
    expect([el<HTMLInputElement>('ai-baseurl').value, el<HTMLInputElement>('ai-model').value]).toEqual(['http://localhost:11434', 'llama3.1']);
    choose('disabled');
    expect(el<HTMLInputElement>('ai-baseurl').value).toBe('http://localhost:11434');
    expect(['ai-baseurl', 'ai-model', 'ai-apikey', 'settings-test-ai'].map((id) => el<HTMLInputElement>(id).disabled)).toEqual([true, true, true, true]);
    expect(el<HTMLSelectElement>('ai-provider').disabled).toBe(false);
  });

  it('shows a stored key only as "Saved" with a remove button', async () => {
    await open();
    expect(el<HTMLInputElement>('ai-apikey').placeholder).toBe('Saved');
    expect(el('ai-forget-key').hidden).toBe(false);
    el('ai-forget-key').click();
    await flush();
    await flush();
    expect(calls.find((c) => c.command === 'set_ai_credentials')!.args).toEqual({ apiKey: '' });
    expect(message()).toBe('The saved API key was removed.');
    expect(el('ai-forget-key').hidden).toBe(true);
  });

  it('closes without a command when nothing changed', async () => {
    await open();
    await savePreferences();
    expect(isPreferencesOpen()).toBe(false);
    expect(commands().filter((c) => c.startsWith('set_ai'))).toEqual([]);
  });

  it('keeps the dialog and the settings when the writer declines the new destination', async () => {
    confirm = false;
    await open();
    el<HTMLInputElement>('ai-model').value = 'claude-other';
    await savePreferences();
    expect(message()).toBe('Local changes saved. The new AI destination was not confirmed, so AI settings were not changed.');
    expect(isPreferencesOpen()).toBe(true);
    expect(commands()).not.toContain('set_ai_credentials');
  });

  it('says a remote endpoint needs a key, and that a saved key belongs to its old endpoint', async () => {
    await open();
    el<HTMLInputElement>('ai-baseurl').value = 'https://other.example.test';
    await savePreferences();
    expect(message()).toBe('AI settings were saved. The saved API key only works with the endpoint it was entered for. Enter the key for this endpoint, then Save.');
    el<HTMLInputElement>('ai-model').value = 'claude-next';
    await savePreferences();
    expect(message()).toBe('AI settings were saved. This endpoint needs an API key. Enter it, then Save.');
    el<HTMLInputElement>('ai-apikey').value = '  sk-new  ';
    await savePreferences();
    expect(calls.filter((c) => c.command === 'set_ai_credentials').map((c) => c.args)).toEqual([{ apiKey: 'sk-new' }]);
    expect(isPreferencesOpen()).toBe(false);
  });

  it('Save & Test reports a failing connection after saving', async () => {
    reply = async () => {
      throw { kind: 'http_status', status: 500, message: 'down', keySent: true };
    };
    await open();
    el('settings-test-ai').click();
    for (let i = 0; i < 10; i++) await flush();
    expect(message()).toBe('AI settings were saved, but the connection test failed. Check the endpoint, model and credentials, then retry.');
    const sent = calls.find((c) => c.command === 'ai_request')!.args.request;
    expect(sent.messages).toEqual([
      { role: 'system', content: 'This is a connection test. Reply with OK only.' }, { role: 'user', content: 'OK' },
    ]);
    reply = async () => ({ text: 'OK', finishReason: 'stop' });
    el('settings-test-ai').click();
    for (let i = 0; i < 10; i++) await flush();
    expect(message()).toBe('Connection successful. AI settings were saved.');
  });

  it('finds local servers: one button per model, one for a server that needs a key', async () => {
    servers = [
      { name: 'Ollama', baseUrl: 'http://127.0.0.1:11434', provider: 'ollama', models: ['llama3.1', 'qwen2'], needsKey: false },
      { name: 'LM Studio', baseUrl: 'http://127.0.0.1:1234/v1', provider: 'custom', models: [], needsKey: true },
    ];
    await open();
    el('ai-find-local').click();
    for (let i = 0; i < 10; i++) await flush();
    const buttons = [...el('ai-local-results').querySelectorAll('button')];
    expect(buttons.map((b) => b.textContent)).toEqual(['llama3.1 · Ollama', 'qwen2 · Ollama', 'LM Studio (needs an API key)']);
    expect(message()).toBe('Choose a model to use it. mossquill asks you to confirm the local server first.');
    buttons[2].click();
    expect([el<HTMLSelectElement>('ai-provider').value, el<HTMLInputElement>('ai-baseurl').value, el<HTMLInputElement>('ai-model').value])
      .toEqual(['custom', 'http://127.0.0.1:1234/v1', '']);
    expect(document.activeElement).toBe(el('ai-apikey'));
    buttons[1].click();
    for (let i = 0; i < 10; i++) await flush();
    expect(destination).toEqual({ provider: 'ollama', baseUrl: 'http://127.0.0.1:11434', model: 'qwen2' });
    expect(message()).toBe('Now using qwen2 on Ollama.');
  });

  it('reports when no local server answers', async () => {
    await open();
    el('ai-find-local').click();
    for (let i = 0; i < 10; i++) await flush();
    expect(message()).toBe('No local AI server was found. Start Ollama, LM Studio, oMLX or a llama.cpp server, then try again.');
  });
});
