/*
 * The page's one way to the AI: the destination it shows (loaded afresh from the native
 * side every time, never kept), saving it, single chat or critique requests with their
 * cancel, the plain sentence for every failure, and the writer's consent per feature and
 * destination for the life of the page.
 *
 * Exported API
 *   validateAiConfig(config), normalizeApiKey(key), loadAiConfig(), saveAiConfig(config, key)
 *   clearApiKey(), detectLocalAi(), needsApiKey(config), destinationKey(config)
 *   sendAiRequest(config, kind, messages, budget?, signal?), chatCompletion(system, user, signal?, options)
 *   requestCritiques(text, signal, config)  the Structural Review request and its parsing
 *   toAiErrorMessage(error, config), abortError(), isAbortError(error)
 *   requestAiConsent(feature, description, config, stillValid), CONSENT_DESCRIPTIONS
 *   isLoopbackHostname(host), providerName(provider)
 */
import { call, messageDialog } from '../native/api';
import type { AiMessage, LocalAiServer } from '../native/commands';
import { destinationClassOf, recordDiagnostic } from '../foundation/diagnostics';
import { DEFAULT_AI_CONFIG, type AiConfig } from '../services/ai';
import { isLoopbackHostname } from './loopback';

export type { AiConfig, LocalAiServer };

export interface AiSaveResult {
  applied: boolean;
  hasKey: boolean;
  missingKey: boolean;
}

export const PROVIDERS = ['disabled', 'anthropic', 'openai', 'ollama', 'gemini', 'custom'] as const;
export const MAX_OUTPUT_TOKENS = 8192;
export const DEFAULT_OUTPUT_TOKENS = 4096;
export const MAX_HISTORY_MESSAGES = 62;
export const MAX_INPUT_CHARS = 200_000;
const MAX_MODEL_CHARS = 200;
const MAX_KEY_CHARS = 4096;

const NAMES: Record<string, string> = {
  disabled: 'AI', anthropic: 'Anthropic', openai: 'AI', ollama: 'Ollama', gemini: 'Gemini', custom: 'AI',
};

export const AI_OFF = 'AI is off. Choose a provider in Preferences to use AI features.';
export const AI_NOT_CONFIGURED = 'AI is not configured. Set an API key in Preferences (Cmd+,).';

export function providerName(provider: string): string {
  return Object.hasOwn(NAMES, provider) ? NAMES[provider] : 'AI';
}

export { isLoopbackHostname };

function hostOf(baseUrl: string): string | null {
  try {
    return new URL(baseUrl).hostname;
  } catch {
    return null;
  }
}

export function validateAiConfig(config: AiConfig): AiConfig {
  const provider = config.provider;
  if (!(PROVIDERS as readonly string[]).includes(provider)) throw new Error('Unsupported AI provider.');
  const model = String(config.model ?? '').trim();
  const base = String(config.baseUrl ?? '').trim();
  if (provider === 'disabled') return { provider, model, baseUrl: base, hasKey: config.hasKey === true };
  if (model === '' || model.length > MAX_MODEL_CHARS) throw new Error('Enter a valid model name.');
  let url: URL;
  try {
    url = new URL(base);
  } catch {
    throw new Error('Enter a valid AI base URL.');
  }
  if (url.username !== '' || url.password !== '') throw new Error('AI endpoint URLs cannot contain credentials.');
  // The parser drops a bare "?" or "#"; the text still carries it.
  if (url.search !== '' || url.hash !== '' || base.includes('?') || base.includes('#')) {
    throw new Error('AI base URLs cannot contain a query string or fragment.');
  }
  const secure = url.protocol === 'https:' || (url.protocol === 'http:' && isLoopbackHostname(url.hostname));
  if (!secure) throw new Error('AI endpoints must use HTTPS unless they run on this computer.');
  const text = url.href.endsWith('/') ? url.href.slice(0, -1) : url.href;
  return { provider, model, baseUrl: text, hasKey: config.hasKey === true };
}

export function normalizeApiKey(key: string): string {
  const trimmed = key.trim();
  if (trimmed.length > MAX_KEY_CHARS) throw new Error('The API key is unexpectedly long.');
  return trimmed;
}

export function destinationKey(config: Pick<AiConfig, 'provider' | 'baseUrl' | 'model'>): string {
  return JSON.stringify([config.provider, config.baseUrl, config.model]);
}

const LEGACY_RECORD = 'mossquill_ai_config';

/** Moves an older page's stored destination to the native side; true when it ran. */
async function migrateLegacyConfig(): Promise<boolean> {
  let raw: string | null;
  try {
    raw = localStorage.getItem(LEGACY_RECORD);
  } catch {
    return false;
  }
  if (raw === null || raw === '') return false;
  let record: Record<string, unknown> = {};
  try {
    const parsed: unknown = JSON.parse(raw);
    if (parsed && typeof parsed === 'object' && !Array.isArray(parsed)) record = parsed as Record<string, unknown>;
  } catch {
    // an unreadable record counts as empty
  }
  const provider = (PROVIDERS as readonly string[]).includes(record.provider as string) ? (record.provider as string) : 'disabled';
  await call('migrate_ai_config', {
    provider,
    baseUrl: typeof record.baseUrl === 'string' ? record.baseUrl : '',
    model: typeof record.model === 'string' ? record.model : '',
    legacyKey: typeof record.apiKey === 'string' && record.apiKey !== '' ? record.apiKey : null,
  });
  try {
    localStorage.removeItem(LEGACY_RECORD);
  } catch {
    // the next load tries again; the command is idempotent
  }
  return true;
}

export async function loadAiConfig(): Promise<AiConfig> {
  let destination = await call('get_ai_destination');
  if (await migrateLegacyConfig()) destination = await call('get_ai_destination');
  if (!destination || destination.provider === 'disabled') return { ...DEFAULT_AI_CONFIG };
  const hasKey = (await call('has_ai_credentials')) === true;
  return {
    provider: String(destination.provider),
    model: String(destination.model ?? ''),
    baseUrl: String(destination.baseUrl ?? ''),
    hasKey,
  };
}

export function needsApiKey(config: AiConfig): boolean {
  if (config.provider === 'disabled' || config.provider === 'ollama') return false;
  const host = hostOf(config.baseUrl);
  if (host === null) return true;
  if (isLoopbackHostname(host)) return false;
  return !config.hasKey;
}

export async function saveAiConfig(config: AiConfig, key = ''): Promise<AiSaveResult> {
  const valid = validateAiConfig(config);
  const apiKey = normalizeApiKey(key);
  const off = valid.provider === 'disabled';
  const applied = (await call('set_ai_destination', {
    provider: valid.provider,
    baseUrl: off ? '' : valid.baseUrl,
    model: off ? '' : valid.model,
  })) === true;
  if (!applied || off) return { applied, hasKey: false, missingKey: false };
  if (apiKey !== '') await call('set_ai_credentials', { apiKey });
  const hasKey = (await call('has_ai_credentials')) === true;
  return { applied, hasKey, missingKey: needsApiKey({ ...valid, hasKey }) };
}

export async function clearApiKey(): Promise<void> {
  await call('set_ai_credentials', { apiKey: '' });
}

export async function detectLocalAi(): Promise<LocalAiServer[]> {
  const reply = await call('detect_local_ai');
  return Array.isArray(reply) ? (reply as LocalAiServer[]) : [];
}

export function abortError(): DOMException {
  return new DOMException('The AI request was cancelled.', 'AbortError');
}

export function isAbortError(error: unknown): boolean {
  return typeof error === 'object' && error !== null && (error as { name?: unknown }).name === 'AbortError';
}

function diagnose(code: string, config: AiConfig, status?: unknown): void {
  const context: Record<string, unknown> = {
    provider: config.provider,
    destination: destinationClassOf(config.provider, config.baseUrl),
  };
  if (typeof status === 'number') context.httpStatus = status;
  recordDiagnostic(code, context);
}

export function toAiErrorMessage(error: unknown, config: AiConfig): Error | DOMException {
  const record = typeof error === 'object' && error !== null && !(error instanceof Error) && !(error instanceof DOMException)
    && Object.getPrototypeOf(error) === Object.prototype ? (error as Record<string, unknown>) : null;
  const kind = record && typeof record.kind === 'string' ? record.kind : '';
  if (kind === 'cancelled') return abortError();
  const name = providerName(config.provider);
  const message = record && typeof record.message === 'string' ? record.message : '';
  const status = record?.status;
  const fail = (code: string, text: string): Error => {
    diagnose(code, config, status);
    return new Error(text);
  };
  switch (kind) {
    case 'missing_key':
      return fail('ai_missing_key', AI_NOT_CONFIGURED);
    case 'http_status':
      if ((status === 401 || status === 403) && record?.keySent !== true) {
        return fail('ai_http_error', `The AI endpoint requires an API key. Add one in Preferences (Cmd+,). Endpoint said: ${message}`);
      }
      return fail('ai_http_error', `${name} Request Failed: ${message === '' ? `HTTP ${String(status)}` : message}`);
    case 'timeout':
      return fail('ai_timeout', 'The AI request timed out. Try again, or work on a smaller passage.');
    case 'too_large':
      return fail('ai_too_large', 'The AI request or response exceeded the supported size. Work on a smaller passage.');
    case 'redirect':
      return fail('ai_redirect', 'The AI endpoint answered with a redirect, which mossquill does not follow. Check the base URL in Preferences.');
    case 'parse':
      return fail('ai_parse', `Invalid response format from ${name} API`);
    case 'no_destination':
      return fail('ai_failed', AI_OFF);
    case 'destination_changed':
      return fail('ai_failed', 'The AI destination changed. Review it and try again.');
    case 'network':
      return fail('ai_network', message || 'The AI request failed.');
    case 'invalid_request':
    case 'storage':
      return fail('ai_failed', message || 'The AI request failed.');
    default:
      diagnose('ai_failed', config, status);
      if (error instanceof Error) return error;
      return new Error(typeof error === 'string' ? error : String(error));
  }
}

let requestCounter = 0;

export interface AiAnswer {
  text: string | null;
  finishReason: string | null;
}

export async function sendAiRequest(
  config: AiConfig,
  kind: 'chat' | 'critique',
  messages: AiMessage[],
  budget?: number,
  signal?: AbortSignal,
): Promise<AiAnswer> {
  if (signal?.aborted) throw abortError();
  requestCounter += 1;
  const requestId = `ai-${Date.now().toString(36)}-${requestCounter}`;
  // Cancelling is cooperative: the page tells the native side and stops waiting at once.
  let stopWaiting: (error: unknown) => void = () => undefined;
  const cancelled = new Promise<never>((_, reject) => {
    stopWaiting = reject;
  });
  cancelled.catch(() => undefined);
  const onAbort = (): void => {
    stopWaiting(abortError());
    queueMicrotask(() => {
      call('ai_cancel', { requestId }).catch(() => undefined);
    });
  };
  signal?.addEventListener('abort', onAbort, { once: true });
  const options: { maxOutputTokens?: number; expect: { provider: string; baseUrl: string; model: string } } = {
    expect: { provider: config.provider, baseUrl: config.baseUrl, model: config.model },
  };
  if (budget !== undefined) options.maxOutputTokens = budget;
  try {
    const exchange = call('ai_request', { request: { requestId, kind, messages, options } });
    exchange.catch(() => undefined);
    const reply = await Promise.race([exchange, cancelled]);
    if (signal?.aborted) throw abortError();
    return {
      text: typeof reply.text === 'string' ? reply.text : null,
      finishReason: typeof reply.finishReason === 'string' ? reply.finishReason : null,
    };
  } catch (error) {
    if (signal?.aborted) throw abortError();
    throw toAiErrorMessage(error, config);
  } finally {
    signal?.removeEventListener('abort', onAbort);
  }
}

export interface ChatOptions {
  maxOutputTokens?: number;
  history?: Array<{ role: string; content: string }>;
  config?: AiConfig;
}

const TRUNCATED = new Set(['length', 'max_tokens', 'MAX_TOKENS']);

export async function chatCompletion(system: string, user: string, signal?: AbortSignal, options: ChatOptions = {}): Promise<string> {
  const budget = options.maxOutputTokens ?? DEFAULT_OUTPUT_TOKENS;
  if (!Number.isInteger(budget) || budget < 1 || budget > MAX_OUTPUT_TOKENS) {
    throw new RangeError('Output budget must be between 1 and 8192 tokens.');
  }
  const history = options.history ?? [];
  if (history.length > MAX_HISTORY_MESSAGES || !history.every((h) => h !== null && typeof h === 'object'
    && (h.role === 'user' || h.role === 'assistant') && typeof h.content === 'string')) {
    throw new RangeError('Invalid conversation history.');
  }
  const total = system.length + user.length + history.reduce((sum, h) => sum + h.content.length, 0);
  if (total > MAX_INPUT_CHARS) throw new RangeError('AI input exceeds 200,000 characters. Use a smaller passage.');
  const messages: AiMessage[] = [
    { role: 'system', content: system },
    ...history.map((h) => ({ role: h.role as 'user' | 'assistant', content: h.content })),
    { role: 'user', content: user },
  ];
  const config = options.config ? validateAiConfig({ ...options.config }) : await loadAiConfig();
  if (config.provider === 'disabled') throw new Error(AI_OFF);
  if (needsApiKey(config)) throw new Error(AI_NOT_CONFIGURED);
  const answer = await sendAiRequest(config, 'chat', messages, budget, signal);
  if (answer.finishReason !== null && TRUNCATED.has(answer.finishReason)) {
    diagnose('ai_truncated', config);
    throw new Error('The AI response reached its output limit. Ask for a shorter response or work on a smaller passage; incomplete text was not accepted.');
  }
  if (answer.text === null || answer.text === '') {
    diagnose('ai_parse', config);
    throw new Error(`Invalid response format from ${providerName(config.provider)} API`);
  }
  return answer.text;
}

// Structural Review's request: a critique list tied to verbatim quotes.

export const CRITIQUE_CATEGORIES = ['pacing', 'tone', 'structure', 'repetition'] as const;

export interface CritiqueEntry {
  category: string;
  quote: string;
  feedback: string;
  [key: string]: unknown;
}

export const CRITIQUE_SYSTEM_PROMPT = [
  'You are a structural editor reviewing a manuscript. Provide 3-5 highly specific, actionable critiques focusing ONLY on pacing, tone, structure, or repetition.',
  '  ',
  'Return your response ONLY as a JSON object containing a single key "critiques" which maps to an array of critique objects. Do not include markdown fences.',
  'Each object in the array MUST have the following keys:',
  '- "category": one of "pacing", "tone", "structure", "repetition"',
  '- "quote": The exact, verbatim sentence or phrase from the text that you are critiquing. Do not alter the text.',
  '- "feedback": A concise, 1-2 sentence explanation of the issue and how to fix it.',
].join('\n');

/** The JSON text inside an answer: its first fenced block, else the outermost object or array. */
export function candidateJson(text: string): string {
  const fence = /```(?:json)?([\s\S]*?)```/.exec(text);
  if (fence) return fence[1].trim();
  const c = text.indexOf('{');
  const u = text.lastIndexOf('}');
  const d = text.indexOf('[');
  const f = text.lastIndexOf(']');
  if (c >= 0 && u >= 0 && (d < 0 || c < d)) return text.slice(c, u + 1);
  if (d >= 0 && f >= 0) return text.slice(d, f + 1);
  return text;
}

function isBlank(value: unknown): boolean {
  return typeof value !== 'string' || value.trim() === '';
}

export function parseCritiques(text: string): CritiqueEntry[] {
  const parsed: unknown = JSON.parse(candidateJson(text));
  let list: unknown;
  if (Array.isArray(parsed)) list = parsed;
  else if (parsed !== null && typeof parsed === 'object') {
    const object = parsed as Record<string, unknown>;
    if (Array.isArray(object.critiques)) list = object.critiques;
    else list = Object.values(object).find((v) => Array.isArray(v)) ?? [object];
  } else throw new Error('Could not find an array in the JSON response.');
  const entries = list as unknown[];
  for (const entry of entries) {
    if (entry === null || typeof entry !== 'object' || Array.isArray(entry)) throw new Error('Invalid critique entry.');
    const e = entry as Record<string, unknown>;
    if (!(CRITIQUE_CATEGORIES as readonly unknown[]).includes(e.category) || isBlank(e.quote) || isBlank(e.feedback)) {
      throw new Error('Invalid critique entry.');
    }
  }
  return entries as CritiqueEntry[];
}

export async function requestCritiques(text: string, signal: AbortSignal | undefined, config?: AiConfig): Promise<CritiqueEntry[]> {
  const valid = config ? validateAiConfig({ ...config }) : await loadAiConfig();
  if (valid.provider === 'disabled') throw new Error('AI is off. Choose a provider in Preferences to use Structural Review.');
  if (needsApiKey(valid)) throw new Error(AI_NOT_CONFIGURED);
  const answer = await sendAiRequest(valid, 'critique', [
    { role: 'system', content: CRITIQUE_SYSTEM_PROMPT },
    { role: 'user', content: text },
  ], undefined, signal);
  if (answer.text === null || answer.text === '') {
    diagnose('ai_parse', valid);
    throw new Error(`Invalid response format from ${providerName(valid.provider)} API`);
  }
  try {
    return parseCritiques(answer.text);
  } catch {
    diagnose('ai_parse', valid);
    throw new Error('Failed to parse AI response into critiques array.');
  }
}

// Consent: once per feature and destination for the life of the page.

export const CONSENT_DESCRIPTIONS = {
  palette: 'Ask AI sends your question, up to 3,000 characters around the cursor, and any selected text.',
  unblocker: 'The unblocker sends up to 2,000 characters immediately before the cursor.',
  'sounding-board-v2': 'Sounding Board sends the chosen scope (selection, current section, document, or none; up to 20,000 characters), your prompt and prior successful conversation turns.',
  'structural-review': 'Structural Review sends only the displayed scope to the displayed AI destination.',
} as const;

export type ConsentFeature = keyof typeof CONSENT_DESCRIPTIONS;

const granted = new Set<string>();
const asking = new Set<string>();
let legacyConsentsCleared = false;

function clearLegacyConsents(): void {
  if (legacyConsentsCleared) return;
  legacyConsentsCleared = true;
  try {
    for (let i = localStorage.length - 1; i >= 0; i -= 1) {
      const key = localStorage.key(i);
      if (key !== null && key.startsWith('mossquill_ai_disclosure_v1_')) localStorage.removeItem(key);
    }
  } catch {
    // nothing to honour either way
  }
}

export async function requestAiConsent(
  feature: string,
  description: string,
  config: AiConfig,
  stillValid: () => boolean = () => true,
): Promise<boolean> {
  clearLegacyConsents();
  if (asking.has(feature) || !stillValid()) return false;
  const asked = destinationKey(config);
  const grant = JSON.stringify([feature, asked]);
  asking.add(feature);
  try {
    if (!granted.has(grant)) {
      const model = config.model === '' ? 'AI off' : config.model;
      const base = config.baseUrl === '' ? 'no endpoint' : config.baseUrl;
      const text = `${description}\n\nDestination: ${config.provider} / ${model} at ${base}.\n\n`
        + 'mossquill has no server or telemetry. Allow this feature to send text to this destination during this session?';
      const choice = await messageDialog(text, { title: 'Allow AI transmission?', kind: 'warning', buttons: ['Allow', 'Cancel'] });
      if (choice !== 0 || !stillValid()) return false;
    }
    const now = await loadAiConfig();
    if (!stillValid() || destinationKey(now) !== asked) return false;
    granted.add(grant);
    return true;
  } catch {
    return false;
  } finally {
    asking.delete(feature);
  }
}

/** Forgets every grant (tests: a fresh page). */
export function resetConsentsForTests(): void {
  granted.clear();
  asking.clear();
  legacyConsentsCleared = false;
}
