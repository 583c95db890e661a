import { showNotice, showStatus, removeAlert, setAlert } from '../foundation/status';
import { askWholeNumber } from './number-dialog';
import { wordsText } from '../foundation/word-count-text';

const KEY = 'mossquill_sprint';
export const MAX_SPRINT_MINUTES = 180;
const MINUTE_MS = 60_000;
const TICK_MS = 1000;
const STORAGE_ALERT = 'sprint-storage';

export interface SprintState {
  version: 1;
  startedAt: number;
  endsAt: number;
  netWords: number;
}

let sprint: SprintState | null = null;
let timer: ReturnType<typeof setInterval> | null = null;
let storageFailed = false;

export function currentSprint(): SprintState | null {
  return sprint;
}

function isSprintState(value: unknown): value is SprintState {
  if (!value || typeof value !== 'object') return false;
  const v = value as Record<string, unknown>;
  return v.version === 1 && typeof v.startedAt === 'number' && Number.isFinite(v.startedAt)
    && typeof v.endsAt === 'number' && Number.isFinite(v.endsAt) && v.endsAt > v.startedAt
    && typeof v.netWords === 'number' && Number.isInteger(v.netWords);
}

function store(): void {
  try {
    if (sprint) localStorage.setItem(KEY, JSON.stringify(sprint));
    else localStorage.removeItem(KEY);
    if (storageFailed) {
      storageFailed = false;
      removeAlert(STORAGE_ALERT);
    }
  } catch {
    if (!sprint) {
      storageFailed = false;
      return;
    }
    if (storageFailed) return;
    storageFailed = true;
    const running = sprint;
    setAlert(
      STORAGE_ALERT,
      'This sprint could not be saved. It keeps counting, but it will not survive closing mossquill.',
      () => sprint === running,
    );
  }
}

function stopTimer(): void {
  if (timer !== null) clearInterval(timer);
  timer = null;
}

function startTimer(): void {
  stopTimer();
  timer = setInterval(() => {
    const now = Date.now();
    if (sprint && now >= sprint.endsAt) finishSprint(now);
    else renderSprintFooter(now);
  }, TICK_MS);
}

function finishSprint(now: number): void {
  if (!sprint) return;
  const minutes = Math.max(1, Math.round((Math.min(now, sprint.endsAt) - sprint.startedAt) / MINUTE_MS));
  const message = `Sprint done: ${wordsText(sprint.netWords)} in ${minutes} min`;
  sprint = null;
  stopTimer();
  store();
  renderSprintFooter(now);
  showNotice(message);
}

export function startSprint(minutes: number, now: number = Date.now()): boolean {
  if (!Number.isInteger(minutes) || minutes < 1 || minutes > MAX_SPRINT_MINUTES) {
    showStatus(`A sprint lasts from 1 to ${MAX_SPRINT_MINUTES} minutes.`);
    return false;
  }
  if (sprint && now < sprint.endsAt) {
    showStatus('A sprint is already running. End it before starting another.');
    return false;
  }
  if (sprint) finishSprint(now);
  sprint = { version: 1, startedAt: now, endsAt: now + minutes * MINUTE_MS, netWords: 0 };
  store();
  renderSprintFooter(now);
  startTimer();
  showStatus(`Sprint started: ${minutes} min.`);
  return true;
}

export function endSprint(now: number = Date.now()): void {
  if (!sprint) {
    showStatus('No sprint is running.');
    return;
  }
  finishSprint(now);
}

export function addSprintWords(delta: number, now: number = Date.now()): void {
  if (!sprint || delta === 0 || !Number.isFinite(delta)) return;
  if (now >= sprint.endsAt) {
    finishSprint(now);
    return;
  }
  sprint.netWords += Math.trunc(delta);
  store();
  renderSprintFooter(now);
}

export function restoreSprint(now: number = Date.now()): void {
  if (sprint) return;
  let raw: string | null;
  try {
    raw = localStorage.getItem(KEY);
  } catch {
    return;
  }
  if (raw === null) return;
  let value: unknown;
  try {
    value = JSON.parse(raw);
  } catch {
    value = null;
  }
  if (!isSprintState(value)) {
    try {
      localStorage.removeItem(KEY);
    } catch {
      // Nothing more to do with an unreadable entry.
    }
    return;
  }
  sprint = { version: 1, startedAt: value.startedAt, endsAt: value.endsAt, netWords: value.netWords };
  if (now >= sprint.endsAt) {
    finishSprint(now);
    return;
  }
  renderSprintFooter(now);
  startTimer();
}

export async function askSprintLength(): Promise<void> {
  const minutes = await askWholeNumber({
    title: 'Start Sprint',
    label: `Sprint length in minutes (1 to ${MAX_SPRINT_MINUTES})`,
    min: 1,
    max: MAX_SPRINT_MINUTES,
    initial: 30,
    submitLabel: 'Start',
  });
  if (minutes !== null) startSprint(minutes);
}

export function renderSprintFooter(now: number = Date.now()): void {
  const el = document.getElementById('footer-sprint');
  if (!el) return;
  if (!sprint) {
    el.hidden = true;
    el.textContent = '';
    el.removeAttribute('aria-label');
    return;
  }
  const s = Math.max(0, Math.ceil((sprint.endsAt - now) / 1000));
  const pad = (n: number) => String(n).padStart(2, '0');
  const words = wordsText(sprint.netWords);
  el.hidden = false;
  el.textContent = `${pad(Math.floor(s / 60))}:${pad(s % 60)} · ${words}`;
  const minutesLeft = Math.max(1, Math.ceil((sprint.endsAt - now) / MINUTE_MS));
  el.setAttribute('aria-label', `Sprint: about ${minutesLeft} min left, ${words}`);
}

export function resetSprintForTests(): void {
  sprint = null;
  stopTimer();
  storageFailed = false;
}
