import { describe, expect, it } from 'vitest';
import './editor-dom-stubs';
import { CompletionContext, type Completion } from '@codemirror/autocomplete';
import { EditorState } from '@codemirror/state';
import { EditorView } from '@codemirror/view';
import { normalizeWikiTarget, resolveWikiTarget, wikiLinkAt, wikiLinkCompletion, wikiLinksIn } from '../../web/src/aids/wiki-links';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

// The cases the backlinks scan and the grammar engine are held to as well: the
// editor must open every link that the Backlinks panel lists, and no other.
interface SharedCase { name: string; text: string; links: Array<{ target: string; from: number }> }
const SHARED: SharedCase[] = JSON.parse(readFileSync(join(__dirname, '..', 'data', 'wiki-link-cases.json'), 'utf8'));

describe('wiki links', () => {
  it('finds links outside code and fences', () => {
    const text = 'See [[Alpha|the start]] and [[ Beta ]].\n```\n[[Hidden]]\n```\n`[[code]]` \\[[escaped]] [[ ]] [[a[b]] [[Gamma]]';
    expect(wikiLinksIn(text).map((l) => [l.target, l.label])).toEqual([
      ['Alpha', 'the start'],
      ['Beta', null],
      ['Gamma', null],
    ]);
    const first = wikiLinksIn(text)[0];
    expect(text.slice(first.from, first.to)).toBe('[[Alpha|the start]]');
    expect(wikiLinkAt(text, first.from)?.target).toBe('Alpha');
    expect(wikiLinkAt(text, first.to)).toBeNull();
  });

  it.each(SHARED.map((c) => [c.name, c] as const))('%s', (_name, c) => {
    expect(wikiLinksIn(c.text).map((l) => ({ target: l.target, from: l.from }))).toEqual(c.links);
    for (const link of c.links) expect(wikiLinkAt(c.text, link.from + 2)?.target).toBe(link.target);
  });

  it.each([
    ['./chapters\\one.md', 'chapters/one'],
    ['a//b', 'a/b'],
    ['../x', null],
    ['/abs', null],
    ['  ', null],
  ])('normalizes %j', (input, expected) => {
    expect(normalizeWikiTarget(input)).toBe(expected);
  });

  it('resolves exactly first, then by a unique base name', () => {
    expect(resolveWikiTarget('Notes', ['chapters/notes.md', 'x.md'])).toBe('chapters/notes.md');
    expect(resolveWikiTarget('Notes', ['a/notes.md', 'b/notes.md'])).toBeNull();
    expect(resolveWikiTarget('a/notes', ['a/notes.md', 'b/notes.md'])).toBe('a/notes.md');
    expect(resolveWikiTarget('../notes', ['notes.md'])).toBeNull();
  });
});

describe('wiki link completion', () => {
  const names = ['People/Elizabeth Bennet.md', 'Places\\Longbourn.md', 'People/Elizabeth Bennet.md'];

  // "|" marks the caret before and after accepting the first offered name.
  it.each([
    ['auto-closed brackets are taken over', '[[Eliz|]] the next morning.', '[[People/Elizabeth Bennet]]| the next morning.'],
    ['an open link is closed', '[[Eliz| the next morning.', '[[People/Elizabeth Bennet]]| the next morning.'],
    ['a lone bracket after the caret stays', 'x [[Eliz|] y', 'x [[People/Elizabeth Bennet]]|] y'],
    ['the empty link', 'See [[|]]', 'See [[People/Elizabeth Bennet]]|'],
  ])('%s', async (_, before, after) => {
    const caret = before.indexOf('|');
    const doc = before.replace('|', '');
    const state = EditorState.create({ doc, selection: { anchor: caret } });
    const view = new EditorView({ state, parent: document.body });
    try {
      const result = await wikiLinkCompletion(() => names)(new CompletionContext(state, caret, true));
      expect(result?.options.map((o) => o.label)).toEqual(['People/Elizabeth Bennet', 'Places/Longbourn']);
      const first = result!.options[0];
      (first.apply as (v: EditorView, c: Completion, from: number, to: number) => void)(view, first, result!.from, caret);
      const text = view.state.doc.toString();
      const head = view.state.selection.main.head;
      expect(text.slice(0, head) + '|' + text.slice(head)).toBe(after);
    } finally {
      view.destroy();
    }
  });

  it('offers nothing after a label bar or outside a link', () => {
    for (const doc of ['[[Eliz|abeth', 'plain text', '[[done]] after']) {
      const state = EditorState.create({ doc });
      expect(wikiLinkCompletion(() => names)(new CompletionContext(state, doc.length, true))).toBeNull();
    }
  });
});
