import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installBackend } from '../../web/src/native/transport';
import { shellMarkup } from '../../web/src/shell/markup';
import { pageActionSlots } from '../../web/src/services/page-actions';
import { provideAll } from '../../web/src/foundation/registry';
import { checkForUpdates, installUpdate, updateStateForTests, wireUpdateDialog } from '../../web/src/help/updates';
import { isNewerVersion } from '../../web/src/help/version';
import { clearAlertsForTests } from '../../web/src/foundation/status';
import { isMutationGateClosed, runMutation } from '../../web/src/foundation/gate';
import { setPanes, type Pane } from '../../web/src/state/app-state';
import type { PlatformUpdate } from '../../web/src/native/api';

let offer: Record<string, unknown> | null = null;
const calls: string[] = [];
const normalBackend = {
  async invoke(command: string) {
    calls.push(command);
    if (command === 'plugin:updater|check') return offer;
    if (command === 'plugin:app|version') return '0.2.0';
    return null;
  },
};
installBackend(normalBackend);
const flushPaneWithToken = vi.fn(async () => {});
provideAll(pageActionSlots, { flushPaneWithToken });

function update(over: Partial<PlatformUpdate> = {}): PlatformUpdate {
  return {
    version: '0.2.1',
    body: '',
    download: vi.fn(async () => {
      calls.push('download');
    }),
    install: vi.fn(async () => {
      calls.push('install');
    }),
    close: vi.fn(async () => {}),
    ...over,
  };
}

const alertText = () => document.getElementById('footer-alert-message')!.textContent;

beforeEach(() => {
  document.body.innerHTML = `<div id="app">${shellMarkup()}</div>`;
  wireUpdateDialog();
  installBackend(normalBackend);
  calls.length = 0;
  offer = null;
  clearAlertsForTests();
  setPanes([]);
  flushPaneWithToken.mockClear();
});
afterEach(() => vi.useRealTimers());

describe('version comparison', () => {
  it.each([
    ['0.2.1', '0.2.0', true],
    ['0.10.0', '0.9.9', true],
    ['0.2.0', '0.2.0', false],
    ['0.1.9', '0.2.0', false],
    ['0.2.0', '0.2.0-beta.1', true],
    ['0.2.0-beta.2', '0.2.0-beta.10', false],
    ['0.3', '0.2.0', false],
    ['latest', '0.2.0', false],
  ])('%s over %s', (offered, running, expected) => {
    expect(isNewerVersion(offered, running)).toBe(expected);
  });
});

describe('update check', () => {
  it('offers a newer version in the dialog with its notes as text', async () => {
    offer = { rid: 1, version: '0.2.1', currentVersion: '0.2.0', body: '  <b>Faster</b> saves  ' };
    await checkForUpdates(true);
    expect(document.getElementById('update-title')!.textContent).toBe('mossquill 0.2.1 is available');
    expect(document.getElementById('update-notes')!.textContent).toBe('<b>Faster</b> saves');
    expect(document.getElementById('update-notes')!.querySelector('b')).toBeNull();
    expect(document.getElementById('update-overlay')!.classList.contains('active')).toBe(true);
  });

  it('treats an offer that is not newer as up to date and releases it', async () => {
    offer = { rid: 2, version: '0.2.0', currentVersion: '0.2.0', body: '' };
    await checkForUpdates(true);
    expect(document.getElementById('footer-status')!.textContent).toBe('mossquill is up to date.');
    expect(calls).toContain('plugin:resources|close');
    expect(document.getElementById('update-overlay')!.classList.contains('active')).toBe(false);
  });

  it('shows empty notes as the fixed sentence', async () => {
    offer = { rid: 3, version: '0.3.0', currentVersion: '0.2.0', body: '   ' };
    await checkForUpdates(false);
    expect(document.getElementById('update-notes')!.textContent).toBe('No release notes were provided.');
  });

  it('a manual check while one runs starts nothing', async () => {
    offer = null;
    const first = checkForUpdates(false);
    await checkForUpdates(true);
    expect(document.getElementById('footer-status')!.textContent).toBe('Already checking for updates…');
    await first;
    expect(calls.filter((c) => c === 'plugin:updater|check')).toHaveLength(1);
  });
});

describe('installation', () => {
  it('refuses a version that is not newer before touching anything', async () => {
    await installUpdate(update({ version: '0.1.0' }));
    expect(calls).not.toContain('download');
    expect(calls).toContain('end_update_lock');
    expect(isMutationGateClosed()).toBe(false);
    expect(alertText()).toMatch(/^The update was not installed: .*not newer.*Your documents are unchanged and editing is back on\.$/);
  });

  it('gives up after 10 s of changes in flight and opens the gate again', async () => {
    vi.useFakeTimers();
    let finish!: () => void;
    const stuck = runMutation(() => new Promise<void>((r) => (finish = r)));
    const done = installUpdate(update({ version: '0.2.2' }));
    await vi.advanceTimersByTimeAsync(10_000);
    await done;
    expect(alertText()).toBe(
      'The update was not installed: Changes still in progress did not finish in time. Your documents are unchanged and editing is back on.',
    );
    expect(calls).toContain('end_update_lock');
    expect(calls).not.toContain('begin_update_lock');
    expect(isMutationGateClosed()).toBe(false);
    expect(document.getElementById('footer-updating')!.hidden).toBe(true);
    expect(updateStateForTests().installing).toBe(false);
    finish();
    await stuck;
  });

  it('puts a refusal in the native side\'s own sentence into the alert with one full stop', async () => {
    const refused = update({
      version: '0.2.4',
      download: vi.fn(async () => {
        throw "The update's signature does not match its contents.";
      }),
    });
    await installUpdate(refused);
    expect(alertText()).toBe(
      "The update was not installed: The update's signature does not match its contents. Your documents are unchanged and editing is back on.",
    );
    expect(calls).not.toContain('install');
  });

  it('says the update is installed when only the restart failed', async () => {
    installBackend({
      async invoke(command) {
        calls.push(command);
        if (command === 'plugin:process|restart') throw 'exec failed';
        return command === 'plugin:app|version' ? '0.2.0' : null;
      },
    });
    await installUpdate(update({ version: '0.2.3' }));
    expect(alertText()).toBe('The update is installed but mossquill could not restart: exec failed. Quit and reopen mossquill to finish.');
    expect(isMutationGateClosed()).toBe(false);
  });
  // Last: a successful install keeps the flow in its installing state until the restart.
  it('saves twice, takes the native lock after the download and restarts', async () => {
    setPanes([{ id: 'p', file: 'a.md', disposed: false, dirty: false } as unknown as Pane]);
    await installUpdate(update());
    expect(calls).toEqual(['plugin:app|version', 'download', 'begin_update_lock', 'install', 'plugin:process|restart']);
    expect(flushPaneWithToken).toHaveBeenCalledTimes(2);
    expect(isMutationGateClosed()).toBe(true);
  });

});
