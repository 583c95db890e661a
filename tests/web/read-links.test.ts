import { describe, expect, it, vi } from 'vitest';
import { classifyImageSource } from '../../web/src/read/image-source';
import { classifyLink, handleReadModeClick } from '../../web/src/read/link-policy';
import { assetPathsIn, renderMarkdown, renderMarkdownSlices } from '../../web/src/read/markdown-render';
import { sanitizeReadMode, sanitizeReadModeFragment } from '../../web/src/read/sanitize';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

// The wiki-link cases the editor, the backlinks scan and the engine follow:
// the rendered view makes links of the same text.
const SHARED: Array<{ name: string; text: string; links: Array<{ target: string }> }> =
  JSON.parse(readFileSync(join(__dirname, '..', 'data', 'wiki-link-cases.json'), 'utf8'));

describe('image sources', () => {
  it.each([
    ['images/cover%20art.png?x=1', { kind: 'asset', path: 'images/cover art.png' }],
    ['./a/./b.png#frag', { kind: 'asset', path: 'a/b.png' }],
    ['../up.png', { kind: 'none' }],
    ['/abs.png', { kind: 'none' }],
    ['C:/x.png', { kind: 'none' }],
    ['a%5Cb.png', { kind: 'none' }],
    ['bad%zz.png', { kind: 'none' }],
    ['https://example.com:8080/x.png', { kind: 'remote', url: 'https://example.com:8080/x.png', host: 'example.com:8080' }],
    ['data:image/png;base64,iVBORw0K', { kind: 'data', url: 'data:image/png;base64,iVBORw0K' }],
    ['data:image/svg+xml;base64,PHN2Zz4=', { kind: 'none' }],
    ['', { kind: 'none' }],
  ])('%j', (address, expected) => {
    expect(classifyImageSource(address)).toEqual(expected);
  });
});

function anchor(attrs: Record<string, string>): HTMLAnchorElement {
  const a = document.createElement('a');
  for (const [k, v] of Object.entries(attrs)) a.setAttribute(k, v);
  return a;
}

describe('link classification', () => {
  const docs = ['notes.md', 'part/two.md'];
  it.each([
    [{ 'data-wiki-target': ' Alpha ' }, 'part/one.md', { kind: 'wiki', target: ' Alpha ' }],
    [{ 'data-wiki-target': '  ' }, null, { kind: 'ignore' }],
    [{ href: '#sec%201' }, null, { kind: 'anchor', id: 'sec 1' }],
    [{ href: 'https://example.com' }, null, { kind: 'external', url: 'https://example.com' }],
    [{ href: 'mailto:a@b.c' }, null, { kind: 'external', url: 'mailto:a@b.c' }],
    [{ href: 'ftp://x' }, null, { kind: 'ignore', reason: 'Only web and email links open from Read Mode.' }],
    [{ href: '//host/x' }, null, { kind: 'ignore' }],
    [{ href: '../notes.md' }, 'part/two.md', { kind: 'document', file: 'notes.md' }],
    [{ href: '../../notes.md' }, 'part/two.md', { kind: 'ignore', reason: 'Linked document "../../notes.md" is not in this writing folder.' }],
    [{ href: 'missing.md#top' }, null, { kind: 'ignore', reason: 'Linked document "missing.md#top" is not in this writing folder.' }],
    [{ href: 'picture.png' }, null, { kind: 'ignore' }],
  ])('%j from %j', (attrs, current, expected) => {
    expect(classifyLink(anchor(attrs), current, docs)).toEqual(expected);
  });

  it('a click on a link never follows it; a remote image link opens in the browser', () => {
    const view = document.createElement('div');
    view.innerHTML = sanitizeReadMode(renderMarkdown('![c](https://img.example.com/c.png)'));
    document.body.appendChild(view);
    const link = view.querySelector('a.remote-image')!;
    expect(link.textContent).toBe('Remote image: img.example.com');
    const openExternal = vi.fn();
    const event = new MouseEvent('click', { bubbles: true, cancelable: true });
    Object.defineProperty(event, 'target', { value: link });
    handleReadModeClick(event, view, {
      currentDocument: () => null, documentList: () => [], openWikiTarget: vi.fn(), openExternal, notify: vi.fn(),
    });
    expect(event.defaultPrevented).toBe(true);
    expect(openExternal).toHaveBeenCalledWith('https://img.example.com/c.png');
  });
});

describe('rendering', () => {
  it('renders asset, inline, remote and refused images, and wiki links', () => {
    const html = renderMarkdown([
      '![c](images/cover%20art.png?x=1)',
      '![up](../x.png)',
      '![](/abs.png)',
      '[[Target|Label]] and [[ ]]',
      'Note[^1]',
      '',
      '[^1]: The note.',
    ].join('\n\n'));
    const box = document.createElement('div');
    box.innerHTML = sanitizeReadMode(html);
    const img = box.querySelector('img.asset-image')!;
    expect(img.getAttribute('data-asset-src')).toBe('images/cover art.png');
    expect(img.getAttribute('src')).toBeNull();
    expect(box.textContent).toContain('[Image: up]');
    expect(box.textContent).toContain('[Image]');
    const wiki = box.querySelector('a[data-wiki-target]')!;
    expect(wiki.getAttribute('data-wiki-target')).toBe('Target');
    expect(wiki.textContent).toBe('Label');
    expect(wiki.hasAttribute('href')).toBe(false);
    expect(box.textContent).toContain('[[ ]]');
    expect(box.querySelector('.footnotes')).not.toBeNull();
  });

  it.each(SHARED.map((c) => [c.name, c] as const))('wiki links: %s', (_name, c) => {
    const box = document.createElement('div');
    box.innerHTML = sanitizeReadMode(renderMarkdown(c.text));
    expect([...box.querySelectorAll('a[data-wiki-target]')].map((a) => a.getAttribute('data-wiki-target'))).toEqual(c.links.map((l) => l.target));
  });

  it('the sanitiser keeps no loading attribute, form or navigating element', () => {
    const html = sanitizeReadMode(renderMarkdown([
      '<img src="http://x/y.png" srcset="a 1x"><form action="https://x"><input name="q"><button>Go</button></form>',
      '<a href="javascript:alert(1)">bad</a><iframe src="https://x"></iframe><meta http-equiv="refresh" content="0;url=https://x">',
      '<map><area href="https://x"></map><style>body{display:none}</style><base href="https://x/">',
    ].join('\n')));
    const box = document.createElement('div');
    box.innerHTML = html;
    expect(box.querySelector('[src], [srcset], form, input, button, iframe, meta, area, style, base, [action]')).toBeNull();
    expect(box.querySelector('a')?.getAttribute('href') ?? null).toBeNull();
  });

  it('text mode inlines given addresses and lists asset paths once', () => {
    const md = '![a](p/a.png) ![b](p/a.png) ![c](q.gif) ![r](https://x/r.png)';
    expect(assetPathsIn(md)).toEqual(['p/a.png', 'q.gif']);
    const html = renderMarkdown(md, 'text', new Map([['p/a.png', 'data:image/png;base64,AAAA']]));
    expect(html).toContain('<img src="data:image/png;base64,AAAA" alt="a">');
    expect(html).toContain('[Image: c]');
    expect(renderMarkdown('[[T|L]]', 'text')).toBe('<p>L</p>\n');
  });

  // Blocks whose meaning reaches across blank lines or the whole document.
  const paragraph = (n: number) => `Paragraph ${n} with *emphasis*, a [reference][far], a note[^n${n % 3}] and [[Page ${n}]].`;
  const long = (middle: string[]) => [
    '# Title', ...Array.from({ length: 12 }, (_, i) => paragraph(i)), ...middle,
    ...Array.from({ length: 12 }, (_, i) => paragraph(i + 12)),
    '[far]: https://example.com/far "Far"', '[^n0]: First.', '[^n1]: Second\n\n    with a second paragraph.', '[^n2]: Third.',
  ].join('\n\n') + '\n';
  it.each([
    ['prose with references and notes', long([]), false],
    ['a loose list, a fence and a quote with blank lines', long([
      '- one\n\n- two\n\n  still two\n\n- three', '```\ncode\n\n\nmore code\n```', '> quoted\n>\n> - and a list\n\nafter',
      '| a | b |\n|---|---|\n| 1 | 2 |', '1. first\n2. second', '---', '    indented code', '![pic](images/a.png)',
    ]), false],
    ['raw HTML that leaves an element open', long(['<div class="x">', 'inside', '</div>', 'Text <b>open']), true],
  ])('a long document cut into runs renders as the whole: %s', (_name, markdown, oneRun) => {
    const slices = renderMarkdownSlices(markdown, 200);
    expect(slices.length === 1).toBe(oneRun);
    expect(slices.join('')).toBe(renderMarkdown(markdown));
    const whole = document.createElement('div');
    whole.appendChild(sanitizeReadModeFragment(renderMarkdown(markdown)));
    const pieces = document.createElement('div');
    for (const slice of slices) pieces.appendChild(sanitizeReadModeFragment(slice));
    expect(pieces.innerHTML).toBe(whole.innerHTML);
  });
});
