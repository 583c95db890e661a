/*
 * Static markup of the page: the full shell, the empty state and the proposal hint pill.
 * Nothing untrusted is ever interpolated here; dynamic text is set later with textContent.
 *
 * Exported API
 *   shellMarkup()        children of #app for the full shell, in their fixed order:
 *     div.titlebar, #editor-container, #review-panel, footer.app-footer (#footer-filename,
 *     #footer-updating, #footer-sprint, #footer-words, #footer-modes, .goal-grid-container,
 *     #goal-sq-0..3, #footer-status, #footer-alert, #footer-alert-message,
 *     #footer-alert-dismiss), #palette-overlay (#palette-badge, #palette-input,
 *     #palette-results, #palette-workspace), #settings-overlay (Preferences),
 *     #history-overlay, #recently-deleted-overlay, #help-overlay, #report-overlay,
 *     #update-overlay, #onboarding-overlay, #file-dialog-overlay
 *   emptyStateMarkup()   title strip + the "Select Folder" empty state (#pick-btn)
 *   createActionPill()   the div#action-pill hint for the proposal keys
 */
import { escapeHtml } from '../state/app-state';
import { PREFERENCES } from '../prefs/preference-table';
import { keyCombo } from '../foundation/key-labels';

function select(id: string): string {
  const row = PREFERENCES.find((r) => r.elementId === id);
  if (!row) throw new Error(`No preference row for ${id}`);
  const options = row.options
    .map(([value, label]) => `<option value="${escapeHtml(value)}">${escapeHtml(label)}</option>`)
    .join('');
  return `<select id="${id}">${options}</select>`;
}

function field(label: string, id: string, extra = ''): string {
  return `<div class="settings-field"><label for="${id}">${label}</label>${select(id)}${extra}</div>`;
}

const TITLEBAR = '<div class="titlebar" data-drag-region></div>';

const REVIEW_PANEL = `<aside class="review-panel" id="review-panel" aria-labelledby="review-panel-title" aria-hidden="true" inert>
<div class="review-panel-header"><h3 id="review-panel-title">Structural Review</h3><button type="button" class="icon-button" id="close-review-panel" aria-label="Close Structural Review">×</button></div>
<div class="review-panel-controls"><label class="visually-hidden" for="review-scope-select">Review scope</label><select class="review-scope-select" id="review-scope-select"><option value="full">Full Document</option><option value="selection">Selected Text</option><option value="vicinity">Near Cursor (up to 10,000 characters)</option><option value="viewport">Active Viewport</option></select>
<button type="button" class="action-button small" id="review-reevaluate-btn">Run review</button></div>
<p class="critique-feedback" id="review-context" aria-live="polite"></p>
<div class="review-panel-content" id="review-critiques-list" aria-live="polite"></div>
</aside>`;

const FOOTER = `<footer class="app-footer">
<div class="bottom-hud">
<div class="footer-zone footer-left" id="footer-filename"></div>
<div class="footer-zone footer-right">
<span class="footer-beta">BETA</span>
<span class="footer-updating" id="footer-updating" role="status" hidden>Updating…</span>
<span class="footer-sprint" id="footer-sprint" hidden></span>
<span id="footer-words"></span>
<span class="footer-modes" id="footer-modes" aria-live="polite"></span>
<div class="goal-grid-container" role="status" aria-label="Today's writing progress"><div class="goal-grid"><div class="goal-square" id="goal-sq-0"></div><div class="goal-square" id="goal-sq-1"></div><div class="goal-square" id="goal-sq-2"></div><div class="goal-square" id="goal-sq-3"></div></div></div>
</div>
</div>
<div class="footer-message" id="footer-status" role="status" aria-live="polite"></div>
<div class="footer-alert" id="footer-alert" role="alert" aria-live="assertive" hidden><span id="footer-alert-message"></span><button type="button" id="footer-alert-dismiss">Dismiss</button></div>
</footer>`;

const PALETTE = `<div class="palette-overlay" id="palette-overlay" aria-hidden="true" inert>
<div class="palette" role="dialog" aria-modal="true" aria-label="Command palette">
<div class="palette-input-wrapper"><div class="palette-badge" id="palette-badge">COMMANDS</div><input class="palette-input" id="palette-input" role="combobox" aria-autocomplete="list" aria-controls="palette-results" aria-expanded="false" placeholder="Search all documents and commands" autocomplete="off" spellcheck="false"></div>
<div class="palette-results" id="palette-results" role="listbox" aria-live="polite"></div>
<div class="palette-footer"><span class="palette-workspace" id="palette-workspace">Workspace</span><span class="palette-scopes">Files · Commands <b>&gt;</b> · AI <b>?</b> · Outline <b>@</b></span><span><b>Enter</b> to open · <b>Shift+Enter</b> to split</span></div>
</div>
</div>`;

const SETTINGS = `<div class="settings-overlay" id="settings-overlay" aria-hidden="true" inert>
<div class="settings-modal scrollable" role="dialog" aria-modal="true" aria-labelledby="settings-title">
<h2 id="settings-title">Preferences</h2>
<div class="settings-tabs" role="tablist" aria-label="Preference categories">
<button type="button" class="settings-tab active" role="tab" id="settings-tab-theme" data-tab="theme" aria-controls="settings-pane-theme" aria-selected="true" tabindex="0">Theme</button>
<button type="button" class="settings-tab" role="tab" id="settings-tab-editor" data-tab="editor" aria-controls="settings-pane-editor" aria-selected="false" tabindex="-1">Editor</button>
<button type="button" class="settings-tab" role="tab" id="settings-tab-files" data-tab="files" aria-controls="settings-pane-files" aria-selected="false" tabindex="-1">Files</button>
<button type="button" class="settings-tab" role="tab" id="settings-tab-ai" data-tab="ai" aria-controls="settings-pane-ai" aria-selected="false" tabindex="-1">AI</button>
</div>
<div class="settings-pane active" role="tabpanel" id="settings-pane-theme" aria-labelledby="settings-tab-theme">
${field('Theme', 'pref-theme')}
${field('Font Family', 'pref-font')}
${field('Font Size', 'pref-size')}
${field('Line Height', 'pref-lineheight')}
</div>
<div class="settings-pane" role="tabpanel" id="settings-pane-editor" aria-labelledby="settings-tab-editor" hidden>
${field('Footer Visibility', 'pref-footer')}
${field('Vim Keybindings', 'pref-vim')}
${field('Smart punctuation', 'pref-smart-punctuation')}
${field('AI Animation', 'pref-anim')}
${field('Review Adverbs', 'pref-adverb')}
<div class="settings-field"><label for="pref-read-voice">Reading voice</label><select id="pref-read-voice"><option value="">System default</option></select></div>
${field('Reading speed', 'pref-read-rate')}
<div class="settings-field"><label for="pref-grammar">Grammar &amp; style</label>${select('pref-grammar').replace('<select id="pref-grammar">', '<select id="pref-grammar" aria-describedby="pref-grammar-hint">')}<p class="field-hint" id="pref-grammar-hint">Checked on this computer while local highlighting (${keyCombo('Cmd+Shift+E')}) is on.</p></div>
${field('English dialect', 'pref-dialect')}
</div>
<div class="settings-pane" role="tabpanel" id="settings-pane-files" aria-labelledby="settings-tab-files" hidden>
<div class="settings-field"><label for="pref-workspace-path">Writing folder</label><output class="workspace-location" id="pref-workspace-path">No folder selected</output><p class="field-hint">New documents are saved here by default. Changing this folder switches the active workspace.</p><button type="button" id="settings-change-workspace">Change writing folder…</button></div>
<div class="settings-field"><label for="pref-auto-update">Check for updates automatically</label>${select('pref-auto-update').replace('<select id="pref-auto-update">', '<select id="pref-auto-update" aria-describedby="pref-auto-update-hint">')}<p class="field-hint" id="pref-auto-update-hint">Checks once, shortly after launch. Check for Updates… in the app menu always works.</p></div>
<div class="settings-field" role="group" aria-labelledby="settings-backup-label"><label id="settings-backup-label">Settings backup</label><p class="field-hint" id="settings-backup-hint">Saves appearance, modes, daily goal and this folder's personal dictionary to a file. AI settings and your API key are never included.</p><button type="button" id="settings-export" aria-describedby="settings-backup-hint">Export settings…</button><p class="field-hint" id="settings-export-message" role="status" aria-live="polite"></p></div>
</div>
<div class="settings-pane" role="tabpanel" id="settings-pane-ai" aria-labelledby="settings-tab-ai" hidden>
<p class="field-hint">Your API key and text go only to the endpoint you choose. Nothing is sent to us.</p>
<div class="settings-field"><button type="button" id="ai-find-local" aria-describedby="ai-find-local-hint">Find local models</button><p class="field-hint" id="ai-find-local-hint">Looks for Ollama, LM Studio, oMLX and llama.cpp running on this computer. Nothing leaves your computer.</p><div id="ai-local-results" role="group" aria-label="Local models"></div></div>
<div class="settings-field"><label for="ai-provider">Provider</label><select id="ai-provider"><option value="disabled">Off</option><option value="anthropic">Anthropic (Claude)</option><option value="openai">OpenAI (ChatGPT)</option><option value="gemini">Google (Gemini/Gemma)</option><option value="ollama">Ollama (Local)</option><option value="custom">Custom Endpoint</option></select></div>
<div class="settings-field"><label for="ai-baseurl">Base URL</label><input type="url" id="ai-baseurl" autocomplete="off" spellcheck="false" placeholder="https://api.anthropic.com"></div>
<div class="settings-field"><label for="ai-model">Model</label><input type="text" id="ai-model" autocomplete="off" spellcheck="false" placeholder="claude-sonnet-5"></div>
<div class="settings-field"><label for="ai-apikey">API Key</label><input type="password" id="ai-apikey" autocomplete="off" spellcheck="false" placeholder="sk-..." aria-describedby="ai-apikey-hint"><p class="field-hint" id="ai-apikey-hint">Optional for a model running on this computer — but fill it in if your local server asks for one. A saved key is never shown and only works with the endpoint it was entered for; typing a new one replaces it.</p><button type="button" id="ai-forget-key" hidden>Remove saved key</button></div>
<p class="field-hint"><strong>Privacy Promise:</strong> Your API key and manuscript text go <em>only</em> to the endpoint you configure above. We have no servers, no telemetry, and we see absolutely nothing.</p>
<div class="settings-field"><button type="button" id="settings-test-ai">Save &amp; Test AI</button></div>
</div>
<p class="settings-error" id="settings-message" role="status" aria-live="polite" hidden></p>
<div class="settings-actions"><button type="button" id="settings-cancel">Cancel</button><button type="button" id="settings-save">Save</button></div>
</div>
</div>`;

const HISTORY = `<div class="settings-overlay" id="history-overlay" aria-hidden="true" inert>
<div class="settings-modal scrollable" role="dialog" aria-modal="true" aria-labelledby="history-title">
<h2 id="history-title">Version History</h2>
<div class="settings-field" id="history-subtitle"></div>
<div class="history-checkpoint-controls"><label for="history-checkpoint-name">Named checkpoint</label><div class="history-checkpoint-row"><input type="text" id="history-checkpoint-name" maxlength="100" placeholder="e.g. Before editor review"><button type="button" id="history-checkpoint-create">Create checkpoint</button></div><p class="settings-error" id="history-error" role="alert" hidden></p></div>
<div id="history-list" aria-live="polite"></div>
<div class="settings-actions"><button type="button" id="history-close">Close</button></div>
</div>
</div>`;

const RECENTLY_DELETED = `<div class="settings-overlay" id="recently-deleted-overlay" aria-hidden="true" inert>
<div class="settings-modal scrollable" role="dialog" aria-modal="true" aria-labelledby="recently-deleted-title">
<h2 id="recently-deleted-title">Recently Deleted</h2>
<p class="modal-description">Restore a document to its original folder. Existing files are never overwritten.</p>
<p class="settings-error" id="recently-deleted-error" role="alert" hidden></p>
<div id="recently-deleted-list" aria-live="polite"></div>
<div class="settings-actions"><button type="button" id="recently-deleted-close">Close</button></div>
</div>
</div>`;

const HELP = `<div class="settings-overlay" id="help-overlay" aria-hidden="true" inert>
<div class="settings-modal help-modal" role="dialog" aria-modal="true" aria-labelledby="help-title">
<h2 id="help-title">Keyboard Reference</h2>
<div class="help-reference" id="help-reference" tabindex="0" role="region" aria-label="Keyboard shortcuts and commands"></div>
<div class="settings-actions"><button type="button" id="help-close">Close</button></div>
</div>
</div>`;

const REPORT = `<div class="settings-overlay" id="report-overlay" aria-hidden="true" inert>
<div class="settings-modal report-modal" role="dialog" aria-modal="true" aria-labelledby="report-title" aria-describedby="report-description">
<h2 id="report-title">Report a Problem</h2>
<p class="modal-description" id="report-description">Review and edit this report, then copy it. Nothing is sent automatically. It never includes your writing, file names, AI endpoint, model or key.</p>
<label class="visually-hidden" for="report-text">Report text</label>
<textarea class="report-text" id="report-text" rows="16" spellcheck="false"></textarea>
<p class="field-hint" id="report-message" role="status" aria-live="polite"></p>
<div class="settings-actions"><button type="button" id="report-guide">Open Beta Guide</button><button type="button" id="report-close">Close</button><button type="button" class="primary-action" id="report-copy">Copy Report</button></div>
</div>
</div>`;

const UPDATE = `<div class="settings-overlay" id="update-overlay" aria-hidden="true" inert>
<div class="settings-modal update-modal" role="dialog" aria-modal="true" aria-labelledby="update-title" aria-describedby="update-description">
<h2 id="update-title">Update available</h2>
<p class="modal-description" id="update-description">Installing saves your documents, then mossquill restarts.</p>
<h3 class="update-notes-heading">Release notes</h3>
<div class="update-notes scrollable" id="update-notes" tabindex="0"></div>
<div class="settings-actions"><button type="button" id="update-later">Later</button><button type="button" class="primary-action" id="update-install">Install and Restart</button></div>
</div>
</div>`;

const ONBOARDING = `<div class="settings-overlay onboarding-overlay" id="onboarding-overlay" aria-hidden="true" inert>
<div class="settings-modal onboarding-modal" role="dialog" aria-modal="true" aria-labelledby="onboarding-title">
<p class="onboarding-kicker">A quiet place for Markdown</p>
<h2 id="onboarding-title">Write first. Everything else stays one shortcut away.</h2>
<div class="onboarding-grid">
<kbd>${keyCombo('Cmd K')}</kbd><span>Open files and commands</span>
<kbd>${keyCombo('Cmd N')}</kbd><span>Create a document</span>
<kbd>${keyCombo('Cmd /')}</kbd><span>See every shortcut</span>
<kbd>${keyCombo('Cmd S')}</kbd><span>Save now; auto-save is always on</span>
</div>
<p class="onboarding-privacy">Your workspace stays on this computer. mossquill does not add guide files to it.</p>
<div class="settings-actions onboarding-actions"><button type="button" id="onboarding-start">Start writing</button><button type="button" class="primary-action" id="onboarding-palette">Open command palette</button></div>
</div>
</div>`;

const FILE_DIALOG = `<div class="settings-overlay" id="file-dialog-overlay" aria-hidden="true" inert>
<div class="settings-modal file-dialog-modal" role="dialog" aria-modal="true" aria-labelledby="file-dialog-title">
<h2 id="file-dialog-title">New Document</h2>
<div class="settings-field"><label for="file-dialog-name">Document name</label><input type="text" id="file-dialog-name" maxlength="240" autocomplete="off" spellcheck="false" placeholder="Chapter One"><p class="field-hint">Markdown files use the .md extension. Use a slash to place one in a folder.</p></div>
<p class="settings-error" id="file-dialog-error" role="alert" hidden></p>
<div class="settings-actions"><button type="button" id="file-dialog-cancel">Cancel</button><button type="button" class="primary-action" id="file-dialog-submit">Create</button></div>
</div>
</div>`;

export function shellMarkup(): string {
  return [
    TITLEBAR,
    '<div class="editor-wrapper" id="editor-container"></div>',
    REVIEW_PANEL,
    FOOTER,
    PALETTE,
    SETTINGS,
    HISTORY,
    RECENTLY_DELETED,
    HELP,
    REPORT,
    UPDATE,
    ONBOARDING,
    FILE_DIALOG,
  ].join('\n');
}

export function emptyStateMarkup(): string {
  return `${TITLEBAR}
<div class="empty-state-container">
<p class="empty-state-text">mossquill works on a folder of Markdown files. Pick one to begin — your writing never leaves your computer.</p>
<button type="button" class="empty-state-button" id="pick-btn">Select Folder</button>
</div>`;
}

export function createActionPill(): HTMLElement {
  const pill = document.createElement('div');
  pill.id = 'action-pill';
  pill.setAttribute('aria-hidden', 'true');
  for (const text of ['⇥ Accept', '⇧⇥ Toggle A/B', 'Esc Reject']) {
    const span = document.createElement('span');
    span.textContent = text;
    pill.appendChild(span);
  }
  return pill;
}
