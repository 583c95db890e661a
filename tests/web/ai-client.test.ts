import { beforeEach, describe, expect, it } from 'vitest';
import { installBackend } from '../../web/src/native/transport';
import {
  chatCompletion, loadAiConfig, needsApiKey, requestAiConsent, resetConsentsForTests, saveAiConfig, sendAiRequest,
  toAiErrorMessage, validateAiConfig, type AiConfig,
} from '../../web/src/ai/client';
import { clearDiagnosticsForTests, diagnosticsSnapshot } from '../../web/src/foundation/diagnostics';

interface Call {
  command: string;
  args: any;
}

const calls: Call[] = [];
let destination: { provider: string; baseUrl: string; model: string } | null = null;
let hasKey = false;
let dialogAnswers: Array<number | null | (() => Promise<number | null>)> = [];
let reply: (args: any) => Promise<unknown> = async () => ({ text: 'An answer.', finishReason: 'stop' });

installBackend({
  async invoke(command, args: any) {
    calls.push({ command, args });
    switch (command) {
      case 'get_ai_destination':
        return destination;
      case 'has_ai_credentials':
        return hasKey;
      case 'set_ai_destination':
        destination = { provider: args.provider, baseUrl: args.baseUrl, model: args.model };
        return true;
      case 'set_ai_credentials':
        hasKey = args.apiKey !== '';
        return null;
      case 'migrate_ai_config':
        return true;
      case 'ai_request':
        return reply(args);
      case 'plugin:dialog|message': {
        const next = dialogAnswers.shift() ?? 0;
        return typeof next === 'function' ? next() : next;
      }
      default:
        return null;
    }
  },
});

const remote: AiConfig = { provider: 'anthropic', baseUrl: 'https://api.example.test', model: 'claude-sonnet-5', hasKey: true };
const commandsCalled = () => calls.map((c) => c.command);

beforeEach(() => {
  calls.length = 0;
  destination = { provider: remote.provider, baseUrl: remote.baseUrl, model: remote.model };
  hasKey = true;
  dialogAnswers = [];
  reply = async () => ({ text: 'An answer.', finishReason: 'stop' });
  localStorage.clear();
  resetConsentsForTests();
  clearDiagnosticsForTests();
});

describe('validating a destination', () => {
  const cases: Array<[string, Partial<AiConfig>, string]> = [
    ['a /v1/ path loses its trailing slash', { baseUrl: 'https://api.example.test/v1/' }, 'https://api.example.test/v1'],
    ['plain HTTP is fine on this computer', { provider: 'custom', baseUrl: 'http://127.0.0.1:1234/v1' }, 'http://127.0.0.1:1234/v1'],
    ['plain HTTP to localhost in capitals', { provider: 'custom', baseUrl: 'http://LOCALHOST:8080' }, 'http://localhost:8080'],
    ['plain HTTP elsewhere is refused', { baseUrl: 'http://api.example.test' }, 'AI endpoints must use HTTPS unless they run on this computer.'],
    ['a query string is refused', { baseUrl: 'https://api.example.test/v1?key=1' }, 'AI base URLs cannot contain a query string or fragment.'],
    ['a bare fragment mark is refused', { baseUrl: 'https://api.example.test/#' }, 'AI base URLs cannot contain a query string or fragment.'],
    ['credentials are refused', { baseUrl: 'https://me:pw@api.example.test' }, 'AI endpoint URLs cannot contain credentials.'],
    ['a relative address is refused', { baseUrl: 'api.example.test' }, 'Enter a valid AI base URL.'],
    ['a model of 200 characters is fine', { model: 'm'.repeat(200) }, 'https://api.example.test'],
    ['a model of 201 characters is refused', { model: 'm'.repeat(201) }, 'Enter a valid model name.'],
    ['a blank model is refused', { model: '   ' }, 'Enter a valid model name.'],
    ['an unknown provider is refused', { provider: 'acme' }, 'Unsupported AI provider.'],
    ['AI off needs no model', { provider: 'disabled', model: '', baseUrl: '' }, ''],
  ];
  for (const [name, change, expected] of cases) {
    it(name, () => {
      let outcome: string;
      try {
        outcome = validateAiConfig({ ...remote, ...change }).baseUrl;
      } catch (error) {
        outcome = (error as Error).message;
      }
      expect(outcome).toBe(expected);
    });
  }

  it('needs a key only for a remote endpoint without one', () => {
    expect([
      needsApiKey({ ...remote, hasKey: false }),
      needsApiKey(remote),
      needsApiKey({ ...remote, provider: 'ollama', hasKey: false }),
      needsApiKey({ ...remote, provider: 'custom', baseUrl: 'http://[::1]:8080', hasKey: false }),
      needsApiKey({ ...remote, baseUrl: 'not a url', hasKey: true }),
    ]).toEqual([true, false, false, false, true]);
  });
});

describe('loading and saving the destination', () => {
  it('moves an older page record to the native side once and forgets it', async () => {
    localStorage.setItem('mossquill_ai_config', JSON.stringify({ provider: 'acme', baseUrl: 7, model: 'm', apiKey: 'sk-1' }));
    await loadAiConfig();
    const migrate = calls.filter((c) => c.command === 'migrate_ai_config');
    expect(migrate.map((c) => c.args)).toEqual([{ provider: 'disabled', baseUrl: '', model: 'm', legacyKey: 'sk-1' }]);
    expect(localStorage.getItem('mossquill_ai_config')).toBeNull();
    expect(commandsCalled().filter((c) => c === 'get_ai_destination')).toHaveLength(2);
    calls.length = 0;
    await loadAiConfig();
    expect(commandsCalled()).not.toContain('migrate_ai_config');
  });

  it('reads AI off as the default and asks for no key', async () => {
    destination = { provider: 'disabled', baseUrl: '', model: '' };
    expect(await loadAiConfig()).toEqual({ provider: 'disabled', model: '', baseUrl: '', hasKey: false });
    expect(commandsCalled()).not.toContain('has_ai_credentials');
  });

  it('sends the key only after the destination was applied, and reports a key still missing', async () => {
    hasKey = false;
    const saved = await saveAiConfig({ ...remote, baseUrl: 'https://other.example.test/', hasKey: false }, '  ');
    expect(saved).toEqual({ applied: true, hasKey: false, missingKey: true });
    expect(commandsCalled()).not.toContain('set_ai_credentials');
    expect(destination?.baseUrl).toBe('https://other.example.test');
    await expect(saveAiConfig(remote, 'k'.repeat(4097))).rejects.toThrow('The API key is unexpectedly long.');
  });
});

describe('chat requests', () => {
  const refusals: Array<[string, () => Promise<unknown>, string]> = [
    ['a budget of 0', () => chatCompletion('s', 'u', undefined, { maxOutputTokens: 0, config: remote }), 'Output budget must be between 1 and 8192 tokens.'],
    ['a budget of 8193', () => chatCompletion('s', 'u', undefined, { maxOutputTokens: 8193, config: remote }), 'Output budget must be between 1 and 8192 tokens.'],
    ['63 history messages', () => chatCompletion('s', 'u', undefined, {
      config: remote, history: Array.from({ length: 63 }, () => ({ role: 'user', content: 'x' })),
    }), 'Invalid conversation history.'],
    ['a system role in the history', () => chatCompletion('s', 'u', undefined, {
      config: remote, history: [{ role: 'system', content: 'x' }],
    }), 'Invalid conversation history.'],
    ['over 200,000 characters', () => chatCompletion('s'.repeat(100_000), 'u'.repeat(100_001), undefined, { config: remote }),
      'AI input exceeds 200,000 characters. Use a smaller passage.'],
    ['AI off', () => chatCompletion('s', 'u', undefined, { config: { ...remote, provider: 'disabled' } }),
      'AI is off. Choose a provider in Preferences to use AI features.'],
    ['a remote endpoint without a key', () => chatCompletion('s', 'u', undefined, { config: { ...remote, hasKey: false } }),
      'AI is not configured. Set an API key in Preferences (Cmd+,).'],
  ];
  for (const [name, run, message] of refusals) {
    it(`refuses ${name} before anything is sent`, async () => {
      await expect(run()).rejects.toThrow(message);
      expect(commandsCalled()).not.toContain('ai_request');
    });
  }

  it('sends the messages, the budget and the destination it showed', async () => {
    await chatCompletion('system text', 'question', undefined, {
      maxOutputTokens: 100, config: remote, history: [{ role: 'assistant', content: 'before' }],
    });
    const sent = calls.find((c) => c.command === 'ai_request')!.args.request;
    expect(sent.requestId).toMatch(/^ai-[0-9a-z]+-\d+$/);
    expect(sent.kind).toBe('chat');
    expect(sent.messages).toEqual([
      { role: 'system', content: 'system text' }, { role: 'assistant', content: 'before' }, { role: 'user', content: 'question' },
    ]);
    expect(sent.options).toEqual({ maxOutputTokens: 100, expect: { provider: 'anthropic', baseUrl: 'https://api.example.test', model: 'claude-sonnet-5' } });
  });

  for (const reason of ['length', 'max_tokens', 'MAX_TOKENS']) {
    it(`never uses an answer cut off with "${reason}"`, async () => {
      reply = async () => ({ text: 'Half a sen', finishReason: reason });
      await expect(chatCompletion('s', 'u', undefined, { config: remote })).rejects.toThrow(/reached its output limit/);
      expect(diagnosticsSnapshot().map((d) => d.code)).toEqual(['ai_truncated']);
    });
  }

  it('cancels with ai_cancel, rejects as an abort and records nothing', async () => {
    let release: (v: unknown) => void = () => undefined;
    reply = () => new Promise((r) => { release = r; });
    const controller = new AbortController();
    const running = sendAiRequest(remote, 'chat', [{ role: 'user', content: 'x' }], undefined, controller.signal);
    await Promise.resolve();
    controller.abort();
    release({ text: 'late', finishReason: 'stop' });
    await expect(running).rejects.toMatchObject({ name: 'AbortError', message: 'The AI request was cancelled.' });
    const id = calls.find((c) => c.command === 'ai_request')!.args.request.requestId;
    expect(calls.filter((c) => c.command === 'ai_cancel').map((c) => c.args)).toEqual([{ requestId: id }]);
    expect(diagnosticsSnapshot()).toEqual([]);
  });
});

describe('the sentence for a failure', () => {
  const cases: Array<[string, unknown, string, string | null]> = [
    ['missing key', { kind: 'missing_key' }, 'AI is not configured. Set an API key in Preferences (Cmd+,).', 'ai_missing_key'],
    ['401 without a key', { kind: 'http_status', status: 401, message: 'no key', keySent: false },
      'The AI endpoint requires an API key. Add one in Preferences (Cmd+,). Endpoint said: no key', 'ai_http_error'],
    ['401 with a key sent', { kind: 'http_status', status: 401, message: 'bad key', keySent: true }, 'Anthropic Request Failed: bad key', 'ai_http_error'],
    ['500 with an empty body', { kind: 'http_status', status: 500, message: '', keySent: true }, 'Anthropic Request Failed: HTTP 500', 'ai_http_error'],
    ['timeout', { kind: 'timeout' }, 'The AI request timed out. Try again, or work on a smaller passage.', 'ai_timeout'],
    ['redirect', { kind: 'redirect', status: 302 }, 'The AI endpoint answered with a redirect, which mossquill does not follow. Check the base URL in Preferences.', 'ai_redirect'],
    ['destination changed', { kind: 'destination_changed' }, 'The AI destination changed. Review it and try again.', 'ai_failed'],
    ['network with no message', { kind: 'network', message: '' }, 'The AI request failed.', 'ai_network'],
    ['a plain sentence', 'This feature is not available yet.', 'This feature is not available yet.', 'ai_failed'],
    ['cancelled', { kind: 'cancelled' }, 'The AI request was cancelled.', null],
  ];
  for (const [name, error, message, code] of cases) {
    it(name, () => {
      expect(toAiErrorMessage(error, remote).message).toBe(message);
      expect(diagnosticsSnapshot().map((d) => d.code)).toEqual(code ? [code] : []);
    });
  }

  it('files the provider, the destination class and the status, never the message', () => {
    toAiErrorMessage({ kind: 'http_status', status: 429, message: 'slow down, chapter one', keySent: true }, remote);
    expect(diagnosticsSnapshot()[0].context).toEqual({ provider: 'anthropic', destination: 'Remote', httpStatus: 429 });
  });
});

describe('consent per feature and destination', () => {
  const dialogs = () => calls.filter((c) => c.command === 'plugin:dialog|message');

  it('asks once per feature and destination for the life of the page', async () => {
    expect(await requestAiConsent('palette', 'Palette text.', remote, () => true)).toBe(true);
    expect(await requestAiConsent('palette', 'Palette text.', remote, () => true)).toBe(true);
    expect(dialogs()).toHaveLength(1);
    expect(await requestAiConsent('unblocker', 'Unblocker text.', remote, () => true)).toBe(true);
    expect(dialogs()).toHaveLength(2);
    destination = { ...destination!, model: 'another-model' };
    expect(await requestAiConsent('palette', 'Palette text.', { ...remote, model: 'another-model' }, () => true)).toBe(true);
    expect(dialogs()).toHaveLength(3);
    expect(dialogs()[0].args).toEqual({
      title: 'Allow AI transmission?', kind: 'warning', buttons: ['Allow', 'Cancel'],
      message: 'Palette text.\n\nDestination: anthropic / claude-sonnet-5 at https://api.example.test.\n\n'
        + 'mossquill has no server or telemetry. Allow this feature to send text to this destination during this session?',
    });
  });

  it('refuses a second request for the same feature while its dialog is open', async () => {
    let answer: (v: number) => void = () => undefined;
    dialogAnswers = [() => new Promise((r) => { answer = r; })];
    const first = requestAiConsent('palette', 'd', remote, () => true);
    await Promise.resolve();
    expect(await requestAiConsent('palette', 'd', remote, () => true)).toBe(false);
    answer(0);
    expect(await first).toBe(true);
    expect(dialogs()).toHaveLength(1);
  });

  it('records nothing when the destination changed while the dialog was open, or the writer cancelled', async () => {
    dialogAnswers = [async () => {
      destination = { ...destination!, baseUrl: 'https://elsewhere.example.test' };
      return 0;
    }, 1];
    expect(await requestAiConsent('palette', 'd', remote, () => true)).toBe(false);
    destination = { provider: remote.provider, baseUrl: remote.baseUrl, model: remote.model };
    expect(await requestAiConsent('palette', 'd', remote, () => true)).toBe(false);
    expect(dialogs()).toHaveLength(2);
  });

  it('drops the consents kept by older versions', async () => {
    localStorage.setItem('mossquill_ai_disclosure_v1_palette', 'true');
    localStorage.setItem('mossquill_other', 'kept');
    await requestAiConsent('palette', 'd', remote, () => true);
    expect(localStorage.getItem('mossquill_ai_disclosure_v1_palette')).toBeNull();
    expect(localStorage.getItem('mossquill_other')).toBe('kept');
  });
});
