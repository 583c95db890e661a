import { describe, expect, it } from 'vitest';
import { normalizeWikiTarget, resolveWikiTarget, wikiLinkAt, wikiLinksIn } from '../../web/src/aids/wiki-links';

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
