// web/src/progress: the daily goal, writing sprints and read-aloud.

// The daily word goal and the net words written per local calendar day.

const KEY = 'mossquill_daily_progress';
export const DEFAULT_GOAL = 1000;
export const MAX_GOAL = 100_000;
const HISTORY_DAYS = 90;
const DAY_KEY = /^\d{4}-\d{2}-\d{2}$/;

export interface DailyProgress {
  version: 1;
  goal: number;
  days: Record<string, number>;
}

export function dateKey(time: number): string {
  const d = new Date(time);
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${String(d.getFullYear()).padStart(4, '0')}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
}

function defaults(): DailyProgress {
  return { version: 1, goal: DEFAULT_GOAL, days: {} };
}

export function readProgress(): DailyProgress {
  let raw: string | null;
  try {
    raw = localStorage.getItem(KEY);
  } catch {
    return defaults();
  }
  if (raw === null) return defaults();
  let value: unknown;
  try {
    value = JSON.parse(raw);
  } catch {
    return defaults();
  }
  if (!value || typeof value !== 'object') return defaults();
  const v = value as Record<string, unknown>;
  if (v.version !== 1 || !Number.isInteger(v.goal) || (v.goal as number) <= 0) return defaults();
  if (!v.days || typeof v.days !== 'object' || Array.isArray(v.days)) return defaults();
  const days: Record<string, number> = {};
  for (const [key, count] of Object.entries(v.days as Record<string, unknown>)) {
    if (DAY_KEY.test(key) && typeof count === 'number' && Number.isInteger(count)) days[key] = count;
  }
  return { version: 1, goal: v.goal as number, days };
}

// Throws when the storage refuses the write.
function writeProgress(progress: DailyProgress, now: number): void {
  const oldest = dateKey(now - HISTORY_DAYS * 86_400_000);
  for (const key of Object.keys(progress.days)) if (key < oldest) delete progress.days[key];
  localStorage.setItem(KEY, JSON.stringify(progress));
}

export function getDailyGoal(): number {
  return readProgress().goal;
}

export function todayNetWords(now: number = Date.now()): number {
  return readProgress().days[dateKey(now)] ?? 0;
}

export function setDailyGoal(goal: number, now: number = Date.now()): void {
  if (!Number.isInteger(goal) || goal < 1 || goal > MAX_GOAL) {
    throw new Error('Daily goal must be between 1 and 100,000 words.');
  }
  const progress = readProgress();
  progress.goal = goal;
  writeProgress(progress, now);
}

export function addNetWords(delta: number, now: number = Date.now()): number {
  const progress = readProgress();
  const key = dateKey(now);
  if (delta !== 0 && Number.isFinite(delta)) {
    progress.days[key] = (progress.days[key] ?? 0) + Math.trunc(delta);
    try {
      writeProgress(progress, now);
    } catch {
      // Net words of this change are lost; the writing is not.
    }
  }
  return progress.days[key] ?? 0;
}
