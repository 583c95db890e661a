// The page's import check: each fixture is a small web/src with a layers file,
// and the check must name what breaks the declared order.
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';

const script = resolve(import.meta.dirname, '../../scripts/check-web-imports.mjs');
const LAYERS = 'low: base\nmiddle: one two\ntop: .\n';

let made: string | null = null;
afterEach(() => {
  if (made) rmSync(made, { recursive: true, force: true });
  made = null;
});

function check(files: Record<string, string>, layers = LAYERS): { status: number; output: string } {
  made = mkdtempSync(join(tmpdir(), 'import-layers-'));
  const root = join(made, 'src');
  for (const [name, text] of Object.entries(files)) {
    mkdirSync(dirname(join(root, name)), { recursive: true });
    writeFileSync(join(root, name), text);
  }
  writeFileSync(join(made, 'layers'), layers);
  try {
    return { status: 0, output: execFileSync(process.execPath, [script, root, join(made, 'layers')], { encoding: 'utf8' }) };
  } catch (error) {
    const failed = error as { status: number; stdout: string };
    return { status: failed.status, output: failed.stdout };
  }
}

const ORDERED = {
  'base/a.ts': 'export const a = 1;\n',
  'one/b.ts': "import { a } from '../base/a';\nexport const b = a;\n",
  'two/c.ts': "import { b } from '../one/b';\nexport const c = b;\n",
  'main.ts': "import { c } from './two/c';\nimport { a } from './base/a';\nconsole.log(a, c);\n",
};

describe('the page import check', () => {
  it('passes imports that go down the layers or across one without a loop', () => {
    expect(check(ORDERED)).toMatchObject({ status: 0 });
  });

  it.each([
    [
      'a lower layer importing a higher one',
      { ...ORDERED, 'base/a.ts': "import { b } from '../one/b';\nexport const a = 1;\n" },
      LAYERS,
      ['lower imports higher: base (low) -> one (middle):', 'base/a.ts imports one/b.ts'],
    ],
    [
      'a type-only import from a lower layer into the entry',
      { ...ORDERED, 'one/b.ts': "import type { X } from '../main';\nexport const b = 1;\n" },
      LAYERS,
      ['lower imports higher: one (middle) -> . (top):'],
    ],
    [
      'a folder that no layer names',
      { ...ORDERED, 'three/d.ts': "import { a } from '../base/a';\n" },
      LAYERS,
      ['no layer: three is not placed'],
    ],
    [
      'a folder placed in two layers',
      ORDERED,
      'low: base\nmiddle: one two\ntop: . two\n',
      ['two is placed in two layers: middle and top'],
    ],
    [
      'a loop within one layer',
      { ...ORDERED, 'one/b.ts': "import { c } from '../two/c';\nexport const b = 1;\n" },
      LAYERS,
      ['import loop between one, two:', 'one -> two: one/b.ts imports two/c.ts'],
    ],
  ])('fails on %s and names it', (_, files, layers, lines) => {
    const result = check(files, layers);
    expect(result.status).toBe(1);
    for (const line of lines) expect(result.output).toContain(line);
  });
});

describe("the page's own layers", () => {
  const declared = resolve(import.meta.dirname, '../../scripts/web-layers');

  // The foundation stays free of the page state, so the state may build on it.
  it('are native, foundation, state, areas, wiring, lowest first', () => {
    const names = readFileSync(declared, 'utf8')
      .split('\n')
      .map((line) => line.replace(/#.*$/, '').trim())
      .filter((line) => line !== '')
      .map((line) => line.slice(0, line.indexOf(':')).trim());
    expect(names).toEqual(['native', 'foundation', 'state', 'areas', 'wiring']);
  });

  it('are kept by the imports of web/src', () => {
    expect(() => execFileSync(process.execPath, [script], { encoding: 'utf8' })).not.toThrow();
  });
});
