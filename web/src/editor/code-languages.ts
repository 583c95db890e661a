import { LanguageDescription } from '@codemirror/language';
import { languages } from '@codemirror/language-data';

// Fenced-code languages: the fence's first word is compared exactly with a
// name or alias; no fuzzy guessing.
function from(source: string, name: string, alias: string[], extensions: string[]): LanguageDescription {
  const base = languages.find((l) => l.name === source);
  if (!base) throw new Error(`Missing language support for ${source}`);
  return LanguageDescription.of({ name, alias, extensions, load: () => base.load() });
}

export const codeLanguageList: LanguageDescription[] = [
  from('JSX', 'JavaScript', ['js', 'jsx', 'ecmascript'], ['js', 'jsx', 'mjs', 'cjs']),
  from('TSX', 'TypeScript', ['ts', 'tsx'], ['ts', 'tsx', 'mts', 'cts']),
  from('JSON', 'JSON', ['jsonc'], ['json', 'jsonc']),
  from('HTML', 'HTML', ['htm'], ['html', 'htm']),
  from('CSS', 'CSS', [], ['css']),
  from('Python', 'Python', ['py'], ['py']),
];

export function codeLanguages(info: string): LanguageDescription | null {
  const word = info.trim().split(/\s+/)[0]?.toLowerCase() ?? '';
  if (word === '') return null;
  return codeLanguageList.find((l) => l.name.toLowerCase() === word || l.alias.includes(word)) ?? null;
}
