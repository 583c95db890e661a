/*
 * Report a Problem (#report-overlay): a plain-text report the user reviews, edits and
 * copies. It never holds writing, document or folder names, the AI endpoint, model or key;
 * every value that goes in is checked against a closed pattern or list first.
 *
 * Exported API
 *   ProblemReportInput    {info, theme, footer, modes, vim, paneCount, ai, entries}
 *   buildProblemReport(input) -> text
 *   gatherProblemReportInput() -> Promise<ProblemReportInput>
 *   openProblemReport(), closeProblemReport(), copyProblemReport(), openBetaGuide(),
 *   isProblemReportOpen(), wireProblemReport()
 *   BETA_GUIDE_URL
 */
import { appState, readStored } from '../state/app-state';
import {
  DESTINATION_CLASSES,
  DIAGNOSTIC_DESCRIPTIONS,
  PROVIDERS,
  destinationClassOf,
  diagnosticsSnapshot,
  isDiagnosticCode,
  sanitizeDiagnosticContext,
  type DiagnosticEntry,
} from '../foundation/diagnostics';
import { closeOverlay, isOverlayOpen, openOverlay, type OverlayHandle } from '../foundation/overlays';
import { activeModeLabels } from '../footer/footer';
import { keyCombo } from '../foundation/key-labels';
import { loadAiConfig } from '../services/ai';
import { call, openExternalUrl } from '../native/api';
import type { DiagnosticsInfo } from '../native/commands';

export const BETA_GUIDE_URL = 'https://mossquill.app/beta-guide';

export type { DiagnosticsInfo };

export interface ProblemReportInput {
  info: DiagnosticsInfo | null;
  theme: string;
  footer: string;
  modes: string[];
  vim: boolean;
  paneCount: number;
  ai: { provider: string; destination: string } | null;
  entries: DiagnosticEntry[];
}

const MODE_LABELS = ['Focus', 'Clean', 'Review', 'Typewriter Top', 'Typewriter Middle', 'Typewriter Bottom', 'Read'];

function checked(value: unknown, pattern: RegExp): string {
  return typeof value === 'string' && pattern.test(value) ? value : 'unknown';
}

function oneOf(value: unknown, list: readonly string[]): string {
  return typeof value === 'string' && list.includes(value) ? value : 'unknown';
}

function diagnosticLine(entry: DiagnosticEntry): string | null {
  if (!isDiagnosticCode(entry.code)) return null;
  const description = DIAGNOSTIC_DESCRIPTIONS[entry.code];
  const time =
    typeof entry.at === 'number' && Number.isFinite(entry.at)
      ? `${new Date(entry.at).toISOString().slice(0, 16).replace('T', ' ')} UTC`
      : 'time unknown';
  const ctx = sanitizeDiagnosticContext(entry.context);
  const details: string[] = [];
  if (ctx.httpStatus !== undefined) details.push(`HTTP ${ctx.httpStatus}`);
  if (ctx.provider) details.push(ctx.provider);
  if (ctx.destination) details.push(ctx.destination);
  if (ctx.errorClass) details.push(ctx.errorClass);
  let line = `- ${time}: ${description}`;
  if (details.length > 0) line += ` (${details.join(', ')})`;
  if (ctx.count !== undefined && ctx.count > 1) line += `, ${ctx.count} times`;
  return line;
}

export function buildProblemReport(input: ProblemReportInput): string {
  const lines = ['mossquill problem report', '', 'What happened:', '(Describe what you were doing and what went wrong.)', ''];
  lines.push(`App: mossquill ${checked(input.info?.appVersion, /^[0-9][A-Za-z0-9.+-]{0,31}$/)}`);
  if (input.info) {
    const os = checked(input.info.os, /^[a-z0-9_]{1,16}$/);
    const version = checked(input.info.osVersion, /^[0-9][0-9.]{0,31}$/);
    const arch = checked(input.info.arch, /^[a-z0-9_]{1,16}$/);
    lines.push(`System: ${os} ${version} (${arch})`);
  } else {
    lines.push('System: unknown');
  }
  lines.push(`Theme: ${oneOf(input.theme, ['dark', 'light', 'sepia'])}, footer: ${oneOf(input.footer, ['always', 'fade', 'hidden'])}`);
  const modes = input.modes.filter((m) => MODE_LABELS.includes(m));
  lines.push(`Modes: ${modes.length > 0 ? modes.join(', ') : 'none'}`);
  lines.push(`Vim keys: ${input.vim ? 'on' : 'off'}`);
  const panes = Number.isInteger(input.paneCount) && input.paneCount >= 0 && input.paneCount <= 16 ? String(input.paneCount) : 'unknown';
  lines.push(`Panes: ${panes}`);
  if (input.ai?.provider === 'disabled') {
    lines.push('AI: off');
  } else {
    lines.push(`AI: ${oneOf(input.ai?.provider, PROVIDERS)} (${oneOf(input.ai?.destination, DESTINATION_CLASSES)})`);
  }
  lines.push('');
  const entryLines = input.entries.map(diagnosticLine).filter((l): l is string => l !== null);
  if (entryLines.length === 0) lines.push('Recent errors: none');
  else lines.push('Recent errors (oldest first):', ...entryLines);
  return lines.join('\n');
}

export async function gatherProblemReportInput(): Promise<ProblemReportInput> {
  const [info, ai] = await Promise.all([
    call('diagnostics_info').catch(() => null),
    loadAiConfig().then(
      (config) => ({ provider: config.provider, destination: destinationClassOf(config.provider, config.baseUrl) }),
      () => null,
    ),
  ]);
  return {
    info,
    theme: readStored('pref-theme') ?? 'dark',
    footer: readStored('pref-footer') ?? 'always',
    modes: activeModeLabels(),
    vim: readStored('pref-vim') === 'true',
    paneCount: appState.panes.length,
    ai,
    entries: diagnosticsSnapshot(),
  };
}

let requests = 0;
let handle: OverlayHandle | null = null;

function setMessage(text: string): void {
  const line = document.getElementById('report-message');
  if (line) line.textContent = text;
}

export function isProblemReportOpen(): boolean {
  return isOverlayOpen(document.getElementById('report-overlay'));
}

export async function openProblemReport(): Promise<void> {
  const overlay = document.getElementById('report-overlay');
  const text = document.getElementById('report-text') as HTMLTextAreaElement | null;
  if (!overlay || !text) return;
  requests += 1;
  const request = requests;
  const returnFocus = document.activeElement;
  text.value = 'Preparing report…';
  text.readOnly = true;
  setMessage('');
  if (!isOverlayOpen(overlay)) {
    handle = openOverlay(overlay, document.getElementById('report-copy'));
    handle.returnFocus = returnFocus;
  } else {
    document.getElementById('report-copy')?.focus();
  }
  const report = buildProblemReport(await gatherProblemReportInput());
  if (request !== requests || !isOverlayOpen(overlay)) return;
  text.value = report;
  text.readOnly = false;
}

export function closeProblemReport(): void {
  requests += 1;
  const overlay = document.getElementById('report-overlay');
  if (!overlay || !isOverlayOpen(overlay)) return;
  closeOverlay(overlay, handle);
  handle = null;
}

export async function copyProblemReport(): Promise<void> {
  const text = document.getElementById('report-text') as HTMLTextAreaElement | null;
  if (!text) return;
  // Until the report is ready the text area holds only its placeholder.
  if (text.readOnly) {
    setMessage('The report is still being prepared. Copy it once it appears.');
    return;
  }
  try {
    if (!navigator.clipboard) throw new Error('No clipboard');
    await navigator.clipboard.writeText(text.value);
    setMessage('Report copied. Paste it into an email or the beta feedback form.');
  } catch {
    text.focus();
    text.select();
    setMessage(`Could not copy automatically. The report is selected: press ${keyCombo('Cmd+C')} to copy it.`);
  }
}

export async function openBetaGuide(): Promise<void> {
  try {
    await openExternalUrl(BETA_GUIDE_URL);
  } catch {
    setMessage(`Could not open the browser. The guide is at ${BETA_GUIDE_URL}`);
  }
}

export function wireProblemReport(): void {
  document.getElementById('report-close')?.addEventListener('click', closeProblemReport);
  document.getElementById('report-copy')?.addEventListener('click', () => void copyProblemReport());
  document.getElementById('report-guide')?.addEventListener('click', () => void openBetaGuide());
}
