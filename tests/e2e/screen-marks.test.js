// The writing checks as the writer sees them: every kind of mark is styled as
// a visible decoration in each theme, and the underlines of a misspelled word
// and of a grammar finding are really painted (read back from a screenshot).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startApp } from './support/app.js';
import { THEMES, setTheme, screenshot, pixel, parseColour } from './support/screen.js';
import * as h from './support/page.js';

let app;
const js = (script, ...args) => h.js(app, script, ...args);

// The marked words and the unmarked "The" have no descenders, so below their
// baseline only an underline can be drawn.
const DRAFT = 'We are on route to the airport. The wrod is here.\n\nShe smiled warmly.\n\nThe end.\n';

before(async () => {
  app = await startApp();
  const folder = h.makeFolder(app, 'Marks', { 'draft.md': DRAFT, 'other.md': 'They were on route to the sea.\n' });
  await h.openFolder(app, folder);
  await h.openDocument(app, 'draft.md');
  await h.ctrl(app, 'e', true);
  await h.waitFor('the three kinds of mark', () => js(`
    const words = (cls) => Array.from(document.querySelectorAll('.editor-pane.active .' + cls)).map((e) => e.textContent);
    return words('cm-misspelled').includes('wrod') && words('cm-grammar').includes('on route to')
      && words('cm-adverb').includes('warmly');`), 15000, 50);
  // The caret sits on the last line, away from the words looked at.
  await js(`const view = document.querySelector('.editor-pane.active .cm-content').cmTile.root.view;
    view.focus(); view.dispatch({ selection: { anchor: view.state.doc.length } }); return true;`);
});

after(async () => {
  await js('document.body.classList.remove("theme-light", "theme-sepia"); return true;').catch(() => undefined);
  await app?.close();
});

// Marks the page's decorations produce; the critique and read-aloud kinds come
// from features that need more than a draft, so their elements are made here.
const MARKS = [
  { cls: 'cm-misspelled', style: 'wavy', colour: '--danger', thickness: '1px' },
  { cls: 'cm-grammar', style: 'dotted', colour: '--info', thickness: '2px' },
  { cls: 'cm-adverb', adverb: 'line', style: 'dotted', colour: '--text-muted' },
  { cls: 'cm-critique-exact', made: true, style: 'solid', colour: '--critique-color', thickness: '2px', background: '--critique-bg' },
  { cls: 'cm-critique-approx', made: true, style: 'dotted', colour: '--critique-color', thickness: '2px' },
  { cls: 'cm-critique-stale', made: true, style: 'dashed', colour: '--text-muted' },
];

// The other adverb styles: a coloured word, a highlighted word, or nothing.
const ADVERB_STYLES = [
  { adverb: 'color', colour: '--adverb-color' },
  { adverb: 'highlight', background: '--adverb-bg' },
  { adverb: 'off' },
];

// In the page: the colour a theme property computes to.
const PROBE = `const probe = (name) => {
    const p = document.createElement('span');
    p.style.color = 'var(' + name + ')';
    document.body.appendChild(p);
    const value = getComputedStyle(p).color;
    p.remove();
    return value;
  };`;

const READ_STYLE = `
  const [cls, made, adverb] = arguments;
  for (const v of ['color', 'highlight', 'line', 'off']) document.body.classList.remove('pref-adverb-' + v);
  document.body.classList.add('pref-adverb-' + (adverb || 'line'));
  let el = document.querySelector('.editor-pane.active .' + cls);
  if (made) {
    el = document.createElement('span');
    el.className = cls;
    el.textContent = 'marked';
    document.querySelector('.editor-pane.active').appendChild(el);
  }
  ${PROBE}
  const s = getComputedStyle(el);
  const text = getComputedStyle(el.parentElement).color;
  const out = { line: s.textDecorationLine, style: s.textDecorationStyle, colour: s.textDecorationColor,
    thickness: s.textDecorationThickness, color: s.color, background: s.backgroundColor, text,
    shadow: s.boxShadow, vars: {} };
  for (const name of ['--danger', '--info', '--text-muted', '--critique-color', '--critique-bg', '--adverb-color', '--adverb-bg', '--accent', '--selection-bg']) {
    out.vars[name] = probe(name);
  }
  if (made) el.remove();
  return out;`;

test('every kind of mark is decorated in every theme, in its theme colour', async () => {
  try {
    for (const theme of THEMES) {
      await setTheme(app, theme);
      for (const mark of MARKS) {
        const got = await js(READ_STYLE, mark.cls, !!mark.made, mark.adverb ?? null);
        const where = `${mark.cls} in ${theme}`;
        assert.equal(got.line, 'underline', where);
        assert.equal(got.style, mark.style, where);
        assert.equal(got.colour, got.vars[mark.colour], where);
        assert.ok(parseColour(got.colour)[3] > 0, `${where}: the underline colour is not transparent`);
        if (mark.thickness) assert.equal(got.thickness, mark.thickness, where);
        if (mark.background) assert.equal(got.background, got.vars[mark.background], where);
      }
      for (const mark of ADVERB_STYLES) {
        const got = await js(READ_STYLE, 'cm-adverb', false, mark.adverb);
        const where = `cm-adverb as ${mark.adverb} in ${theme}`;
        assert.equal(got.line, 'none', where);
        assert.equal(got.color, mark.colour ? got.vars[mark.colour] : got.text, where);
        if (mark.background) assert.equal(got.background, got.vars[mark.background], where);
        else assert.equal(parseColour(got.background)[3], 0, where);
      }
      const read = await js(READ_STYLE, 'cm-read-aloud-sentence', true, null);
      assert.equal(read.background, read.vars['--selection-bg'], `read-aloud sentence in ${theme}`);
      assert.ok(read.shadow.includes(read.vars['--accent']) && read.shadow.includes('inset'),
        `read-aloud sentence in ${theme} has its inset line: ${read.shadow}`);
    }
  } finally {
    await js('document.body.classList.remove("pref-adverb-color", "pref-adverb-highlight", "pref-adverb-off"); document.body.classList.add("pref-adverb-line"); return true;');
  }
});

// A pixel counts as underline when it leans toward the underline's colour and
// lies off the blend of text and background that glyph edges are made of.
function underlineLike(p, text, bg, line) {
  const sub = (a, b) => a.map((v, i) => v - b[i]);
  const dot = (a, b) => a.reduce((s, v, i) => s + v * b[i], 0);
  const toLine = sub(line, bg);
  if (dot(sub(p, bg), toLine) < 0.25 * dot(toLine, toLine)) return false;
  const axis = sub(text, bg);
  const t = Math.max(0, Math.min(1, dot(sub(p, bg), axis) / dot(axis, axis)));
  const off = sub(p, bg.map((v, i) => v + axis[i] * t));
  return Math.sqrt(dot(off, off)) > 30;
}

// Columns under a word's box (from below its baseline to a few pixels under
// the box) that hold an underline pixel.
function underlinedColumns(image, box, colours) {
  const s = image.scale;
  const top = Math.round((box.top + 0.78 * (box.bottom - box.top)) * s);
  const bottom = Math.round((box.bottom + 5) * s);
  let columns = 0;
  for (let x = Math.round(box.left * s); x < Math.round(box.right * s); x++) {
    for (let y = top; y <= bottom; y++) {
      if (underlineLike(pixel(image, x, y), colours.text, colours.bg, colours.line)) {
        columns++;
        break;
      }
    }
  }
  return { columns, width: Math.round((box.right - box.left) * s) };
}

test('the underlines of a misspelled word and a grammar finding are painted in each theme', async (t) => {
  const boxes = () => js(`
    const view = document.querySelector('.editor-pane.active .cm-content').cmTile.root.view;
    const box = (el) => { const r = el.getBoundingClientRect(); return { left: r.left, right: r.right, top: r.top, bottom: r.bottom }; };
    const find = (cls, text) => Array.from(document.querySelectorAll('.editor-pane.active .' + cls)).find((e) => e.textContent === text);
    const spelling = find('cm-misspelled', 'wrod');
    const grammar = find('cm-grammar', 'on route to');
    const at = view.state.doc.toString().indexOf('The wrod');
    const a = view.coordsAtPos(at, 1);
    const b = view.coordsAtPos(at + 3, -1);
    const colour = (el, prop) => getComputedStyle(el)[prop];
    return {
      spelling: box(spelling), grammar: box(grammar),
      plain: { left: a.left, right: b.right, top: box(spelling).top, bottom: box(spelling).bottom },
      text: colour(spelling.parentElement, 'color'), bg: colour(document.body, 'backgroundColor'),
      danger: colour(spelling, 'textDecorationColor'), info: colour(grammar, 'textDecorationColor'),
    };`);
  for (const theme of THEMES) {
    await setTheme(app, theme);
    const b = await boxes();
    const image = await screenshot(app);
    const rgb = (text) => parseColour(text).slice(0, 3);
    const base = { text: rgb(b.text), bg: rgb(b.bg) };
    const spelling = underlinedColumns(image, b.spelling, { ...base, line: rgb(b.danger) });
    const grammar = underlinedColumns(image, b.grammar, { ...base, line: rgb(b.info) });
    const plainRed = underlinedColumns(image, b.plain, { ...base, line: rgb(b.danger) });
    const plainBlue = underlinedColumns(image, b.plain, { ...base, line: rgb(b.info) });
    t.diagnostic(`${theme}: spelling ${spelling.columns}/${spelling.width}, grammar ${grammar.columns}/${grammar.width}, `
      + `plain ${plainRed.columns}+${plainBlue.columns}/${plainRed.width} columns underlined`);
    const kept = () => {
      const file = join(tmpdir(), `mossquill-underlines-${theme}.png`);
      writeFileSync(file, image.png);
      return ` (screenshot kept at ${file})`;
    };
    // A wavy line touches nearly every column, a dotted one about half of them.
    assert.ok(spelling.columns >= 0.6 * spelling.width, `wavy underline under "wrod" in ${theme}${spelling.columns < 0.6 * spelling.width ? kept() : ''}`);
    assert.ok(grammar.columns >= 0.3 * grammar.width, `dotted underline under "on route to" in ${theme}${grammar.columns < 0.3 * grammar.width ? kept() : ''}`);
    assert.equal(plainRed.columns + plainBlue.columns, 0, `nothing drawn under the unmarked "The" in ${theme}`);
  }
});

test('the grammar panel is themed, padded, shows code as code and stays inside a narrow text column', async () => {
  await h.openDocument(app, 'other.md', { split: true });
  await h.waitFor('the finding in the new pane', () => js(`
    return Array.from(document.querySelectorAll('.editor-pane.active .cm-grammar')).some((e) => e.textContent === 'on route to');`), 10000);
  await js(`const view = document.querySelector('.editor-pane.active .cm-content').cmTile.root.view;
    view.focus(); view.dispatch({ selection: { anchor: view.state.doc.toString().indexOf('on route to') + 1 } }); return true;`);
  await h.keys(app, [{ down: h.KEYS.ctrl }, { down: '\uE00A' }, '.', { up: '\uE00A' }, { up: h.KEYS.ctrl }]);
  await h.waitFor('the panel', () => js('return !!document.querySelector(".grammar-panel");'), 5000);
  for (const theme of THEMES) {
    await setTheme(app, theme);
    const got = await js(`
      const panel = document.querySelector('.grammar-panel');
      const column = document.querySelector('.editor-pane.active .cm-content').getBoundingClientRect();
      const r = panel.getBoundingClientRect();
      ${PROBE}
      const s = getComputedStyle(panel);
      const button = getComputedStyle(panel.querySelector('.grammar-suggestion'));
      return {
        panel: [r.left, r.right], column: [column.left, column.right],
        background: s.backgroundColor, padding: parseFloat(getComputedStyle(panel).paddingLeft),
        colour: s.color, text: getComputedStyle(document.querySelector('.editor-pane.active .cm-line')).color,
        button: button.backgroundColor, buttonBorder: button.borderTopColor,
        want: { panel: probe('--palette-bg'), button: probe('--bg-hover'), border: probe('--palette-border') },
        code: Array.from(panel.querySelectorAll('.grammar-message code')).map((c) => c.textContent),
        message: panel.querySelector('.grammar-message').textContent,
      };`);
    assert.equal(got.background, got.want.panel, `panel background in ${theme}`);
    assert.equal(got.colour, got.text, `panel text in ${theme}`);
    assert.ok(got.padding >= 8, `the panel is padded in ${theme}`);
    assert.equal(got.button, got.want.button, `button background in ${theme}`);
    assert.equal(got.buttonBorder, got.want.border, `button border in ${theme}`);
    assert.deepEqual(got.code, ['en route to'], 'the backticked words are a code element');
    assert.ok(!got.message.includes('`'), 'no backtick is shown');
    assert.ok(got.panel[0] >= got.column[0] - 0.5 && got.panel[1] <= got.column[1] + 0.5,
      `the panel ${got.panel} stays within the text column ${got.column} in ${theme}`);
  }
  await h.keys(app, [h.KEYS.escape]);
});
