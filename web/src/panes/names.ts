export type NameCheck = { name: string } | { error: string };

export function checkDocumentName(text: string): NameCheck {
  const trimmed = text.trim();
  if (trimmed === '') return { error: 'Enter a document name.' };
  const slashed = trimmed.replace(/\\/g, '/');
  const segments = slashed.split('/');
  if (slashed.startsWith('/') || /^[A-Za-z]:\//.test(slashed)
    || segments.some((s) => s === '' || s === '.' || s === '..')) {
    return { error: 'Use a name inside the current workspace.' };
  }
  return { name: /\.md$/i.test(slashed) ? slashed : slashed + '.md' };
}
