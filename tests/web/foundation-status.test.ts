import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { showNotice, showStatus, alertQueueForTests, clearAlertsForTests, dismissAlert, removeAlert, renderAlerts, setAlert } from '../../web/src/foundation/status';
import { dailyProgressSlot, refreshFooter } from '../../web/src/footer/footer';
import { shellMarkup } from '../../web/src/shell/markup';
import { setActivePaneId, setPanes, type Pane } from '../../web/src/state/app-state';
import { createPaneRecord } from '../../web/src/panes/pane-record';
import { rewire } from './rewire';

const el = (id: string) => document.getElementById(id)!;

beforeEach(() => {
  document.body.innerHTML = `<div id="app">${shellMarkup()}</div>`;
  clearAlertsForTests();
  rewire(dailyProgressSlot, () => ({ goal: 0, today: 0 }));
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

describe('status line', () => {
  it('shows a transient text for 2000 ms, restarted by a new one', () => {
    showStatus('Saved');
    expect(el('footer-status').textContent).toBe('Saved');
    vi.advanceTimersByTime(1500);
    showStatus('Saved again');
    vi.advanceTimersByTime(1500);
    expect(el('footer-status').textContent).toBe('Saved again');
    vi.advanceTimersByTime(500);
    expect(el('footer-status').textContent).toBe('');
    expect(el('footer-status').hidden).toBe(true);
  });

  it('drops transient texts while an alert is relevant and shows them after dismissal', () => {
    setAlert('sprint-storage', 'Sprint could not be stored');
    showStatus('Saved');
    expect(el('footer-status').textContent).toBe('');
    dismissAlert();
    showStatus('Saved');
    expect(el('footer-status').textContent).toBe('Saved');
  });

  it('queues one persistent message per distinct text', () => {
    showStatus('Disk is full', true);
    showStatus('Disk is full', true);
    expect(el('footer-alert-dismiss').textContent).toBe('Dismiss');
    showStatus('Another problem', true);
    expect(el('footer-alert-dismiss').textContent).toBe('Dismiss (2 messages)');
    expect(el('footer-alert-message').textContent).toBe('Disk is full');
  });
});

describe('success notices', () => {
  it('take the success look and a polite role while first, and give both back to an alert', () => {
    const box = el('footer-alert');
    const look = () => [box.classList.contains('footer-alert-success'), box.getAttribute('role'), box.getAttribute('aria-live'),
      document.body.classList.contains('footer-alert-shown')];
    showNotice('Sprint done: 9 words in 1 min');
    showStatus('Save failed: disk full', true);
    expect(el('footer-alert-message').textContent).toBe('Sprint done: 9 words in 1 min');
    expect(look()).toEqual([true, 'status', 'polite', true]);
    dismissAlert();
    expect(el('footer-alert-message').textContent).toBe('Save failed: disk full');
    expect(look()).toEqual([false, 'alert', 'assertive', true]);
    dismissAlert();
    expect(look()).toEqual([false, 'alert', 'assertive', false]);
    expect(document.body.style.getPropertyValue('--footer-alert-reserve')).toBe('');
  });
});

describe('alert queue', () => {
  it('hides entries whose test is false or throws, and shows them when it turns true', () => {
    let relevant = false;
    setAlert('a', 'first', () => relevant);
    setAlert('b', 'second', () => {
      throw new Error('x');
    });
    expect(el('footer-alert').hidden).toBe(true);
    relevant = true;
    renderAlerts();
    expect(el('footer-alert').hidden).toBe(false);
    expect(el('footer-alert-dismiss').textContent).toBe('Dismiss');
    expect(alertQueueForTests()).toHaveLength(2);
  });

  it('replaces an entry with the same id and removes by id', () => {
    setAlert('x', 'one');
    setAlert('x', 'two');
    expect(alertQueueForTests()).toHaveLength(1);
    expect(el('footer-alert-message').textContent).toBe('two');
    removeAlert('x');
    expect(el('footer-alert').hidden).toBe(true);
  });

  it('places messages as text, never markup', () => {
    setAlert('x', '<img src=x onerror=alert(1)>');
    expect(el('footer-alert-message').querySelector('img')).toBeNull();
    expect(el('footer-alert-message').textContent).toBe('<img src=x onerror=alert(1)>');
  });
});

describe('footer', () => {
  it('fills the goal squares from today over goal, negative counting as zero', () => {
    const cases: Array<[number, string[]]> = [
      [500, ['1', '1', '0.2', '0.2']],
      [0, ['0.2', '0.2', '0.2', '0.2']],
      [-40, ['0.2', '0.2', '0.2', '0.2']],
      [5000, ['1', '1', '1', '1']],
    ];
    for (const [today, expected] of cases) {
      rewire(dailyProgressSlot, () => ({ goal: 1000, today }));
      refreshFooter();
      const opacities = [0, 1, 2, 3].map((i) => el(`goal-sq-${i}`).style.opacity);
      expect(opacities).toEqual(expected);
    }
    expect(document.querySelector('.goal-grid-container')!.getAttribute('aria-label')).toMatch(/^Today: 5,000 of 1,000 net words$/);
  });

  it('shows the word count the pane keeps instead of counting the text again', () => {
    const pane = createPaneRecord(document.createElement('div')) as Pane;
    pane.file = 'novel.md';
    pane.content = 'one two three';
    pane.wordCount = 3;
    setPanes([pane]);
    setActivePaneId(pane.id);
    try {
      refreshFooter();
      expect(el('footer-words').textContent).toBe('3 words');
      pane.wordCount = 1;
      refreshFooter();
      expect(el('footer-words').textContent).toBe('1 word');
      // A long text the footer would be slow to count: the kept count is used.
      pane.content = 'word '.repeat(200_000);
      pane.wordCount = 200_000;
      const read = vi.spyOn(String.prototype, 'split');
      refreshFooter();
      // Grouped as the status line writes numbers.
      expect(el('footer-words').textContent).toBe('200,000 words');
      expect(read).not.toHaveBeenCalledWith(/\s+/);
      read.mockRestore();
    } finally {
      setPanes([]);
      setActivePaneId(null);
    }
  });

  it('ends the flash and the status text without asking a document that is gone', () => {
    showStatus('Saved');
    const hud = document.querySelector('.bottom-hud')!;
    expect(hud.classList.contains('fade-in')).toBe(true);
    // As after a test file's page is torn down while the timers are still set.
    vi.stubGlobal('document', undefined);
    try {
      expect(() => vi.advanceTimersByTime(2500)).not.toThrow();
    } finally {
      vi.unstubAllGlobals();
    }
    expect(hud.classList.contains('fade-in')).toBe(false);
    expect(el('footer-status').textContent).toBe('');
    expect(el('footer-status').hidden).toBe(true);
  });

  it('names the missing pane and the modes', () => {
    refreshFooter();
    expect(el('footer-filename').textContent).toBe('No pane active.');
    expect(el('footer-modes').getAttribute('aria-label')).toBe('Active modes: Clean');
  });
});
