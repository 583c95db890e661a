import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { addNetWords, dateKey, getDailyGoal, readProgress, setDailyGoal, todayNetWords } from '../../web/src/progress/daily-progress';
import { parseWholeNumber } from '../../web/src/progress/number-dialog';
import {
  addSprintWords, currentSprint, endSprint, renderSprintFooter, resetSprintForTests, restoreSprint, startSprint,
} from '../../web/src/progress/writing-sprint';
import { numberFormatFor, wordsText } from '../../web/src/foundation/word-count-text';
import { alertTexts, freshShell, statusText } from './panes-fixture';

const DAY = 86_400_000;
const now = new Date(2026, 5, 15, 12, 0, 0).getTime();

beforeEach(() => {
  freshShell();
  resetSprintForTests();
});
afterEach(() => resetSprintForTests());

describe('daily progress', () => {
  it('counts net words per day, negative included', () => {
    addNetWords(300, now);
    expect(addNetWords(-100, now)).toBe(200);
    addNetWords(-250, now + DAY);
    expect(todayNetWords(now + DAY)).toBe(-250);
    expect(addNetWords(0, now)).toBe(200);
    expect(addNetWords(Number.NaN, now)).toBe(200);
  });

  it('keeps 90 days and drops the 91st at the next write', () => {
    addNetWords(5, now - 91 * DAY);
    addNetWords(7, now - 90 * DAY);
    addNetWords(1, now);
    const days = readProgress().days;
    expect(days[dateKey(now - 91 * DAY)]).toBeUndefined();
    expect(days[dateKey(now - 90 * DAY)]).toBe(7);
  });

  it('limits setting the goal but reads a larger stored one', () => {
    expect(() => setDailyGoal(0)).toThrow('Daily goal must be between 1 and 100,000 words.');
    expect(() => setDailyGoal(1.5)).toThrow();
    setDailyGoal(2500);
    expect(getDailyGoal()).toBe(2500);
    localStorage.setItem('mossquill_daily_progress', JSON.stringify({ version: 1, goal: 250000, days: { bad: 1, '2026-01-01': 2.5 } }));
    expect(readProgress()).toEqual({ version: 1, goal: 250000, days: {} });
    localStorage.setItem('mossquill_daily_progress', '{"version":2}');
    expect(getDailyGoal()).toBe(1000);
  });

  it.each([
    ['2,500', 2500],
    ['2 500', 2500],
    ['0', null],
    ['100001', null],
    ['1.5', null],
    ['-3', null],
    ['', null],
  ])('the number dialog reads %j as %j', (text, value) => {
    expect(parseWholeNumber(text, 1, 100_000)).toBe(value);
  });
});

describe('sprints', () => {
  it('runs, counts, refuses a second one and shows its end once', () => {
    expect(startSprint(1, now)).toBe(true);
    renderSprintFooter(now + 1000);
    const footer = document.getElementById('footer-sprint')!;
    expect(footer.hidden).toBe(false);
    expect(footer.textContent).toBe('00:59 · 0 words');
    expect(footer.getAttribute('aria-label')).toBe('Sprint: about 1 min left, 0 words');
    expect(startSprint(25, now + 2000)).toBe(false);
    expect(statusText()).toBe('A sprint is already running. End it before starting another.');
    addSprintWords(1, now + 3000);
    renderSprintFooter(now + 3000);
    expect(footer.textContent).toBe('00:57 · 1 word');
    expect(startSprint(25, now + 61_000)).toBe(true);
    expect(alertTexts()).toEqual(['Sprint done: 1 word in 1 min']);
    endSprint(now + 120_000);
    expect(currentSprint()).toBeNull();
    expect(footer.hidden).toBe(true);
  });

  it('a sprint that ended while the page was closed finishes at the next start', () => {
    const started = now - 60 * 60_000;
    localStorage.setItem('mossquill_sprint', JSON.stringify({ version: 1, startedAt: started, endsAt: started + 15 * 60_000, netWords: 42 }));
    restoreSprint(now);
    expect(alertTexts()).toEqual(['Sprint done: 42 words in 15 min']);
    expect(localStorage.getItem('mossquill_sprint')).toBeNull();
    localStorage.setItem('mossquill_sprint', '{"version":1,"startedAt":5,"endsAt":4,"netWords":0}');
    restoreSprint(now);
    expect(localStorage.getItem('mossquill_sprint')).toBeNull();
  });

  it('refuses a length outside 1 to 180 minutes', () => {
    expect(startSprint(181, now)).toBe(false);
    expect(statusText()).toBe('A sprint lasts from 1 to 180 minutes.');
  });

  it.each([[1, '1 word'], [-1, '-1 word'], [0, '0 words'], [1234, '1,234 words']])('%i is written %j', (n, text) => {
    expect(wordsText(n)).toBe(text);
  });

  // The app under a system without a language (LANG unset) reports "C", whose format groups nothing.
  it.each([['C', '30,433'], ['', '30,433'], ['POSIX', '30,433'], ['en-US', '30,433'], ['de-DE', '30.433']])(
    'the page language %j writes 30433 as %j',
    (language, text) => {
      expect(numberFormatFor(language).format(30433)).toBe(text);
    },
  );
});
