import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createPane } from '../../web/src/panes/panes';
import { openDocumentInPane } from '../../web/src/panes/documents';
import { resetConsentsForTests } from '../../web/src/ai/client';
import {
  detachSoundingBoard, hideSoundingBoardPanel, isSoundingBoardPanelShown, soundingBoard, toggleSoundingBoard,
} from '../../web/src/ai/sounding-board-panel';
import { clearDiagnosticsForTests, diagnosticsSnapshot } from '../../web/src/foundation/diagnostics';
import { wireAi } from '../../web/src/wiring';
import { alertTexts, callsOf, freshShell, overrides, writeOnDisk } from './panes-fixture';

wireAi();
vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

const remote = { provider: 'openai', baseUrl: 'https://api.example.test/v1', model: 'gpt-4o' };
const board = () => document.getElementById('sounding-board')!;

async function openDoc(): Promise<void> {
  writeOnDisk('a.md', '# One\n\nFirst part.\n\n# Two\n\nSecond part.');
  const pane = createPane()!;
  expect(await openDocumentInPane('a.md', pane)).toBe(true);
}

beforeEach(() => {
  hideSoundingBoardPanel();
  freshShell();
  resetConsentsForTests();
  clearDiagnosticsForTests();
  soundingBoard.reset();
  overrides.set('get_ai_destination', () => remote);
  overrides.set('has_ai_credentials', () => true);
  overrides.set('plugin:dialog|message', () => 0);
  overrides.set('focus_sounding_board_window', () => false);
});

// The panel's focus timer must not outlive the test's page.
afterEach(() => hideSoundingBoardPanel());

describe('opening the Sounding Board', () => {
  it('asks consent once, slides the panel in and puts the focus in the prompt box', async () => {
    await openDoc();
    await toggleSoundingBoard();
    expect(isSoundingBoardPanelShown()).toBe(true);
    expect(board().getAttribute('aria-hidden')).toBe('false');
    expect(board().hasAttribute('inert')).toBe(false);
    expect(board().style.transform).toBe('translateX(0)');
    await vi.waitFor(() => expect(document.activeElement?.id).toBe('sb-input'), { timeout: 2000 });
    expect(document.getElementById('sb-destination')!.textContent).toBe('→ Remote');
    expect(document.getElementById('sb-find-local')!.hidden).toBe(true);
    expect(callsOf('plugin:dialog|message')).toHaveLength(1);
    await toggleSoundingBoard();
    expect(board().getAttribute('aria-hidden')).toBe('true');
    await toggleSoundingBoard();
    expect(callsOf('plugin:dialog|message')).toHaveLength(1);
  });

  it('with AI off opens without asking and offers to find a local model', async () => {
    overrides.set('get_ai_destination', () => ({ provider: 'disabled', baseUrl: '', model: '' }));
    await openDoc();
    await toggleSoundingBoard();
    expect(isSoundingBoardPanelShown()).toBe(true);
    expect(callsOf('plugin:dialog|message')).toHaveLength(0);
    expect(document.getElementById('sb-destination')!.textContent).toBe('→ AI off');
    expect(document.getElementById('sb-find-local')!.hidden).toBe(false);
    const input = document.getElementById('sb-input') as HTMLTextAreaElement;
    input.value = 'Hello';
    input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true }));
    expect(document.getElementById('sb-input-status')!.textContent).toBe('AI is off. Choose a provider in Preferences.');
    expect(callsOf('ai_request')).toHaveLength(0);
  });

  it('stays closed when the writer refuses consent', async () => {
    overrides.set('plugin:dialog|message', () => 1);
    await openDoc();
    await toggleSoundingBoard();
    expect(isSoundingBoardPanelShown()).toBe(false);
  });

  it('a failed detach records window_failed, raises an alert and shows the panel', async () => {
    overrides.set('open_sounding_board_window', () => {
      throw 'The Sounding Board window could not be created';
    });
    await openDoc();
    await detachSoundingBoard();
    expect(alertTexts()).toContain('Could not detach Sounding Board: The Sounding Board window could not be created');
    expect(diagnosticsSnapshot().map((d) => d.code)).toContain('window_failed');
    expect(isSoundingBoardPanelShown()).toBe(true);
  });

  it('sends the current section around the cursor', async () => {
    overrides.set('ai_request', () => ({ text: 'Fine.', finishReason: 'stop' }));
    await openDoc();
    await toggleSoundingBoard();
    const input = document.getElementById('sb-input') as HTMLTextAreaElement;
    input.value = 'Ok?';
    input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true }));
    await vi.waitFor(() => expect(document.querySelectorAll('#sb-chat-history .sb-bubble.ai')).toHaveLength(1));
    const user = (callsOf('ai_request')[0].args as any).request.messages.at(-1).content;
    expect(user).toBe('Document source (quoted JSON string):\n"# One\\n\\nFirst part.\\n\\n"\n\nUser request: Ok?');
  });
});
