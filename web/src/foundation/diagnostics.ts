/*
 * Diagnostic ring: the last 20 coded failures, in memory only, read by the problem
 * report alone. Nothing here is ever sent anywhere.
 *
 * Exported API
 *   DIAGNOSTIC_CODES / DiagnosticCode      the 27 codes, in their fixed order
 *   DIAGNOSTIC_DESCRIPTIONS                code -> the sentence the problem report prints
 *   DiagnosticContext, DiagnosticEntry     {code, at (ms since 1970), context}
 *   recordDiagnostic(code, context?, at = Date.now())
 *                                          unknown codes ignored; context whitelisted;
 *                                          a repeat of the newest entry raises its count
 *   diagnosticsSnapshot()                  copies, oldest first
 *   sanitizeDiagnosticContext(value)       the whitelist, also used by the report
 *   errorClassOf(value)                    "Error", "TypeError", …, "AbortError", "unknown"
 *   destinationClassOf(provider, baseUrl)  "Off" | "Local" | "Remote"
 *   installErrorListeners(target = window) uncaught_error / unhandled_rejection
 *   clearDiagnosticsForTests()             test helper
 */

export const DIAGNOSTIC_CODES = [
  'save_failed',
  'save_conflict',
  'load_failed',
  'history_unavailable',
  'pane_failed',
  'ai_http_error',
  'ai_timeout',
  'ai_parse',
  'ai_missing_key',
  'ai_network',
  'ai_redirect',
  'ai_too_large',
  'ai_truncated',
  'ai_failed',
  'export_failed',
  'asset_rejected',
  'asset_save_failed',
  'drop_rejected',
  'update_failed',
  'grammar_failed',
  'adverbs_failed',
  'workspace_failed',
  'link_open_failed',
  'quick_capture_failed',
  'dictionary_failed',
  'window_failed',
  'uncaught_error',
  'unhandled_rejection',
] as const;

export type DiagnosticCode = (typeof DIAGNOSTIC_CODES)[number];

export const DIAGNOSTIC_DESCRIPTIONS: Readonly<Record<DiagnosticCode, string>> = {
  save_failed: 'Saving a document failed',
  save_conflict: 'A save found the file changed on disk',
  load_failed: 'Loading a saved document failed',
  history_unavailable: 'Version history was unavailable after a save',
  pane_failed: 'Opening or closing a pane failed',
  ai_http_error: 'The AI endpoint returned an HTTP error',
  ai_timeout: 'An AI request timed out',
  ai_parse: 'An AI response could not be read',
  ai_missing_key: 'An AI request needed an API key that was not saved',
  ai_network: 'An AI request could not reach the endpoint',
  ai_redirect: 'The AI endpoint answered with a redirect',
  ai_too_large: 'An AI request or response was too large',
  ai_truncated: 'An AI response hit its output limit',
  ai_failed: 'An AI request failed',
  export_failed: 'An export failed',
  asset_rejected: 'An image was rejected',
  asset_save_failed: 'Saving an image failed',
  drop_rejected: 'A dropped file was not a Markdown or text file up to 2 MiB',
  update_failed: 'An update failed',
  grammar_failed: 'The grammar checker failed',
  adverbs_failed: 'The adverb finder failed',
  workspace_failed: 'Opening or changing the writing folder failed',
  link_open_failed: 'A link could not be opened',
  quick_capture_failed: 'Quick Capture was unavailable',
  dictionary_failed: 'The personal dictionary could not be read',
  window_failed: 'A window could not be opened or closed',
  uncaught_error: 'An unexpected error occurred',
  unhandled_rejection: 'An unexpected asynchronous error occurred',
};

export const PROVIDERS = ['disabled', 'anthropic', 'openai', 'ollama', 'gemini', 'custom'] as const;
export const DESTINATION_CLASSES = ['Local', 'Remote', 'Off'] as const;
export const ERROR_CLASSES = [
  'Error',
  'TypeError',
  'RangeError',
  'SyntaxError',
  'ReferenceError',
  'DOMException',
  'AbortError',
  'unknown',
] as const;

export type Provider = (typeof PROVIDERS)[number];
export type DestinationClass = (typeof DESTINATION_CLASSES)[number];
export type ErrorClass = (typeof ERROR_CLASSES)[number];

export interface DiagnosticContext {
  httpStatus?: number;
  provider?: Provider;
  destination?: DestinationClass;
  errorClass?: ErrorClass;
  count?: number;
}

export interface DiagnosticEntry {
  code: DiagnosticCode;
  at: number;
  context: DiagnosticContext;
}

const RING_SIZE = 20;
const MAX_COUNT = 1_000_000;
const ring: DiagnosticEntry[] = [];

function isOneOf<T extends string>(list: readonly T[], value: unknown): value is T {
  return typeof value === 'string' && (list as readonly string[]).includes(value);
}

export function isDiagnosticCode(value: unknown): value is DiagnosticCode {
  return isOneOf(DIAGNOSTIC_CODES, value);
}

export function sanitizeDiagnosticContext(value: unknown): DiagnosticContext {
  const out: DiagnosticContext = {};
  if (typeof value !== 'object' || value === null) return out;
  const v = value as Record<string, unknown>;
  const status = v.httpStatus;
  if (typeof status === 'number' && Number.isInteger(status) && status >= 100 && status <= 599) {
    out.httpStatus = status;
  }
  if (isOneOf(PROVIDERS, v.provider)) out.provider = v.provider;
  if (isOneOf(DESTINATION_CLASSES, v.destination)) out.destination = v.destination;
  if (isOneOf(ERROR_CLASSES, v.errorClass)) out.errorClass = v.errorClass;
  const count = v.count;
  if (typeof count === 'number' && Number.isInteger(count) && count > 0) {
    out.count = Math.min(count, MAX_COUNT);
  }
  return out;
}

function sameContext(a: DiagnosticContext, b: DiagnosticContext): boolean {
  return (
    a.httpStatus === b.httpStatus &&
    a.provider === b.provider &&
    a.destination === b.destination &&
    a.errorClass === b.errorClass
  );
}

export function recordDiagnostic(code: string, context?: unknown, at: number = Date.now()): void {
  if (!isDiagnosticCode(code)) return;
  const clean = sanitizeDiagnosticContext(context);
  const newest = ring[ring.length - 1];
  if (newest && newest.code === code && sameContext(newest.context, clean)) {
    newest.context.count = Math.min((newest.context.count ?? 1) + 1, MAX_COUNT);
    newest.at = at;
    return;
  }
  delete clean.count;
  ring.push({ code, at, context: clean });
  while (ring.length > RING_SIZE) ring.shift();
}

export function diagnosticsSnapshot(): DiagnosticEntry[] {
  return ring.map((e) => ({ code: e.code, at: e.at, context: { ...e.context } }));
}

export function clearDiagnosticsForTests(): void {
  ring.length = 0;
}

export function errorClassOf(value: unknown): ErrorClass {
  if (typeof value !== 'object' || value === null) return 'unknown';
  const proto = Object.getPrototypeOf(value);
  const name = (value as { name?: unknown }).name;
  if (typeof DOMException !== 'undefined' && proto === DOMException.prototype) {
    return name === 'AbortError' ? 'AbortError' : 'DOMException';
  }
  if (proto === TypeError.prototype) return 'TypeError';
  if (proto === RangeError.prototype) return 'RangeError';
  if (proto === SyntaxError.prototype) return 'SyntaxError';
  if (proto === ReferenceError.prototype) return 'ReferenceError';
  if (proto === Error.prototype) return name === 'AbortError' ? 'AbortError' : 'Error';
  return 'unknown';
}

const LOCAL_HOSTS = new Set(['localhost', '127.0.0.1', '::1', '[::1]']);

export function destinationClassOf(provider: string, baseUrl: string): DestinationClass {
  if (provider === 'disabled') return 'Off';
  try {
    const host = new URL(baseUrl).hostname.toLowerCase();
    return LOCAL_HOSTS.has(host) ? 'Local' : 'Remote';
  } catch {
    return 'Remote';
  }
}

export function installErrorListeners(target: Pick<Window, 'addEventListener'> = window): void {
  target.addEventListener('error', (event: Event) => {
    recordDiagnostic('uncaught_error', { errorClass: errorClassOf((event as ErrorEvent).error) });
  });
  target.addEventListener('unhandledrejection', (event: Event) => {
    recordDiagnostic('unhandled_rejection', {
      errorClass: errorClassOf((event as PromiseRejectionEvent).reason),
    });
  });
}
