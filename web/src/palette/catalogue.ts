import { activePane, appState } from '../state/app-state';
import { refreshFooter } from '../footer/footer';
import { showStatus, showUnavailable } from '../foundation/status';
import { withKeyLabels } from '../foundation/key-labels';
import { formatTable, insertTable } from '../aids/tables';
import {
  runInEditablePane, runInEditorPane, setTypewriterPosition, toggleCleanMode, toggleFocusMode,
  toggleLocalHighlighting, toggleReadMode,
} from '../editor/modes';
import { getDailyGoal, setDailyGoal } from '../progress/daily-progress';
import { localNumber } from '../foundation/word-count-text';
import { askWholeNumber } from '../progress/number-dialog';
import { askSprintLength, endSprint, startSprint } from '../progress/writing-sprint';
import { stopReadAloud, toggleReadAloud } from '../progress/read-aloud';
import { openCompileDialog, exportDocumentAsWord } from '../services/compile';
import { openReplaceInWorkspace } from '../services/replace';
import { openNewDocumentDialog, openRenameDialog } from '../panes/file-dialog';
import { closePane, mirrorActivePane, toggleZoom } from '../panes/panes';
import { reasonOf } from '../native/failure';
import { optionalPaletteHook, type PaletteCommandHooks } from './command-hooks';

export interface CommandEntry {
  name: string;
  action: () => void;
  keywords?: string;
}

export interface CatalogueActions {
  changeWritingFolder: () => void;
  openPalette: (prefix: string, alongside: boolean) => void;
}

const unavailable = showUnavailable;

// Runs a hook of another area, or says that it is not there.
function hook<K extends keyof PaletteCommandHooks>(name: K, run: (fn: PaletteCommandHooks[K]) => void): () => void {
  return () => {
    const fn = optionalPaletteHook(name);
    if (fn) run(fn);
    else unavailable();
  };
}

function goal(n: number, text: string): () => void {
  return () => {
    try {
      setDailyGoal(n);
    } catch {
      return;
    }
    refreshFooter();
    showStatus(`Daily goal set to ${text} words.`);
  };
}

async function askDailyGoal(): Promise<void> {
  const n = await askWholeNumber({
    title: 'Set Daily Goal',
    label: 'Words per day (1 to 100,000)',
    min: 1,
    max: 100_000,
    initial: getDailyGoal(),
    submitLabel: 'Set Goal',
  });
  if (n === null) return;
  try {
    setDailyGoal(n);
  } catch (failure) {
    showStatus(`The daily goal could not be saved: ${reasonOf(failure)}`, true);
    return;
  }
  refreshFooter();
  showStatus(`Daily goal set to ${localNumber(n)} words.`);
}

async function toggleAlwaysOnTop(): Promise<void> {
  const isAlwaysOnTop = optionalPaletteHook('isAlwaysOnTop');
  const setAlwaysOnTop = optionalPaletteHook('setAlwaysOnTop');
  if (!isAlwaysOnTop || !setAlwaysOnTop) {
    unavailable();
    return;
  }
  try {
    const on = await isAlwaysOnTop();
    await setAlwaysOnTop(!on);
    showStatus(on ? 'Always on Top: OFF' : 'Always on Top: ON');
  } catch (failure) {
    showStatus(`Could not change Always on Top: ${reasonOf(failure)}`);
  }
}

function openVersionHistory(): void {
  const fn = optionalPaletteHook('openVersionHistory');
  if (fn) fn();
  else unavailable();
}

function openRecentlyDeleted(): void {
  const fn = optionalPaletteHook('openRecentlyDeleted');
  if (fn) fn();
  else unavailable();
}

function issueCommand(name: 'showIssueAtCaret' | 'nextIssue' | 'previousIssue', focus: boolean): () => void {
  return () => {
    const fn = optionalPaletteHook(name);
    if (!fn) {
      unavailable();
      return;
    }
    runInEditorPane((view) => fn(view), focus);
  };
}

export function buildCatalogue(actions: CatalogueActions): CommandEntry[] {
  const entries: CommandEntry[] = [
    { name: 'Change Writing Folder', keywords: 'workspace save location default folder', action: actions.changeWritingFolder },
    { name: 'New Document (Cmd+N)', keywords: 'create file name', action: () => openNewDocumentDialog(false) },
    { name: 'Open Document (Cmd+O)', keywords: 'file choose browse', action: () => actions.openPalette('', false) },
    { name: 'Open Document Alongside', keywords: 'file second split pane', action: () => actions.openPalette('', true) },
    { name: 'Rename Current Document', keywords: 'file name move', action: openRenameDialog },
    { name: 'Keyboard Reference (Cmd+/)', keywords: 'help shortcuts commands manual guide', action: hook('openKeyboardReference', (f) => f()) },
    { name: 'Report a Problem…', keywords: 'bug feedback issue support diagnostics beta', action: hook('openProblemReport', (f) => f()) },
    { name: 'Check for Updates…', keywords: 'update upgrade new version release install', action: hook('checkForUpdates', (f) => f(true)) },
    { name: 'Quick Capture', keywords: 'note inbox global shortcut', action: hook('openQuickCapture', (f) => f()) },
    { name: 'Quick Capture Shortcut Status', keywords: 'global hotkey option alt space registration', action: hook('showQuickCaptureStatus', (f) => f()) },
    { name: 'Toggle Read Mode (Cmd+E)', keywords: 'preview render reading markdown', action: toggleReadMode },
    { name: 'Toggle Focus Mode (Cmd+Shift+F)', keywords: 'distraction free zen concentrate', action: toggleFocusMode },
    { name: 'Toggle Clean Mode', action: toggleCleanMode },
    { name: 'Insert Table', keywords: 'markdown gfm grid columns rows', action: () => runInEditablePane(insertTable, 'Could not insert a table here.') },
    { name: 'Format Table', keywords: 'markdown gfm align pipes tidy columns', action: () => runInEditablePane(formatTable, 'Place the cursor inside a table to format it.') },
    { name: 'Mirror Document as Read-Only Reference (Cmd+Enter or Cmd+\\)', keywords: 'split pane preview second', action: () => void mirrorActivePane() },
    { name: 'New Document Alongside (Cmd+Shift+N)', keywords: 'notes scratch blank document split pane', action: () => openNewDocumentDialog(true) },
    { name: 'Close Active Pane', action: () => { const id = appState.activePaneId; if (id !== null) void closePane(id); } },
    { name: 'Toggle Always on Top', keywords: 'float pin overlay reference stay on top', action: () => void toggleAlwaysOnTop() },
    { name: 'Print / Export PDF (Cmd+P)', keywords: 'pdf export save print', action: () => (optionalPaletteHook('print') ?? (() => window.print()))() },
    { name: 'Zoom/Maximize Pane (Cmd+Shift+Enter)', action: toggleZoom },
    { name: 'Typewriter: Off (Cmd+Shift+T)', action: () => setTypewriterPosition(0) },
    { name: 'Typewriter: Top', action: () => setTypewriterPosition(1) },
    { name: 'Typewriter: Middle', action: () => setTypewriterPosition(2) },
    { name: 'Typewriter: Bottom', action: () => setTypewriterPosition(3) },
    { name: 'Set Daily Goal to 500', action: goal(500, '500') },
    { name: 'Set Daily Goal to 1000', action: goal(1000, '1,000') },
    { name: 'Set Daily Goal to 2000', action: goal(2000, '2,000') },
    { name: 'Set Daily Goal…', keywords: 'custom target words today progress', action: () => void askDailyGoal() },
    { name: 'Start Sprint: 15 min', keywords: 'timer writing session word sprint', action: () => void startSprint(15) },
    { name: 'Start Sprint: 25 min', keywords: 'timer writing session word sprint pomodoro', action: () => void startSprint(25) },
    { name: 'Start Sprint: 45 min', keywords: 'timer writing session word sprint', action: () => void startSprint(45) },
    { name: 'Start Sprint…', keywords: 'timer writing session word sprint custom length', action: () => void askSprintLength() },
    { name: 'End Sprint', keywords: 'timer stop finish writing session', action: () => endSprint() },
    { name: 'Read Aloud', keywords: 'speak speech voice listen text to speech tts', action: toggleReadAloud },
    { name: 'Stop Reading', keywords: 'speak speech voice read aloud stop silence', action: () => void stopReadAloud() },
    { name: 'Preferences (Settings)', keywords: 'settings config options preferences', action: hook('openPreferences', (f) => f()) },
    { name: 'AI Settings', keywords: 'settings api key model provider openai ollama', action: hook('openPreferences', (f) => { f(); optionalPaletteHook('selectPreferencesTab')?.('ai'); }) },
    { name: 'Editor Settings', keywords: 'settings font size theme typography dark light appearance mode', action: hook('openPreferences', (f) => { f(); optionalPaletteHook('selectPreferencesTab')?.('editor'); }) },
    { name: 'History: Browse versions of current file (Cmd+Shift+Y)', action: openVersionHistory },
    { name: 'Recently Deleted', keywords: 'trash restore recover deleted files', action: openRecentlyDeleted },
    { name: 'Move Current File to Recently Deleted', keywords: 'delete trash remove recoverable', action: hook('moveActiveToRecentlyDeleted', (f) => f()) },
    { name: 'Backlinks: Current Document', keywords: 'wiki links references mentions', action: hook('showBacklinks', (f) => f()) },
    { name: 'Entity Rolodex', keywords: 'characters locations events aliases lore', action: hook('showEntityRolodex', (f) => f()) },
    { name: 'Compile Workspace', keywords: 'manifest manuscript export combine', action: openCompileDialog },
    { name: 'Replace in Workspace… (Cmd+Shift+H)', keywords: 'find replace search change rename all files everywhere', action: openReplaceInWorkspace },
    { name: 'Export Document as Word…', keywords: 'docx microsoft word manuscript format submission export', action: () => void exportDocumentAsWord() },
    // The writing checks and the personal dictionary (Mod-. while they are on)
    // are found by the words a writer looks for, not by the label's.
    { name: 'Toggle NLP Highlighting (Cmd+Shift+E)', keywords: 'spell spelling grammar check checks proofread typos personal dictionary', action: toggleLocalHighlighting },
    { name: 'Show Writing Issue (Cmd+Option+.)', keywords: 'grammar style suggestion fix ignore keyboard parsel', action: issueCommand('showIssueAtCaret', false) },
    { name: 'Next Writing Issue (F8)', keywords: 'grammar style go to jump parsel', action: issueCommand('nextIssue', true) },
    { name: 'Previous Writing Issue (Shift+F8)', keywords: 'grammar style go to jump back parsel', action: issueCommand('previousIssue', true) },
    { name: 'Toggle Structural Review (Cmd+Shift+R)', action: () => { const p = activePane(); if (p) hook('toggleStructuralReview', (f) => f(p))(); } },
    { name: 'Toggle AI Sounding Board (Cmd+J)', action: hook('toggleSoundingBoard', (f) => f()) },
    { name: 'Detach AI Sounding Board', keywords: 'new window second monitor floating', action: hook('detachSoundingBoard', (f) => f()) },
    { name: 'Preview: Side-by-Side', action: () => void mirrorActivePane() },
    { name: 'Diff: Compare to Last Save', action: hook('diffWithLastSave', (f) => f()) },
  ];
  // Names carry their shortcut, which is searched and shown as this keyboard names it.
  return entries.map((e) => ({ ...e, name: withKeyLabels(e.name) }));
}
