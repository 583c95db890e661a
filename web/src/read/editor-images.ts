import { type EditorState, type Extension, type Range, StateField, type Transaction } from '@codemirror/state';
import { Decoration, type DecorationSet, EditorView, WidgetType } from '@codemirror/view';
import { call } from '../native/api';
import { appState, type Pane } from '../state/app-state';
import { runMutation } from '../foundation/gate';
import { showStatus } from '../foundation/status';
import { errorClassOf, recordDiagnostic } from '../foundation/diagnostics';
import { CodedError, codeOf, reasonOf } from '../native/failure';
import { cleanModeRefresh } from '../foundation/editor-annotations';
import { findImageLines, imageLineAt, type ImageLine } from './image-lines';
import { DATA_IMAGE } from './image-source';
import { createImageCache, decodedSizeOf, ENTRY_LIMIT_BYTES, type ImageCacheEntry } from './image-cache';

export const ACCEPTED_TYPES = ['image/png', 'image/jpeg', 'image/gif'];
export const LARGEST_IMPORT = 20 * 1024 * 1024;
const LARGEST_HEADER = 4096;
const MAX_SIDE = 8192;
const MAX_FRAMES = 200;
const MAX_LARGE_PREVIEWS = 3;
const BASE64_CHUNK = 32768;

export const imageCache = createImageCache();

let namedWorkspace: string | null = null;
let naming: { dir: string; promise: Promise<void> } | null = null;
const inFlight = new Map<string, Promise<ImageCacheEntry>>();
let largePreviews = 0;

export function resetImagesForTests(): void {
  namedWorkspace = null;
  naming = null;
  inFlight.clear();
  largePreviews = 0;
  imageCache.clear();
}

export async function ensureWorkspaceNamed(): Promise<void> {
  for (;;) {
    const dir = appState.workspaceDir;
    if (!dir) throw new CodedError('no_workspace', 'Select a writing folder first');
    if (namedWorkspace === dir) return;
    if (!naming) {
      const promise = (async () => {
        await call('set_current_workspace', { dir });
        namedWorkspace = dir;
        imageCache.clear();
      })();
      const entry = { dir, promise };
      naming = entry;
      promise.then(
        () => { if (naming === entry) naming = null; },
        () => { if (naming === entry) naming = null; },
      );
    }
    await naming.promise;
  }
}

export function isImageFile(file: File): boolean {
  return file.type.startsWith('image/')
    || /\.(?:png|jpe?g|gif|webp|bmp|tiff?|heic|heif|avif|svg|ico)$/i.test(file.name);
}

function isAcceptedImage(file: File): boolean {
  if (file.type) return ACCEPTED_TYPES.includes(file.type);
  return /\.(?:png|jpe?g|gif)$/i.test(file.name);
}

export function altTextFor(fileName: string): string {
  let base = fileName.split(/[/\\]/).pop() ?? '';
  const dot = base.lastIndexOf('.');
  if (dot > 0) base = base.slice(0, dot);
  const alt = base.replace(/[[\]\\\n\r]/g, ' ').trim();
  return alt === '' ? 'image' : alt;
}

async function fileBytes(file: File): Promise<Uint8Array> {
  return new Uint8Array(await file.arrayBuffer());
}

async function saveImage(file: File): Promise<string> {
  if (file.size > LARGEST_IMPORT) throw new CodedError('too_large', 'Images must be 20 MiB or smaller');
  await ensureWorkspaceNamed();
  const bytes = await fileBytes(file);
  const name = encodeURIComponent(file.name || 'image');
  return runMutation(() => call('save_asset', bytes, { headers: { 'x-mossquill-name': name } }));
}

const REJECTED_CODES = new Set(['unsupported_format', 'too_many_pixels', 'invalid_image', 'too_large']);

export async function importImages(
  view: EditorView,
  files: readonly File[],
  position: number | null,
  stillValid: () => boolean = () => true,
): Promise<void> {
  const accepted = files.filter(isAcceptedImage);
  if (accepted.length < files.length) {
    showStatus('Paste or drop a PNG, JPEG or GIF', true);
    recordDiagnostic('asset_rejected');
  }
  if (accepted.length === 0) return;
  const documentAtStart = view.state.doc;
  const owner = appState.panes.find((p) => p.view === view);
  const documentName = owner?.file ?? null;
  const dir = appState.workspaceDir;
  const lines: string[] = [];
  const paths: string[] = [];
  for (const file of accepted) {
    try {
      const path = await saveImage(file);
      lines.push(`![${altTextFor(file.name)}](${path})`);
      paths.push(path);
    } catch (failure) {
      showStatus('Could not add the image: ' + reasonOf(failure), true);
      if (REJECTED_CODES.has(codeOf(failure) ?? '')) recordDiagnostic('asset_rejected');
      else recordDiagnostic('asset_save_failed', { errorClass: errorClassOf(failure) });
    }
  }
  if (lines.length === 0) return;
  const editor = stillValid() ? editorNowShowing(view, owner, documentName, dir) : null;
  if (!editor) {
    // The images are stored; the writer must learn where, or the paste is lost.
    const saved = paths.length === 1 ? 'The image was saved as ' : 'The images were saved as ';
    showStatus(saved + paths.join(', ') + ' but not linked: its document is no longer open for editing.', true);
    return;
  }
  const state = editor.state;
  // A redrawn editor starts with its caret at the top; while the text is the
  // same, the writer's caret is the one left in the editor pasted into.
  const caret = (editor !== view && state.doc.eq(view.state.doc) ? view.state : state).selection.main.head;
  const usePosition = position !== null && state.doc.eq(documentAtStart);
  const at = Math.max(0, Math.min(usePosition ? position : caret, state.doc.length));
  const line = state.doc.lineAt(at);
  const before = at === line.from ? '' : '\n';
  const after = at === line.to ? '' : '\n';
  const body = lines.join('\n');
  editor.dispatch({
    changes: { from: at, insert: before + body + after },
    selection: { anchor: at + before.length + body.length },
    userEvent: 'input.paste',
    scrollIntoView: true,
  });
}

// A pane builds a new editor whenever it is redrawn, also for the same
// document; a link goes into whichever editor now edits the document the
// images were added to, never into another document.
function editorNowShowing(view: EditorView, owner: Pane | undefined, file: string | null, dir: string | null): EditorView | null {
  if (!owner || owner.view === view) return view;
  if (file === null || appState.workspaceDir !== dir) return null;
  const pane = appState.panes.find((p) => !p.disposed && !p.closing && !p.preview && p.view !== null && p.file === file);
  return pane?.view ?? null;
}

export function dropImages(
  view: EditorView,
  files: readonly File[],
  point: { x: number; y: number },
  stillValid: () => boolean,
): Promise<void> {
  const position = view.posAtCoords(point) ?? view.state.selection.main.head;
  return importImages(view, files, position, stillValid);
}

export interface ImageRead {
  mime: string;
  width: number;
  height: number;
  frames: number;
  bytes: Uint8Array;
}

const isSizedInt = (v: unknown, lo: number, hi: number): v is number =>
  typeof v === 'number' && Number.isInteger(v) && v >= lo && v <= hi;

export function parseAssetReply(reply: unknown): ImageRead {
  const invalid = () => new CodedError('invalid_response', 'The image could not be read');
  let bytes: Uint8Array;
  if (reply instanceof Uint8Array) bytes = reply;
  else if (reply instanceof ArrayBuffer) bytes = new Uint8Array(reply);
  else throw invalid();
  if (bytes.length < 4) throw invalid();
  const n = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength).getUint32(0, false);
  if (n > LARGEST_HEADER || n > bytes.length - 4) throw invalid();
  let header: unknown;
  try {
    header = JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(bytes.subarray(4, 4 + n)));
  } catch {
    throw invalid();
  }
  if (!header || typeof header !== 'object' || Array.isArray(header)) throw invalid();
  const { mime, width, height, frames } = header as Record<string, unknown>;
  if (typeof mime !== 'string' || !ACCEPTED_TYPES.includes(mime)) throw invalid();
  if (!isSizedInt(width, 1, MAX_SIDE) || !isSizedInt(height, 1, MAX_SIDE) || !isSizedInt(frames, 1, MAX_FRAMES)) {
    throw invalid();
  }
  return { mime, width, height, frames, bytes: bytes.subarray(4 + n) };
}

export async function readImage(path: string): Promise<ImageRead> {
  await ensureWorkspaceNamed();
  return parseAssetReply(await call('read_asset', { relPath: path }));
}

export function base64Of(bytes: Uint8Array): string {
  let binary = '';
  for (let i = 0; i < bytes.length; i += BASE64_CHUNK) {
    binary += String.fromCharCode(...bytes.subarray(i, i + BASE64_CHUNK));
  }
  return btoa(binary);
}

export function loadImage(path: string): Promise<ImageCacheEntry> {
  const key = appState.workspaceDir + '\0' + path;
  const cached = imageCache.get(key);
  if (cached) return Promise.resolve(cached);
  const pending = inFlight.get(key);
  if (pending) return pending;
  const load = (async () => {
    const image = await readImage(path);
    const entry: ImageCacheEntry = {
      url: `data:${image.mime};base64,${base64Of(image.bytes)}`,
      decodedSize: decodedSizeOf(image.width, image.height, image.frames),
    };
    imageCache.put(key, entry);
    return entry;
  })();
  inFlight.set(key, load);
  const forget = () => { if (inFlight.get(key) === load) inFlight.delete(key); };
  load.then(forget, forget);
  return load;
}

function unavailableText(alt: string): string {
  const t = alt.trim();
  return t === '' ? '[Image]' : `[Image: ${t}]`;
}

function markUnavailable(img: HTMLImageElement): void {
  const span = document.createElement('span');
  span.className = 'image-unavailable';
  span.textContent = unavailableText(img.getAttribute('alt') ?? '');
  img.replaceWith(span);
}

export async function hydrateImages(view: ParentNode): Promise<void> {
  const images = Array.from(view.querySelectorAll<HTMLImageElement>('img[data-inline-src], img[data-asset-src]'));
  await Promise.all(images.map(async (img) => {
    const inline = img.getAttribute('data-inline-src');
    if (inline !== null) {
      if (DATA_IMAGE.test(inline)) img.src = inline;
      else markUnavailable(img);
      return;
    }
    try {
      const entry = await loadImage(img.getAttribute('data-asset-src') ?? '');
      img.src = entry.url;
    } catch {
      markUnavailable(img);
    }
  }));
}

// Editor extensions: pasted image files are imported, and image lines get a
// preview block while Clean mode is on.

export const imagePasteHandler: Extension = EditorView.domEventHandlers({
  paste(event, view) {
    const items = Array.from(event.clipboardData?.items ?? []);
    if (items.some((i) => i.kind === 'string' && i.type === 'text/plain')) return false;
    const files = items
      .filter((i) => i.kind === 'file' && i.type.startsWith('image/'))
      .map((i) => i.getAsFile())
      .filter((f): f is File => f !== null);
    if (files.length === 0) return false;
    event.preventDefault();
    void importImages(view, files, null);
    return true;
  },
});

interface PreviewDom {
  destroyed: boolean;
  large: boolean;
}
const previewStates = new WeakMap<HTMLElement, PreviewDom>();

function showNote(dom: HTMLElement, text: string): void {
  dom.textContent = text;
  dom.classList.add('cm-image-preview-note');
}

class ImagePreviewWidget extends WidgetType {
  constructor(readonly key: string, readonly line: ImageLine) {
    super();
  }
  eq(other: ImagePreviewWidget): boolean {
    return other.key === this.key && other.line.alt === this.line.alt;
  }
  toDOM(): HTMLElement {
    const dom = document.createElement('div');
    dom.className = 'cm-image-preview';
    const img = document.createElement('img');
    img.alt = this.line.alt;
    dom.appendChild(img);
    const state: PreviewDom = { destroyed: false, large: false };
    previewStates.set(dom, state);
    const source = this.line.source;
    if (source.kind === 'data') {
      img.src = source.url;
    } else if (source.kind === 'asset') {
      loadImage(source.path).then(
        (entry) => {
          if (state.destroyed) return;
          if (entry.decodedSize > ENTRY_LIMIT_BYTES) {
            if (largePreviews >= MAX_LARGE_PREVIEWS) {
              showNote(dom, 'Image (large) — open Read Mode');
              return;
            }
            largePreviews += 1;
            state.large = true;
          }
          img.src = entry.url;
        },
        () => {
          if (!state.destroyed) showNote(dom, unavailableText(this.line.alt));
        },
      );
    }
    return dom;
  }
  destroy(dom: HTMLElement): void {
    const state = previewStates.get(dom);
    if (!state) return;
    state.destroyed = true;
    if (state.large) {
      state.large = false;
      largePreviews -= 1;
    }
  }
  get estimatedHeight(): number {
    return 120;
  }
}

function keyOf(line: ImageLine): string {
  return line.source.kind === 'asset' ? 'asset:' + line.source.path : line.source.kind === 'data' ? line.source.url : '';
}

function decorationFor(line: ImageLine): Range<Decoration> {
  return Decoration.widget({ widget: new ImagePreviewWidget(keyOf(line), line), block: true, side: 1 }).range(line.lineEnd);
}

function allPreviews(state: EditorState): DecorationSet {
  return Decoration.set(findImageLines(state, appState.cleanMode).map(decorationFor));
}

// Changes that can open or close a code block move previews far from the
// edit; anything else only affects the lines it touches.
const STRUCTURAL = /[`~<>]/;

function touchesStructure(tr: Transaction): boolean {
  let structural = false;
  tr.changes.iterChanges((fromA, toA, _fromB, _toB, inserted) => {
    if (structural) return;
    if (STRUCTURAL.test(inserted.toString()) || STRUCTURAL.test(tr.startState.doc.sliceString(fromA, toA))) {
      structural = true;
    }
  });
  return structural;
}

function updatePreviews(value: DecorationSet, tr: Transaction): DecorationSet {
  const refresh = tr.annotation(cleanModeRefresh) === true;
  const oldCaretLine = tr.startState.doc.lineAt(tr.startState.selection.main.head);
  const newCaretLine = tr.state.doc.lineAt(tr.state.selection.main.head);
  const caretMoved = tr.docChanged
    ? true
    : oldCaretLine.number !== newCaretLine.number;
  if (refresh) return allPreviews(tr.state);
  if (!tr.docChanged && !caretMoved) return value;
  if (!appState.cleanMode) return Decoration.none;
  if (tr.docChanged && touchesStructure(tr)) return allPreviews(tr.state);

  const doc = tr.state.doc;
  const lines = new Set<number>();
  const addLinesOf = (from: number, to: number) => {
    const first = doc.lineAt(Math.min(from, doc.length)).number;
    const last = doc.lineAt(Math.min(to, doc.length)).number;
    for (let n = first; n <= last; n++) lines.add(n);
  };
  tr.changes.iterChangedRanges((_fa, _ta, fromB, toB) => addLinesOf(fromB, toB));
  addLinesOf(tr.changes.mapPos(oldCaretLine.from), tr.changes.mapPos(oldCaretLine.to));
  lines.add(newCaretLine.number);

  const mapped = value.map(tr.changes);
  const starts = [...lines].map((n) => doc.line(n));
  const inTouched = (pos: number) => starts.some((l) => pos >= l.from && pos <= l.to);
  const kept = mapped.update({ filter: (from) => !inTouched(from) });
  const added: Range<Decoration>[] = [];
  for (const line of starts) {
    if (line.number === newCaretLine.number) continue;
    const found = imageLineAt(tr.state, line);
    if (found) added.push(decorationFor(found));
  }
  return added.length > 0 ? kept.update({ add: added, sort: true }) : kept;
}

export const imagePreviewField = StateField.define<DecorationSet>({
  create: allPreviews,
  update: updatePreviews,
  provide: (f) => EditorView.decorations.from(f),
});
