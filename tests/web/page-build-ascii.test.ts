// The built page's scripts are plain ASCII: the script engine keeps each
// script's source for the session, at two bytes a character when any one of
// them is past Latin-1, and the page's main script and the program's adverb
// finder are hundreds of kilobytes each.
// @vitest-environment node
import { resolve } from 'node:path';
import { build, type Rolldown } from 'vite';
import { describe, expect, it, vi } from 'vitest';

vi.setConfig({ testTimeout: 180_000 });

const config = resolve(import.meta.dirname, '../../web/vite.config.ts');

describe('the built page', () => {
  it('has only ASCII in its scripts, the program\'s adverb finder included', async () => {
    const result = (await build({ configFile: config, logLevel: 'silent', build: { write: false } })) as
      Rolldown.RolldownOutput | Rolldown.RolldownOutput[];
    const outputs = (Array.isArray(result) ? result : [result]).flatMap((r) => r.output);
    const scripts = new Map<string, string>();
    for (const file of outputs) {
      if (file.type === 'chunk') scripts.set(file.fileName, file.code);
      else if (file.fileName.endsWith('.js')) scripts.set(file.fileName, String(file.source));
    }
    const names = [...scripts.keys()];
    expect(names).toContain('adverbs/finder.js');
    expect(names.some((name) => /^assets\/index-/.test(name))).toBe(true);
    const wide = names.filter((name) => /[^\x00-\x7f]/.test(scripts.get(name) ?? ''));
    expect(wide).toEqual([]);
  });
});
