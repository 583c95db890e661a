/*
 * web/src/footer: the footer under the editors, which shows the page state.
 *
 * Footer (the HUD): file name, writing modes, word count and the four goal squares.
 *
 * Exported API
 *   refreshFooter()                  redraws every footer part that exists
 *   activeModeLabels()               ["Focus", "Clean", "Review", "Typewriter Top", …, "Read"]
 *   dailyProgressSlot                the progress module's {goal, today} (net words)
 */
import { activePane, appState } from '../state/app-state';
import { flashFooter, renderAlerts } from '../foundation/status';
import { withKeyLabels } from '../foundation/key-labels';
import { localNumber, wordsText } from '../foundation/word-count-text';
import { slot, use } from '../foundation/registry';

export interface DailyProgressView {
  goal: number;
  today: number;
}
export const dailyProgressSlot = slot<() => DailyProgressView>('footer.dailyProgress');

const TYPEWRITER_LABELS = ['', 'Typewriter Top', 'Typewriter Middle', 'Typewriter Bottom'];

export function activeModeLabels(): string[] {
  const labels: string[] = [];
  if (appState.focusMode) labels.push('Focus');
  if (appState.cleanMode) labels.push('Clean');
  if (appState.localHighlighting) labels.push('Review');
  const tw = TYPEWRITER_LABELS[appState.typewriterPosition];
  if (tw) labels.push(tw);
  if (activePane()?.preview) labels.push('Read');
  return labels;
}

export function refreshFooter(): void {
  const pane = activePane();

  const name = document.getElementById('footer-filename');
  if (name && !name.querySelector('.footer-rename-input')) {
    if (pane) name.textContent = pane.file ?? withKeyLabels('No file selected. Cmd+K to open.');
    else name.textContent = 'No pane active.';
  }

  const modes = document.getElementById('footer-modes');
  if (modes) {
    const labels = activeModeLabels();
    modes.textContent = labels.join(' · ');
    modes.setAttribute(
      'aria-label',
      labels.length > 0 ? `Active modes: ${labels.join(', ')}` : 'No writing modes active',
    );
  }

  const words = document.getElementById('footer-words');
  if (words && pane) {
    if (pane.file !== null) {
      // The pane keeps its count exact (counted on load, then changed by each
      // edit's difference), so the footer never counts a long text again.
      words.textContent = wordsText(pane.wordCount);
    } else {
      words.textContent = '';
    }
  }

  flashFooter();
  renderAlerts();
  renderGoalSquares();
}

function renderGoalSquares(): void {
  const squares = document.querySelectorAll<HTMLElement>('.goal-square');
  if (squares.length !== 4) return;
  const dailyProgress = use(dailyProgressSlot);
  let view: DailyProgressView;
  try {
    view = dailyProgress();
  } catch {
    return;
  }
  const goal = view.goal;
  const today = view.today;
  const fraction = goal > 0 ? Math.min(Math.max(today, 0) / goal, 1) : 0;
  const container = document.querySelector('.goal-grid-container');
  if (container) {
    const label = `Today: ${localNumber(today)} of ${localNumber(goal)} net words`;
    container.setAttribute('title', label);
    container.setAttribute('aria-label', label);
  }
  squares.forEach((sq, c) => {
    const fill = Math.min(Math.max(4 * fraction - c, 0), 1);
    sq.style.opacity = String(0.2 + 0.8 * fill);
    sq.style.background = `rgba(255, 255, 255, ${0.08 + 0.92 * fill})`;
    sq.classList.remove('active-pane-sq');
  });
}
