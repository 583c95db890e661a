import { describe, expect, it, vi } from 'vitest';
import { buildProblemReport, type ProblemReportInput } from '../../web/src/help/problem-report';
import { REFERENCE_SECTIONS, appReferenceText, referenceBody } from '../../web/src/help/reference-data';
import type { DiagnosticEntry } from '../../web/src/foundation/diagnostics';

// Some cases import the whole shell, which is slow on a busy machine.
vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

const AT = Date.UTC(2026, 4, 6, 7, 8, 9);

function input(over: Partial<ProblemReportInput> = {}): ProblemReportInput {
  return {
    info: { appVersion: '0.2.0', os: 'linux', osVersion: '6.1.0', arch: 'x86_64' },
    theme: 'dark',
    footer: 'always',
    modes: ['Clean'],
    vim: false,
    paneCount: 1,
    ai: { provider: 'disabled', destination: 'Off' },
    entries: [],
    ...over,
  };
}

describe('problem report', () => {
  it('lists the checked facts and ends with no errors', () => {
    expect(buildProblemReport(input())).toBe(
      [
        'mossquill problem report',
        '',
        'What happened:',
        '(Describe what you were doing and what went wrong.)',
        '',
        'App: mossquill 0.2.0',
        'System: linux 6.1.0 (x86_64)',
        'Theme: dark, footer: always',
        'Modes: Clean',
        'Vim keys: off',
        'Panes: 1',
        'AI: off',
        '',
        'Recent errors: none',
      ].join('\n'),
    );
  });

  it('replaces anything outside the allowed forms by unknown, so no name or path leaks', () => {
    const text = buildProblemReport(
      input({
        info: { appVersion: '0.2.0 /home/me/novel', os: 'Linux Mint', osVersion: 'chapter-1.md', arch: 'x86_64' },
        theme: '/home/me',
        modes: ['Focus', 'secret.md'],
        paneCount: 99,
        ai: { provider: 'https://ai.example.com', destination: 'Remote' },
      }),
    );
    expect(text).toContain('App: mossquill unknown');
    expect(text).toContain('System: unknown unknown (x86_64)');
    expect(text).toContain('Theme: unknown, footer: always');
    expect(text).toContain('Modes: Focus\n');
    expect(text).toContain('Panes: unknown');
    expect(text).toContain('AI: unknown (Remote)');
    expect(text).not.toMatch(/home|secret|chapter|example/);
  });

  it('writes unknown after System: when the info call failed, and for a failed AI load', () => {
    const text = buildProblemReport(input({ info: null, ai: null }));
    expect(text).toContain('System: unknown\n');
    expect(text).toContain('App: mossquill unknown');
    expect(text).toContain('AI: unknown (unknown)');
  });

  it('writes one line per entry with its details and count', () => {
    const entries: DiagnosticEntry[] = [
      { code: 'save_failed', at: AT, context: { errorClass: 'TypeError', count: 3 } },
      { code: 'ai_http_error', at: AT, context: { httpStatus: 429, provider: 'openai', destination: 'Remote' } },
      { code: 'bogus' as never, at: AT, context: {} },
      { code: 'grammar_failed', at: Number.NaN, context: {} },
    ];
    const text = buildProblemReport(input({ entries }));
    expect(text.split('\n').slice(-4)).toEqual([
      'Recent errors (oldest first):',
      '- 2026-05-06 07:08 UTC: Saving a document failed (TypeError), 3 times',
      '- 2026-05-06 07:08 UTC: The AI endpoint returned an HTTP error (HTTP 429, openai, Remote)',
      '- time unknown: The grammar checker failed',
    ]);
  });
});

describe('keyboard reference', () => {
  it('holds 63 commands in seven sections with the fixed counts', () => {
    expect(REFERENCE_SECTIONS.map((s) => s.entries.length)).toEqual([10, 6, 8, 22, 10, 2, 5]);
  });

  it('builds the app reference around the body', () => {
    expect(referenceBody().startsWith('mossquill keyboard reference\n\nNamed commands are available')).toBe(true);
    expect(referenceBody()).toContain('- Ctrl+K / Ctrl+O — Open files and commands. An empty query lists all documents, recent first.');
    expect(appReferenceText.startsWith('mossquill — APP REFERENCE (use this to answer questions about how the app works):\n\nmossquill keyboard reference')).toBe(true);
    expect(appReferenceText.endsWith("say it isn't available rather than inventing it.")).toBe(true);
  });
});

describe('keyboard reference dialog', () => {
  it('renders seven captioned tables with key caps only for key combinations', async () => {
    const { shellMarkup } = await import('../../web/src/shell/markup');
    const { openKeyboardReference, closeKeyboardReference, isKeyboardReferenceOpen } = await import(
      '../../web/src/help/keyboard-reference'
    );
    document.body.innerHTML = `<div id="app">${shellMarkup()}</div>`;
    openKeyboardReference();
    const region = document.getElementById('help-reference')!;
    expect(isKeyboardReferenceOpen()).toBe(true);
    expect(document.activeElement?.id).toBe('help-close');
    expect([...region.querySelectorAll('caption')].map((c) => c.textContent)).toEqual(REFERENCE_SECTIONS.map((s) => s.title));
    expect(region.querySelectorAll('tbody tr')).toHaveLength(63);
    expect(region.querySelectorAll('kbd.key-cap')).toHaveLength(
      REFERENCE_SECTIONS.flatMap((s) => s.entries).filter((e) => e.keys).length,
    );
    expect(region.querySelector('.help-intro')!.textContent).toMatch(/^Named commands are available in the command palette/);
    expect(region.textContent).not.toMatch(/\bCmd\b|\bOption\b/);
    // "<text>" and "<newname>" stay text.
    expect(region.textContent).toContain('> rename <newname>');
    closeKeyboardReference();
    expect(isKeyboardReferenceOpen()).toBe(false);
  });

  it('describes a feature this build lacks with the sentence its command answers', async () => {
    const { shellMarkup } = await import('../../web/src/shell/markup');
    const { openKeyboardReference, closeKeyboardReference } = await import('../../web/src/help/keyboard-reference');
    const { replaceServiceSlots } = await import('../../web/src/services/replace');
    const { provideAll } = await import('../../web/src/foundation/registry');
    const row = (command: string) => [...document.querySelectorAll('#help-reference tbody tr')]
      .find((r) => r.querySelector('th')!.textContent === command)!.querySelector('td')!.textContent;
    const show = () => {
      document.body.innerHTML = `<div id="app">${shellMarkup()}</div>`;
      openKeyboardReference();
    };
    show();
    for (const command of ['Ctrl+Shift+H', '? <question>', 'Ctrl+Shift+R', 'Ctrl+J']) {
      expect(row(command)).toBe("This command isn't available in this build.");
    }
    expect(row('Ctrl+Shift+Y')).toMatch(/^Show the version history/);
    closeKeyboardReference();
    provideAll(replaceServiceSlots, { openReplaceInWorkspace: () => undefined });
    show();
    expect(row('Ctrl+Shift+H')).toMatch(/^Replace text in every document/);
    closeKeyboardReference();
  });
});

describe('problem report dialog', () => {
  it('copies the report only once it is ready', async () => {
    const { shellMarkup } = await import('../../web/src/shell/markup');
    const { installBackend } = await import('../../web/src/native/transport');
    const { openProblemReport, copyProblemReport, closeProblemReport } = await import('../../web/src/help/problem-report');
    // The facts arrive when the test lets them: the keyring may keep a real one waiting.
    let answer: (value: unknown) => void = () => undefined;
    installBackend({
      invoke(command) {
        if (command === 'diagnostics_info') return new Promise((resolve) => { answer = resolve; });
        if (command === 'get_ai_destination') return Promise.resolve(null);
        return Promise.reject(new Error(`unexpected ${command}`));
      },
    });
    const copied: string[] = [];
    Object.defineProperty(navigator, 'clipboard', {
      configurable: true,
      value: { writeText: async (value: string) => { copied.push(value); } },
    });
    document.body.innerHTML = `<div id="app">${shellMarkup()}</div>`;
    const message = () => document.getElementById('report-message')!.textContent;
    const text = document.getElementById('report-text') as HTMLTextAreaElement;
    try {
      const opened = openProblemReport();
      expect(text.value).toBe('Preparing report…');
      await copyProblemReport();
      expect(copied).toEqual([]);
      expect(message()).toBe('The report is still being prepared. Copy it once it appears.');

      answer({ appVersion: '0.2.0', os: 'linux', osVersion: '6.1.0', arch: 'x86_64' });
      await opened;
      expect(text.value).toMatch(/^mossquill problem report\n/);
      await copyProblemReport();
      expect(copied).toEqual([text.value]);
      expect(message()).toBe('Report copied. Paste it into an email or the beta feedback form.');
    } finally {
      closeProblemReport();
      installBackend(null);
      Reflect.deleteProperty(navigator, 'clipboard');
    }
  });
});
