/*
 * The Compile dialog's saved choices ("compile.json" in the folder's data folder) and the
 * manuscript details that a Word export prints on its title page and page header.
 *
 * Exported API
 *   ManuscriptDetails, CompileChoices, Chapter, ExportFormat, EXPORT_FORMATS
 *   emptyDetails()
 *   parseManuscriptDetails(value)          -> details, or throws DETAILS_INVALID
 *   parseCompileChoices(text, documents)   -> choices, or throws CHOICES_INVALID
 *   defaultChoices(manifest, documents)    -> the choices a dialog starts from
 *   choicesText(choices)                   -> the compact JSON text that is stored
 *   defaultHeaderSurname(details)          -> the last word of the byline, else of the author
 *   trimWhiteSpace(text), codePoints(text)
 *   legacyChoicesKey(folder)               the browser-storage key of earlier versions
 */
import type { CompilationManifest } from '../native/commands';

export type ExportFormat = 'md' | 'html' | 'docx';
export const EXPORT_FORMATS: readonly ExportFormat[] = ['md', 'html', 'docx'];

export interface ManuscriptDetails {
  author: string;
  byline: string;
  contact: string;
  headerSurname: string;
}

export interface Chapter {
  name: string;
  selected: boolean;
}

/** Keys a stored file has beyond these stay in the object and are written back as read. */
export interface CompileChoices {
  version: 1;
  title: string;
  format: ExportFormat;
  manuscript: ManuscriptDetails;
  chapters: Chapter[];
  [other: string]: unknown;
}

export const DETAILS_INVALID = 'Saved manuscript details are invalid.';
export const CHOICES_INVALID =
  'Saved compilation choices are invalid or refer to missing files. Use “Reset saved choices” to start again.';
export const TITLE_LIMIT = 200;
export const CHAPTER_LIMIT = 2000;

const DETAIL_LIMITS: ReadonlyArray<[keyof ManuscriptDetails, number, boolean]> = [
  ['author', 200, false],
  ['byline', 200, false],
  ['contact', 1000, true],
  ['headerSurname', 200, false],
];

// Unicode White_Space, the set the native side trims by (JavaScript's trim also takes
// U+FEFF and leaves U+0085).
const WHITE = '\\t\\n\\v\\f\\r \\u0085\\u00a0\\u1680\\u2000-\\u200a\\u2028\\u2029\\u202f\\u205f\\u3000';
const OUTER_WHITE = new RegExp(`^[${WHITE}]+|[${WHITE}]+$`, 'g');
const WHITE_RUN = new RegExp(`[${WHITE}]+`);

export function trimWhiteSpace(text: string): string {
  return text.replace(OUTER_WHITE, '');
}

export function codePoints(text: string): number {
  let n = 0;
  for (const _ of text) n += 1;
  return n;
}

export const emptyDetails = (): ManuscriptDetails => ({ author: '', byline: '', contact: '', headerSurname: '' });

export function parseManuscriptDetails(value: unknown): ManuscriptDetails {
  if (value === undefined) return emptyDetails();
  // Any object is read, an array too (it holds none of the four fields).
  if (value === null || typeof value !== 'object') throw new Error(DETAILS_INVALID);
  const source = value as Record<string, unknown>;
  const details = emptyDetails();
  for (const [field, limit, breaksAllowed] of DETAIL_LIMITS) {
    if (!Object.prototype.hasOwnProperty.call(source, field)) continue;
    const text = source[field];
    if (typeof text !== 'string' || codePoints(text) > limit) throw new Error(DETAILS_INVALID);
    if (!breaksAllowed && /[\r\n]/.test(text)) throw new Error(DETAILS_INVALID);
    details[field] = text;
  }
  return details;
}

export function isTitleValid(title: unknown): title is string {
  if (typeof title !== 'string') return false;
  const n = codePoints(trimWhiteSpace(title));
  return n >= 1 && n <= TITLE_LIMIT;
}

export function parseCompileChoices(text: string, documents: readonly string[]): CompileChoices {
  const fail = (): never => {
    throw new Error(CHOICES_INVALID);
  };
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return fail();
  }
  if (parsed === null || typeof parsed !== 'object' || Array.isArray(parsed)) return fail();
  const choices = parsed as Record<string, unknown>;
  if (choices.version !== 1 || !isTitleValid(choices.title)) fail();
  if (!EXPORT_FORMATS.includes(choices.format as ExportFormat)) fail();
  if (!Array.isArray(choices.chapters) || choices.chapters.length > CHAPTER_LIMIT) fail();
  try {
    choices.manuscript = parseManuscriptDetails(choices.manuscript);
  } catch {
    fail();
  }
  const inFolder = new Set(documents);
  const seen = new Set<string>();
  const chapters: Chapter[] = [];
  for (const entry of choices.chapters as unknown[]) {
    if (entry === null || typeof entry !== 'object' || Array.isArray(entry)) return fail();
    const { name, selected } = entry as Record<string, unknown>;
    if (typeof name !== 'string' || typeof selected !== 'boolean') return fail();
    if (selected && !inFolder.has(name)) fail();
    const folded = name.toLowerCase();
    if (seen.has(folded)) fail();
    seen.add(folded);
    chapters.push({ ...(entry as object), name, selected });
  }
  for (const name of documents) {
    const folded = name.toLowerCase();
    if (seen.has(folded)) continue;
    seen.add(folded);
    chapters.push({ name, selected: false });
  }
  choices.chapters = chapters;
  return choices as CompileChoices;
}

export function defaultChoices(manifest: CompilationManifest | null, documents: readonly string[]): CompileChoices {
  let chapters: Chapter[];
  if (manifest) {
    const listed = new Set(manifest.documents);
    chapters = [
      ...manifest.documents.map((name) => ({ name, selected: true })),
      ...documents.filter((name) => !listed.has(name)).map((name) => ({ name, selected: false })),
    ];
  } else {
    chapters = documents.map((name) => ({ name, selected: true }));
  }
  return { version: 1, title: manifest ? manifest.title : 'Manuscript', format: 'md', manuscript: emptyDetails(), chapters };
}

export function copyChoices(choices: CompileChoices): CompileChoices {
  return JSON.parse(JSON.stringify(choices)) as CompileChoices;
}

export function choicesText(choices: CompileChoices): string {
  return JSON.stringify(choices);
}

function lastWord(text: string): string {
  const words = trimWhiteSpace(text).split(WHITE_RUN).filter((w) => w !== '');
  return words.at(-1) ?? '';
}

export function defaultHeaderSurname(details: ManuscriptDetails): string {
  return lastWord(details.byline) || lastWord(details.author);
}

export function legacyChoicesKey(folder: string): string {
  return `mossquill_compilation:${folder}`;
}
