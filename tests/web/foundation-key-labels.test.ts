import { describe, expect, it } from 'vitest';
import { keyCombo, withKeyLabels } from '../../web/src/foundation/key-labels';

const linux = { platform: 'Linux x86_64', userAgent: 'Mozilla/5.0 (X11; Linux x86_64)' };
const mac = { platform: 'MacIntel', userAgent: 'Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0)' };

describe('key labels', () => {
  it.each([
    ['Cmd+Shift+Option+Arrow', 'Ctrl+Shift+Alt+Arrow'],
    ['Cmd+Enter / Cmd+\\', 'Ctrl+Enter / Ctrl+\\'],
    ['Cmd K', 'Ctrl K'],
  ])('a combination %s reads %s off Apple keyboards and stays on them', (combo, shown) => {
    expect(keyCombo(combo, linux)).toBe(shown);
    expect(keyCombo(combo, mac)).toBe(combo);
  });

  it.each([
    ['No file selected. Cmd+K to open.', 'No file selected. Ctrl+K to open.'],
    ['Show Writing Issue (Cmd+Option+.)', 'Show Writing Issue (Ctrl+Alt+.)'],
    // Words that are not keys stay.
    ['Use the Option menu; Cmd is a word here. Optional AI.', 'Use the Option menu; Cmd is a word here. Optional AI.'],
  ])('in a sentence: %s', (text, shown) => {
    expect(withKeyLabels(text, linux)).toBe(shown);
    expect(withKeyLabels(text, mac)).toBe(text);
  });
});
