/*
 * The keyboard reference: introduction, seven sections of shortcuts and named commands,
 * and the closing note. Also the app reference text handed to the AI features.
 *
 * Exported API
 *   REFERENCE_INTRO, REFERENCE_NOTE, REFERENCE_SECTIONS ({title, entries: {command, description, keys, needs?}[]})
 *   referenceIntro()      the introduction for this platform's keyboard
 *   shownEntry(entry, available)  the entry with this keyboard's key names; an entry whose
 *                         feature is not in this build says so instead of describing it
 *   referenceBody(available?)  the plain-text reference
 *   appReferenceText      built once when the page loads
 *
 * Texts are written with the Apple key names; withKeyLabels gives this platform's.
 */
import { isApplePlatform, keyCombo, withKeyLabels } from '../foundation/key-labels';
import { UNAVAILABLE } from '../foundation/status';

/** Features another area installs; until it does, their entries are not described as working. */
export type ReferenceFeature = 'replace' | 'ask' | 'ai' | 'compile' | 'word';

export interface ReferenceEntry {
  command: string;
  description: string;
  keys: boolean;
  needs?: ReferenceFeature;
}

export interface ReferenceSection {
  title: string;
  entries: ReferenceEntry[];
}

export const REFERENCE_INTRO =
  'Use Cmd on macOS or Ctrl on Windows and Linux; Option is Alt. Named commands are available in the command palette unless a menu or context is shown.';

export const REFERENCE_NOTE =
  'Nothing is uploaded by default. Optional AI features send text to the endpoint configured in Preferences. Opening Structural Review does not send text.';

const k = (command: string, description: string, needs?: ReferenceFeature): ReferenceEntry =>
  ({ command, description, keys: true, ...(needs ? { needs } : {}) });
const c = (command: string, description: string, needs?: ReferenceFeature): ReferenceEntry =>
  ({ command, description, keys: false, ...(needs ? { needs } : {}) });

export function referenceIntro(): string {
  // Elsewhere the key names already are this keyboard's, so only the palette sentence stays.
  return isApplePlatform() ? REFERENCE_INTRO : REFERENCE_INTRO.replace(/^[^.]*\. /, '');
}

export function shownEntry(entry: ReferenceEntry, available: (feature: ReferenceFeature) => boolean): ReferenceEntry {
  const working = entry.needs === undefined || available(entry.needs);
  return {
    ...entry,
    command: entry.keys ? keyCombo(entry.command) : withKeyLabels(entry.command),
    description: working ? withKeyLabels(entry.description) : UNAVAILABLE,
  };
}

export const REFERENCE_SECTIONS: ReferenceSection[] = [
  {
    title: 'Files and navigation',
    entries: [
      k('Cmd+K / Cmd+O', 'Open files and commands. An empty query lists all documents, recent first.'),
      c('Document name', 'Type part of a document name in the palette to find it; close matches count too.'),
      k('Enter', 'Open the selected document in the active pane, or run the selected command.'),
      k('Shift+Enter', 'Open the selected document in a new pane beside the current one.'),
      k('Cmd+N', 'Create a document in the writing folder and open it in the active pane.'),
      k('Cmd+Shift+N', 'Create a document and open it in a new pane.'),
      k('Cmd+S', 'Save the current document now. Auto-save also saves one second after you stop typing.'),
      c('Rename Current Document', 'Give the open document a new name or folder. Double-clicking the file name in the footer does the same.'),
      c('Change Writing Folder', 'Save every open document, then switch to another folder of Markdown files.'),
      k('Cmd+Shift+H', 'Replace text in every document of the writing folder. A checkpoint is set first, so the change can be undone.', 'replace'),
    ],
  },
  {
    title: 'Inside the palette',
    entries: [
      c('>', 'Show only commands.'),
      c('@', 'Jump to a heading of the current document.'),
      c('> search <text>', 'Search the text of every document in the writing folder.'),
      c('> rename <newname>', 'Rename the current document.'),
      c('> delete', 'Move the current document to Recently Deleted, where it can be restored.'),
      c('? <question>', 'Ask the configured AI a question about your writing or about mossquill.', 'ask'),
    ],
  },
  {
    title: 'Panes and references',
    entries: [
      k('Cmd+Enter / Cmd+\\', 'Mirror the current document as a read-only reference, not a second editable copy. Up to four panes.'),
      c('Open Document Alongside', 'Choose a document in the palette and open it in a new pane.'),
      k('Cmd+W', 'Save and close the active pane. The last pane stays open.'),
      k('Cmd+1 / 2 / 3 / 4', 'Move to pane 1, 2, 3 or 4.'),
      k('Cmd+Option+Arrow', 'Move to the pane on that side.'),
      k('Cmd+Shift+[ / ]', 'Move to the previous or next pane.'),
      k('Cmd+Shift+Option+Arrow', 'Swap the active pane with the pane on that side.'),
      k('Cmd+Shift+Enter', 'Zoom the active pane to fill the window, or return to the grid.'),
    ],
  },
  {
    title: 'Writing and appearance',
    entries: [
      k('Cmd+E', 'Switch the active pane between writing and Read mode, which shows the rendered document.'),
      k('Cmd+Shift+F', 'Focus mode: dim every line except the one you are writing.'),
      k('Cmd+Shift+T', 'Typewriter scrolling: keep the current line at the top, middle or bottom of the window, or turn it off.'),
      c('Toggle Clean Mode', 'Hide Markdown marks away from the cursor and show images in the text. On by default.'),
      c('Smart punctuation', 'Turn straight quotes into curly ones and double hyphens into dashes as you type. Switch it off in Preferences.'),
      c('Insert Table', 'Insert an empty Markdown table at the cursor.'),
      c('Format Table', 'Line up the columns of the table at the cursor.'),
      k('Tab / Shift+Tab (in a table)', 'Move to the next or previous table cell.'),
      k('Cmd+V (image)', 'Paste a PNG, JPEG or GIF to save it in the writing folder\'s assets folder and insert it as ![name](assets/…). One undo removes it. Images up to 20 MiB and 8192 pixels a side.'),
      c('Drop an image', 'Drop an image file on the editor to save it in the assets folder and insert it at the drop point. A dropped Markdown or text file opens as a new document.'),
      c('Images in Read and Clean Mode', 'Images of the writing folder are shown in place. Images from the web are never loaded.'),
      c('[^1] and [^1]: note', 'Write a footnote reference and its note; Read mode numbers them and lists the notes at the end.'),
      c('Start Sprint: 15 / 25 / 45 min, Start Sprint…', 'Time a writing sprint; the footer counts down and shows the words you added.'),
      c('End Sprint', 'Stop the running sprint early.'),
      c('Set Daily Goal…', 'Choose any daily goal from 1 to 100,000 net words. The footer squares fill as you write today.'),
      c('Read Aloud', 'Hear the active document read by the system voice, sentence by sentence, from the cursor.'),
      c('Stop Reading / Esc', 'Stop reading aloud.'),
      k('Cmd+,', 'Open Preferences: theme, fonts, footer, editor options, writing folder and AI.'),
      c('Toggle Always on Top', 'Keep the window above other windows, or let it go behind them again.'),
      k('Cmd+P', 'Print the rendered document or export it as a PDF.'),
      c('Compile Workspace', 'Join chosen documents into one manuscript and export it as Markdown, HTML or a Word document.', 'compile'),
      c('Export Document as Word…', 'Save the current document as a Word document in manuscript format.', 'word'),
    ],
  },
  {
    title: 'Review and optional AI',
    entries: [
      k('Cmd+Shift+E', 'Toggle local spelling and adverb highlighting. No AI request.'),
      c('Grammar & style', 'While local highlighting is on, grammar and style findings are underlined. They are checked on this computer.'),
      k('Cmd+Option+. (Show Writing Issue)', 'Show the writing issue at the cursor with its suggestions.'),
      k('F8 / Shift+F8 (Next / Previous Writing Issue)', 'Move to the next or previous writing issue in view.'),
      k('Cmd+Shift+R', 'Open or close Structural Review for the active document.', 'ai'),
      c('Run review (in Review)', 'Send the chosen part of the document to the configured AI for a structural critique, shown as marks in the text.', 'ai'),
      k('Cmd+J', 'Show or hide the AI Sounding Board, a conversation about your writing.', 'ai'),
      c('+++ (while writing)', 'Type three plus signs to ask the AI for a continuation, shown as ghost text.', 'ai'),
      k('Tab / Esc (ghost text)', 'Accept the ghost text with Tab, or dismiss it with Esc.', 'ai'),
      k('Tab / Shift+Tab / Esc (proposal)', 'Accept a proposed rewrite with Tab, switch between the original and the proposal with Shift+Tab, or reject it with Esc.'),
    ],
  },
  {
    title: 'Links',
    entries: [
      c('Links in Read Mode', 'Web links open in your browser; links to documents of the writing folder open them in mossquill.'),
      c('mossquill://open?path=…', 'Opens a Markdown file of the current writing folder in the active pane. The path must be absolute.'),
    ],
  },
  {
    title: 'History and help',
    entries: [
      k('Cmd+Shift+Y', 'Show the version history of the current document: compare versions, restore one as a copy, or set a named checkpoint.'),
      c('Recently Deleted', 'Restore documents you deleted. Existing files are never overwritten.'),
      k('Cmd+/', 'Show this keyboard reference.'),
      c('Report a Problem…', 'Show a problem report to review, edit and copy: app version, system, modes and recent error types. It never includes your writing, file names, AI endpoint, model or key, and nothing is sent automatically. Also in the Help menu.'),
      c('Check for Updates…', 'Look for a newer mossquill. Installing saves your documents first, then restarts.'),
    ],
  },
];

export function referenceBody(available: (feature: ReferenceFeature) => boolean = () => true): string {
  const parts = ['mossquill keyboard reference', referenceIntro()];
  for (const section of REFERENCE_SECTIONS) {
    const lines = section.entries.map((e) => shownEntry(e, available))
      .map((e) => `- ${e.command} — ${e.description}`).join('\n');
    parts.push(`${section.title}\n${lines}`);
  }
  parts.push(REFERENCE_NOTE);
  return parts.join('\n\n');
}

export const appReferenceText = [
  'mossquill — APP REFERENCE (use this to answer questions about how the app works):',
  '',
  referenceBody(),
  '',
  "When the user asks how to do something in mossquill, answer from this reference with the exact shortcut or command. If something isn't listed here, say it isn't available rather than inventing it.",
].join('\n');
