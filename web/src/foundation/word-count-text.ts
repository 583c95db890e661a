export function wordsText(n: number): string {
  return `${n.toLocaleString()} ${Math.abs(n) === 1 ? 'word' : 'words'}`;
}
