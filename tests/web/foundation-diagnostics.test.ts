import { afterEach, describe, expect, it } from 'vitest';
import {
  DIAGNOSTIC_CODES,
  DIAGNOSTIC_DESCRIPTIONS,
  clearDiagnosticsForTests,
  destinationClassOf,
  diagnosticsSnapshot,
  errorClassOf,
  installErrorListeners,
  recordDiagnostic,
  sanitizeDiagnosticContext,
} from '../../web/src/foundation/diagnostics';
import { MutationBlockedError } from '../../web/src/foundation/gate';

afterEach(() => clearDiagnosticsForTests());

describe('diagnostic ring', () => {
  it('defines 28 codes, each with a description', () => {
    expect(DIAGNOSTIC_CODES).toHaveLength(28);
    for (const code of DIAGNOSTIC_CODES) expect(DIAGNOSTIC_DESCRIPTIONS[code]).toBeTruthy();
  });

  it('coalesces a repeat of the newest entry into a count with the latest time', () => {
    recordDiagnostic('save_failed', { errorClass: 'TypeError' }, 1);
    recordDiagnostic('save_failed', { errorClass: 'TypeError' }, 2);
    recordDiagnostic('save_failed', { errorClass: 'TypeError' }, 3);
    expect(diagnosticsSnapshot()).toEqual([{ code: 'save_failed', at: 3, context: { errorClass: 'TypeError', count: 3 } }]);
  });

  it('does not coalesce across a different context or code', () => {
    recordDiagnostic('save_failed', { errorClass: 'TypeError' }, 1);
    recordDiagnostic('save_failed', { errorClass: 'Error' }, 2);
    recordDiagnostic('save_failed', { errorClass: 'TypeError' }, 3);
    recordDiagnostic('load_failed', {}, 4);
    expect(diagnosticsSnapshot().map((e) => e.at)).toEqual([1, 2, 3, 4]);
  });

  it('drops a caller-supplied count on a fresh entry', () => {
    recordDiagnostic('ai_failed', { count: 50, provider: 'openai' }, 1);
    expect(diagnosticsSnapshot()[0].context).toEqual({ provider: 'openai' });
  });

  it('keeps only the newest 20 distinct entries', () => {
    for (let i = 0; i < 21; i += 1) {
      recordDiagnostic(i % 2 === 0 ? 'save_failed' : 'load_failed', {}, i);
    }
    const entries = diagnosticsSnapshot();
    expect(entries).toHaveLength(20);
    expect(entries[0].at).toBe(1);
    expect(entries[19].at).toBe(20);
  });

  it('ignores unknown codes', () => {
    recordDiagnostic('not_a_code', {});
    recordDiagnostic('__proto__', {});
    expect(diagnosticsSnapshot()).toEqual([]);
  });

  it('gives copies that cannot change the ring', () => {
    recordDiagnostic('save_failed', { errorClass: 'Error' }, 1);
    const snap = diagnosticsSnapshot();
    snap[0].context.errorClass = 'TypeError';
    snap.pop();
    expect(diagnosticsSnapshot()[0].context.errorClass).toBe('Error');
  });
});

describe('context whitelist', () => {
  it.each([
    ['out-of-range status, unknown provider, extra text', { httpStatus: 700, provider: 'acme', errorClass: 'TypeError', path: '/home/me/novel.md' }, { errorClass: 'TypeError' }],
    ['every allowed key', { httpStatus: 429, provider: 'openai', destination: 'Remote', errorClass: 'Error' }, { httpStatus: 429, provider: 'openai', destination: 'Remote', errorClass: 'Error' }],
    ['fractional status and wrong-case class', { httpStatus: 404.5, destination: 'local', errorClass: 'typeerror' }, {}],
    ['count capped', { count: 5_000_000 }, { count: 1_000_000 }],
    ['non-positive count', { count: 0 }, {}],
    ['not an object', 'TypeError', {}],
    ['null', null, {}],
  ])('%s', (_label, input, expected) => {
    expect(sanitizeDiagnosticContext(input)).toEqual(expected);
  });
});

describe('errorClassOf', () => {
  class CustomError extends Error {}
  const abort = new Error('stop');
  abort.name = 'AbortError';
  it.each([
    ['base error', new Error('x'), 'Error'],
    ['type error', new TypeError('x'), 'TypeError'],
    ['range error', new RangeError('x'), 'RangeError'],
    ['syntax error', new SyntaxError('x'), 'SyntaxError'],
    ['reference error', new ReferenceError('x'), 'ReferenceError'],
    ['base error named AbortError', abort, 'AbortError'],
    ['web view exception', new DOMException('x', 'NotFoundError'), 'DOMException'],
    ['web view abort', new DOMException('x', 'AbortError'), 'AbortError'],
    ['subclass', new CustomError('x'), 'unknown'],
    ['gate error', new MutationBlockedError(), 'unknown'],
    ['string', 'boom', 'unknown'],
    ['null', null, 'unknown'],
    ['plain object', { name: 'TypeError' }, 'unknown'],
  ])('%s', (_label, value, expected) => {
    expect(errorClassOf(value)).toBe(expected);
  });
});

describe('destinationClassOf', () => {
  it.each([
    ['ollama', 'http://LOCALHOST:11434', 'Local'],
    ['custom', 'http://127.0.0.1:8080/v1', 'Local'],
    ['custom', 'http://[::1]:1234', 'Local'],
    ['openai', 'https://example.com/v1', 'Remote'],
    ['custom', 'not a url', 'Remote'],
    ['disabled', 'http://localhost', 'Off'],
    ['disabled', 'garbage', 'Off'],
  ])('%s %s', (provider, url, expected) => {
    expect(destinationClassOf(provider, url)).toBe(expected);
  });
});

describe('window error listeners', () => {
  it('records uncaught errors and unhandled rejections by class', () => {
    const target = new EventTarget();
    installErrorListeners(target as unknown as Window);
    const err = new Event('error') as Event & { error?: unknown };
    err.error = new RangeError('x');
    target.dispatchEvent(err);
    const rej = new Event('unhandledrejection') as Event & { reason?: unknown };
    rej.reason = 'text';
    target.dispatchEvent(rej);
    expect(diagnosticsSnapshot().map((e) => [e.code, e.context.errorClass])).toEqual([
      ['uncaught_error', 'RangeError'],
      ['unhandled_rejection', 'unknown'],
    ]);
  });
});
