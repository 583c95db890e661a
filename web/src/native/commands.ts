/*
 * The native commands the page calls: each name with its argument record, its
 * reply type and the guard that turns the raw reply into that type or rejects
 * it. `call` in ./api.ts runs the guard, so callers get typed replies and write
 * no checks of their own.
 *
 * A guard either normalises (optional fields to their defaults, foreign rows
 * left out) or throws an Error naming what could not be read; the thrown Error
 * reaches the caller as the call's rejection.
 */

export interface LoadedFile {
  content: string;
  revision: string;
}

export interface SaveResult {
  saved: boolean;
  conflict: boolean;
  revision: string | null;
  historyWarning: string | null;
}

export interface SearchHit {
  file: string;
  line: number;
  snippet: string;
  from: number;
  to: number;
}

export interface HistoryEntry {
  id: string;
  timestamp: number;
  summary?: string;
  kind: string;
  name?: string | null;
}

export interface DeletedFile {
  id: string;
  originalName: string;
  deletedAt: number;
}

export interface InboxRequest {
  id: string;
  revision: string;
  content: string | null;
  problem: unknown;
  existingResult: string | null;
}

export interface InboxScan {
  /** Each registered request's current revision; null when it is gone. */
  registered: Record<string, unknown>;
  requests: InboxRequest[];
}

/** A file of the folder's own data (the personal dictionary). */
export interface WorkspaceData {
  present: boolean;
  content: string | null;
  revision: string | null;
  problem: unknown;
}

/** A folder's manuscript description, as the native side read it. */
export interface CompilationManifest {
  version: number;
  title: string;
  documents: string[];
}

/** A compiled manuscript: the joined documents and their counts. */
export interface PreparedCompilation {
  title: string;
  content: string;
  documentCount: number;
  wordCount: number;
}

/** The manuscript details of a Word export. */
export interface DocxMetadata {
  author: string;
  byline: string;
  contact: string;
  headerSurname: string;
}

export interface ExportResult {
  cancelled: boolean;
  path: string | null;
  documentCount: number;
  wordCount: number;
}

export interface DiagnosticsInfo {
  appVersion: string;
  os: string;
  osVersion: string;
  arch: string;
}

export interface AiDestination {
  provider: string;
  baseUrl: string;
  model: string;
}

/** An AI server found on this computer. */
export interface LocalAiServer {
  name: string;
  baseUrl: string;
  provider: string;
  models: string[];
  needsKey: boolean;
}

export interface AiMessage {
  role: 'system' | 'user' | 'assistant';
  content: string;
}

export interface AiRequestRecord {
  requestId: string;
  kind: 'chat' | 'critique';
  messages: AiMessage[];
  options: { maxOutputTokens?: number; expect: AiDestination };
}

export interface AiReply {
  text: unknown;
  finishReason: unknown;
}

export interface UpdateOffer {
  rid: unknown;
  version: string;
  body: string;
  currentVersion?: string;
}

export interface QuickCaptureAppend {
  revision: string | null;
  historyWarning: string | null;
}

export interface ShortcutStatus {
  registered: boolean;
  shortcut: unknown;
  error: string | null;
}

export interface FileFilter {
  name: string;
  extensions: string[];
}

export type MessageKind = 'info' | 'warning' | 'error';

export interface EntityRecord {
  file: string;
  kind: string;
  name: string;
  aliases: string[];
}

export interface WikiBacklink {
  source: string;
  target: string;
  line: number;
  snippet: string;
}

export interface EntityMention {
  source: string;
  entityFile: string;
  matched: string;
  line: number;
  snippet: string;
}

export interface IntelligenceDiagnostic {
  file: string | null;
  line: number | null;
  kind: string;
  message: string;
}

export interface IntelligenceReport {
  entities: EntityRecord[];
  wikiBacklinks: WikiBacklink[];
  entityMentions: EntityMention[];
  diagnostics: IntelligenceDiagnostic[];
}

export interface ReplaceOptions {
  matchCase: boolean;
  wholeWord: boolean;
}

export interface ReplaceSelection {
  file: string;
  revision: string;
  matchIndexes: number[];
}

export interface UndoFile {
  file: string;
  revision: string;
}

export interface ReplaceMatch {
  line: number;
  from: number;
  to: number;
  snippet: string;
  snippetFrom: number;
  snippetTo: number;
}

export interface ReplacePlanFile {
  file: string;
  revision: string;
  matches: ReplaceMatch[];
}

export interface ReplacePlan {
  files: ReplacePlanFile[];
  truncated: boolean;
}

export interface ReplaceFileOutcome {
  file: string;
  outcome: string;
  replacements: number;
  newRevision: string | null;
  error: string | null;
}

export interface ReplaceOutcome {
  status: string;
  files: ReplaceFileOutcome[];
  checkpointId: string | null;
  historyWarning: string | null;
  reason: string | null;
}

type NoArgs = Record<string, never>;
type Folder = { dir: string };
type Document = { dir: string; name: string };

interface Command<A, R> {
  args: A;
  reply: R;
}

export interface NativeCommands {
  get_files: Command<Folder, string[]>;
  load_file: Command<Document, string>;
  load_file_with_revision: Command<Document, LoadedFile>;
  save_file_with_revision: Command<
    Document & { content: string; expectedRevision: string | null; force: boolean },
    SaveResult
  >;
  rename_file: Command<{ dir: string; oldName: string; newName: string }, unknown>;
  delete_file: Command<Document, unknown>;
  set_current_workspace: Command<Folder, unknown>;
  search_files: Command<{ dir: string; query: string; requestId: number }, SearchHit[]>;
  list_history: Command<Document, HistoryEntry[]>;
  create_history_checkpoint: Command<Document & { label: string }, unknown>;
  read_version: Command<Document & { commitId: string }, string>;
  restore_version_as_copy: Command<Document & { commitId: string; newName: string }, { historyWarning: string | null }>;
  list_deleted_files: Command<Folder, DeletedFile[]>;
  restore_deleted_file: Command<{ dir: string; id: string }, unknown>;
  read_asset: Command<{ relPath: string }, unknown>;
  save_asset: Command<Uint8Array | ArrayBuffer, string>;
  read_workspace_data: Command<Document, WorkspaceData>;
  write_workspace_data: Command<
    Document & { content: string; expectedRevision: string | null },
    { conflict: boolean; revision: string | null }
  >;
  delete_workspace_data: Command<Document & { expectedRevision: string | null }, { conflict: boolean; revision: string | null }>;
  read_compilation_manifest: Command<Folder, CompilationManifest | null>;
  prepare_compilation: Command<{ dir: string; title: string; documents: string[] }, PreparedCompilation>;
  export_compilation: Command<
    {
      dir: string; title: string; documents: string[]; format: string; content: string; metadata?: DocxMetadata;
      scope?: 'manuscript' | 'document';
    },
    ExportResult
  >;
  export_settings: Command<{ content: string }, { cancelled: boolean; path: string }>;
  grammar_check: Command<{ text: string; dialect: string }, unknown[]>;
  find_adverbs: Command<{ texts: string[] }, [number, number][][]>;
  sondrel_inbox_scan: Command<{ registered: string[] }, InboxScan>;
  sondrel_inbox_resolve: Command<{ id: string; status: string; expectedRevision: string }, { conflict: boolean }>;
  sondrel_inbox_discard: Command<{ id: string; expectedRevision: string }, unknown>;
  append_quick_capture: Command<{ dir: string; content: string; capturedAt: string }, QuickCaptureAppend>;
  get_quick_capture_shortcut_status: Command<NoArgs, ShortcutStatus>;
  diagnostics_info: Command<NoArgs, DiagnosticsInfo | null>;
  get_ai_destination: Command<NoArgs, AiDestination | null>;
  set_ai_destination: Command<AiDestination, boolean>;
  has_ai_credentials: Command<NoArgs, boolean>;
  set_ai_credentials: Command<{ apiKey: string }, unknown>;
  migrate_ai_config: Command<AiDestination & { legacyKey: string | null }, unknown>;
  detect_local_ai: Command<NoArgs, unknown>;
  ai_request: Command<{ request: AiRequestRecord }, AiReply>;
  ai_cancel: Command<{ requestId: string }, unknown>;
  open_sounding_board_window: Command<NoArgs, boolean>;
  focus_sounding_board_window: Command<NoArgs, boolean>;
  close_sounding_board_window: Command<NoArgs, boolean>;
  resolve_workspace_file: Command<{ workspace: string; path: string }, string | null>;
  take_open_urls: Command<NoArgs, string[]>;
  focus_main_window: Command<NoArgs, unknown>;
  set_represented_file: Command<{ path: string | null }, unknown>;
  begin_update_lock: Command<NoArgs, unknown>;
  end_update_lock: Command<NoArgs, unknown>;
  scan_workspace_intelligence: Command<Folder, IntelligenceReport>;
  plan_replace: Command<{ dir: string; find: string; options: ReplaceOptions }, ReplacePlan>;
  apply_replace: Command<
    { dir: string; find: string; replace: string; options: ReplaceOptions; selections: ReplaceSelection[] },
    ReplaceOutcome
  >;
  undo_replace: Command<{ dir: string; checkpointId: string; files: UndoFile[] }, ReplaceOutcome>;
  finish_interrupted_replace: Command<Folder, string | null>;
  'plugin:app|version': Command<NoArgs, string>;
  'plugin:updater|check': Command<NoArgs, UpdateOffer | null>;
  'plugin:updater|download': Command<{ rid: unknown }, unknown>;
  'plugin:updater|install': Command<{ rid: unknown }, unknown>;
  'plugin:resources|close': Command<{ rid: unknown }, unknown>;
  'plugin:process|restart': Command<NoArgs, unknown>;
  'plugin:opener|open_url': Command<{ url: string }, unknown>;
  'plugin:window|destroy': Command<NoArgs, unknown>;
  'plugin:window|start_dragging': Command<NoArgs, unknown>;
  'plugin:window|is_always_on_top': Command<NoArgs, boolean>;
  'plugin:window|set_always_on_top': Command<{ value: boolean }, unknown>;
  'plugin:webview|print': Command<NoArgs, unknown>;
  'plugin:dialog|open': Command<{ directory: boolean; multiple: boolean; title: string | null }, string | null>;
  'plugin:dialog|save': Command<{ title: string | null; defaultPath: string | null; filters: FileFilter[] }, string | null>;
  'plugin:dialog|message': Command<
    { message: string; title: string | null; kind: MessageKind; buttons: string[] },
    number | null
  >;
  'plugin:event|emit_to': Command<{ target: string; event: string; payload: unknown }, unknown>;
  'plugin:event|emit': Command<{ event: string; payload: unknown }, unknown>;
}

export type CommandName = keyof NativeCommands;
export type ArgsOf<K extends CommandName> = NativeCommands[K]['args'];
export type ReplyOf<K extends CommandName> = NativeCommands[K]['reply'];
export type ReplyGuard<T> = (reply: unknown) => T;

type Fields = Record<string, unknown>;

const fields = (reply: unknown): Fields => (reply && typeof reply === 'object' ? (reply as Fields) : {});
const stringOrNull = (value: unknown): string | null => (typeof value === 'string' ? value : null);
const isRecord = (value: unknown): value is Fields => !!value && typeof value === 'object';

function text(unreadable: string): ReplyGuard<string> {
  return (reply) => {
    if (typeof reply !== 'string') throw new Error(unreadable);
    return reply;
  };
}

function rows<T>(unreadable: string, keep: (row: Fields) => boolean): ReplyGuard<T[]> {
  return (reply) => {
    if (!Array.isArray(reply)) throw new Error(unreadable);
    return reply.filter((row): row is T => isRecord(row) && keep(row));
  };
}

const anything: ReplyGuard<unknown> = (reply) => reply;
const isTrue: ReplyGuard<boolean> = (reply) => reply === true;
const conflict: ReplyGuard<{ conflict: boolean }> = (reply) => ({ conflict: fields(reply).conflict === true });
const dataWrite: ReplyGuard<{ conflict: boolean; revision: string | null }> = (reply) => ({
  conflict: fields(reply).conflict === true,
  revision: stringOrNull(fields(reply).revision),
});
const isCount = (value: unknown): value is number => typeof value === 'number' && Number.isSafeInteger(value) && value >= 0;
// The dialogs answer null when cancelled.
const dialogPath: ReplyGuard<string | null> = (reply) => (typeof reply === 'string' ? reply : null);

const isText = (value: unknown): value is string => typeof value === 'string';

function list<T>(value: unknown, keep: (row: Fields) => boolean): T[] {
  return Array.isArray(value) ? value.filter((row): row is T => isRecord(row) && keep(row)) : [];
}

const intelligenceReport: ReplyGuard<IntelligenceReport> = (reply) => {
  if (!isRecord(reply)) throw new Error('The workspace index could not be read');
  return {
    entities: list<EntityRecord>(reply.entities, (e) => isText(e.file) && isText(e.kind) && isText(e.name) && Array.isArray(e.aliases))
      .map((e) => ({ ...e, aliases: e.aliases.filter(isText) })),
    wikiBacklinks: list<WikiBacklink>(reply.wikiBacklinks, (l) => isText(l.source) && isText(l.target) && isCount(l.line) && isText(l.snippet)),
    entityMentions: list<EntityMention>(
      reply.entityMentions,
      (m) => isText(m.source) && isText(m.entityFile) && isText(m.matched) && isCount(m.line) && isText(m.snippet),
    ),
    diagnostics: list<IntelligenceDiagnostic>(reply.diagnostics, (d) => isText(d.kind) && isText(d.message)).map((d) => ({
      file: isText(d.file) ? d.file : null,
      line: isCount(d.line) ? d.line : null,
      kind: d.kind,
      message: d.message,
    })),
  };
};

const replacePlan: ReplyGuard<ReplacePlan> = (reply) => {
  if (!isRecord(reply) || !Array.isArray(reply.files)) throw new Error('The replace preview could not be read');
  return {
    files: list<ReplacePlanFile>(reply.files, (f) => isText(f.file) && isText(f.revision) && Array.isArray(f.matches)).map((f) => ({
      file: f.file,
      revision: f.revision,
      matches: list<ReplaceMatch>(
        f.matches,
        (m) => isCount(m.line) && isCount(m.from) && isCount(m.to) && isText(m.snippet) && isCount(m.snippetFrom) && isCount(m.snippetTo),
      ),
    })),
    truncated: reply.truncated === true,
  };
};

const replaceOutcome: ReplyGuard<ReplaceOutcome> = (reply) => {
  if (!isRecord(reply) || !isText(reply.status)) throw new Error('The replace result could not be read');
  return {
    status: reply.status,
    files: list<ReplaceFileOutcome>(reply.files, (f) => isText(f.file) && isText(f.outcome)).map((f) => ({
      file: f.file,
      outcome: f.outcome,
      replacements: isCount(f.replacements) ? f.replacements : 0,
      newRevision: stringOrNull(f.newRevision),
      error: stringOrNull(f.error),
    })),
    checkpointId: stringOrNull(reply.checkpointId),
    historyWarning: stringOrNull(reply.historyWarning),
    reason: stringOrNull(reply.reason),
  };
};

export const replyGuards: { [K in CommandName]: ReplyGuard<ReplyOf<K>> } = {
  get_files: (reply) => {
    if (!Array.isArray(reply)) throw new Error('The document list could not be read');
    return reply.filter((name): name is string => typeof name === 'string');
  },
  load_file: text('Invalid saved content'),
  load_file_with_revision: (reply) => {
    const r = fields(reply);
    if (typeof r.content !== 'string' || typeof r.revision !== 'string') throw new Error('The document could not be read');
    return { content: r.content, revision: r.revision };
  },
  save_file_with_revision: (reply) => {
    const r = fields(reply);
    return {
      saved: r.saved === true,
      conflict: r.conflict === true,
      revision: stringOrNull(r.revision),
      historyWarning: stringOrNull(r.historyWarning),
    };
  },
  rename_file: anything,
  delete_file: anything,
  set_current_workspace: anything,
  search_files: (reply) => (Array.isArray(reply) ? (reply as SearchHit[]) : []),
  list_history: rows<HistoryEntry>('The version list could not be read', (e) => typeof e.id === 'string'),
  create_history_checkpoint: anything,
  read_version: text('The version could not be read'),
  restore_version_as_copy: (reply) => ({ historyWarning: stringOrNull(fields(reply).historyWarning) }),
  list_deleted_files: rows<DeletedFile>(
    'The Recently Deleted list could not be read',
    (e) => typeof e.id === 'string' && typeof e.originalName === 'string' && typeof e.deletedAt === 'number',
  ),
  restore_deleted_file: anything,
  // The bytes carry their own header; the image reader decodes and checks it.
  read_asset: anything,
  save_asset: text('The image could not be saved'),
  read_workspace_data: (reply) => {
    const r = fields(reply);
    return { present: r.present === true, content: stringOrNull(r.content), revision: stringOrNull(r.revision), problem: r.problem };
  },
  write_workspace_data: dataWrite,
  delete_workspace_data: dataWrite,
  read_compilation_manifest: (reply) => {
    if (reply === null || reply === undefined) return null;
    const r = fields(reply);
    if (
      typeof r.version !== 'number' || typeof r.title !== 'string' || !Array.isArray(r.documents)
      || !r.documents.every((d) => typeof d === 'string')
    ) {
      throw new Error('The manuscript manifest could not be read');
    }
    return { version: r.version, title: r.title, documents: r.documents as string[] };
  },
  prepare_compilation: (reply) => {
    const r = fields(reply);
    if (typeof r.title !== 'string' || typeof r.content !== 'string' || !isCount(r.documentCount) || !isCount(r.wordCount)) {
      throw new Error('The compiled manuscript could not be read');
    }
    return { title: r.title, content: r.content, documentCount: r.documentCount, wordCount: r.wordCount };
  },
  export_compilation: (reply) => {
    const r = fields(reply);
    if (typeof r.cancelled !== 'boolean' || !isCount(r.documentCount) || !isCount(r.wordCount)) {
      throw new Error('The export result could not be read');
    }
    const path = stringOrNull(r.path);
    if (!r.cancelled && path === null) throw new Error('The export result could not be read');
    return { cancelled: r.cancelled, path: r.cancelled ? null : path, documentCount: r.documentCount, wordCount: r.wordCount };
  },
  export_settings: (reply) => {
    const r = fields(reply);
    return { cancelled: r.cancelled === true, path: String(r.path ?? '') };
  },
  grammar_check: (reply) => (Array.isArray(reply) ? reply : []),
  find_adverbs: (reply) => {
    const isRange = (r: unknown): r is [number, number] =>
      Array.isArray(r) && r.length === 2 && Number.isInteger(r[0]) && Number.isInteger(r[1]) && r[0] >= 0 && r[0] < r[1];
    if (!Array.isArray(reply) || !reply.every((ranges) => Array.isArray(ranges) && ranges.every(isRange))) {
      throw new Error('The adverb finder sent an unreadable answer');
    }
    return reply as [number, number][][];
  },
  sondrel_inbox_scan: (reply) => {
    const r = fields(reply);
    if (!isRecord(r.registered) || !Array.isArray(r.requests)) throw new Error('The inbox sent an unreadable answer');
    const requests = r.requests.filter(
      (q): q is InboxRequest => isRecord(q) && typeof q.id === 'string' && typeof q.revision === 'string',
    );
    return { registered: r.registered, requests };
  },
  sondrel_inbox_resolve: conflict,
  sondrel_inbox_discard: anything,
  append_quick_capture: (reply) => {
    const r = fields(reply);
    return { revision: stringOrNull(r.revision), historyWarning: stringOrNull(r.historyWarning) };
  },
  get_quick_capture_shortcut_status: (reply) => {
    const r = fields(reply);
    return { registered: r.registered === true, shortcut: r.shortcut, error: typeof r.error === 'string' && r.error !== '' ? r.error : null };
  },
  diagnostics_info: (reply) => (isRecord(reply) ? (reply as unknown as DiagnosticsInfo) : null),
  get_ai_destination: (reply) => (isRecord(reply) ? (reply as unknown as AiDestination) : null),
  set_ai_destination: isTrue,
  has_ai_credentials: isTrue,
  set_ai_credentials: anything,
  migrate_ai_config: anything,
  // The client reads the list itself: anything but an array is no server.
  detect_local_ai: anything,
  ai_request: (reply) => {
    const r = fields(reply);
    return { text: r.text, finishReason: r.finishReason };
  },
  ai_cancel: anything,
  open_sounding_board_window: isTrue,
  focus_sounding_board_window: isTrue,
  close_sounding_board_window: isTrue,
  resolve_workspace_file: (reply) => (typeof reply === 'string' ? reply : null),
  take_open_urls: (reply) => (Array.isArray(reply) ? reply.filter((link): link is string => typeof link === 'string') : []),
  focus_main_window: anything,
  set_represented_file: anything,
  begin_update_lock: anything,
  end_update_lock: anything,
  scan_workspace_intelligence: intelligenceReport,
  plan_replace: replacePlan,
  apply_replace: replaceOutcome,
  undo_replace: replaceOutcome,
  finish_interrupted_replace: (reply) => (typeof reply === 'string' ? reply : null),
  'plugin:app|version': text('The version could not be read'),
  'plugin:updater|check': (reply) => {
    if (reply === null || reply === undefined) return null;
    const r = fields(reply);
    if (typeof reply !== 'object' || typeof r.version !== 'string') {
      throw new Error('The update feed gave an unreadable answer');
    }
    return {
      rid: r.rid,
      version: r.version,
      body: typeof r.body === 'string' ? r.body : '',
      currentVersion: typeof r.currentVersion === 'string' ? r.currentVersion : undefined,
    };
  },
  'plugin:updater|download': anything,
  'plugin:updater|install': anything,
  'plugin:resources|close': anything,
  'plugin:process|restart': anything,
  'plugin:opener|open_url': anything,
  'plugin:window|destroy': anything,
  'plugin:window|start_dragging': anything,
  'plugin:window|is_always_on_top': isTrue,
  'plugin:window|set_always_on_top': anything,
  'plugin:webview|print': anything,
  'plugin:dialog|open': dialogPath,
  'plugin:dialog|save': dialogPath,
  'plugin:dialog|message': (reply) => (typeof reply === 'number' ? reply : null),
  'plugin:event|emit_to': anything,
  'plugin:event|emit': anything,
};
