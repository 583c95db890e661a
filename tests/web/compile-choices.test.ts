import { describe, expect, it } from 'vitest';
import {
  CHOICES_INVALID, DETAILS_INVALID, choicesText, defaultChoices, defaultHeaderSurname, emptyDetails,
  parseCompileChoices, parseManuscriptDetails,
} from '../../web/src/compile/choices';

const DOCS = ['a.md', 'b.md', 'c.md'];
const emoji200 = '😀'.repeat(200);

describe('manuscript details', () => {
  it.each<[string, unknown, ReturnType<typeof emptyDetails> | null]>([
    ['missing', undefined, emptyDetails()],
    ['null', null, null],
    ['false', false, null],
    ['a text', 'Ann', null],
    ['an array, which is an object with none of the fields', [], emptyDetails()],
    ['some fields, others dropped', { author: 'Ann Lee', extra: 5 }, { ...emptyDetails(), author: 'Ann Lee' }],
    ['a line break in the contact', { contact: '1 Road\nTown' }, { ...emptyDetails(), contact: '1 Road\nTown' }],
    ['a line break in the author', { author: 'Ann\nLee' }, null],
    ['a carriage return in the surname', { headerSurname: 'Lee\r' }, null],
    ['200 emoji as author', { author: emoji200 }, { ...emptyDetails(), author: emoji200 }],
    ['201 letters as byline', { byline: 'x'.repeat(201) }, null],
    ['1000 letters of contact', { contact: 'x'.repeat(1000) }, { ...emptyDetails(), contact: 'x'.repeat(1000) }],
    ['1001 letters of contact', { contact: 'x'.repeat(1001) }, null],
    ['a number as author', { author: 5 }, null],
  ])('%s', (_, value, expected) => {
    if (expected === null) expect(() => parseManuscriptDetails(value)).toThrow(DETAILS_INVALID);
    else expect(parseManuscriptDetails(value)).toEqual(expected);
  });
});

const stored = (over: Record<string, unknown> = {}) =>
  JSON.stringify({ version: 1, title: 'Book', format: 'md', chapters: [{ name: 'b.md', selected: true }], ...over });

describe('saved compile choices', () => {
  it.each<[string, string]>([
    ['not JSON', '{'],
    ['an array', '[]'],
    ['version 2', stored({ version: 2 })],
    ['version "1"', stored({ version: '1' })],
    ['a blank title', stored({ title: ' \u3000\u0085 ' })],
    ['a title of 201 letters inside blanks', stored({ title: ` ${'t'.repeat(201)} ` })],
    ['format pdf', stored({ format: 'pdf' })],
    ['format MD', stored({ format: 'MD' })],
    ['chapters not a list', stored({ chapters: {} })],
    ['2001 chapters', stored({ chapters: Array.from({ length: 2001 }, (_, i) => ({ name: `x${i}.md`, selected: false })) })],
    ['a chapter without selected', stored({ chapters: [{ name: 'a.md' }] })],
    ['a chapter name that is no text', stored({ chapters: [{ name: 3, selected: false }] })],
    ['a selected chapter that is gone', stored({ chapters: [{ name: 'gone.md', selected: true }] })],
    ['a selected chapter differing in case', stored({ chapters: [{ name: 'A.md', selected: true }] })],
    ['two names equal but for case', stored({ chapters: [{ name: 'a.md', selected: true }, { name: 'A.MD', selected: false }] })],
    ['an author with a line break', stored({ manuscript: { author: 'A\nB' } })],
    ['details that are null', stored({ manuscript: null })],
  ])('%s is refused', (_, text) => {
    expect(() => parseCompileChoices(text, DOCS)).toThrow(CHOICES_INVALID);
  });

  it('keeps the file’s keys and order, appends new documents unselected and keeps unselected missing ones', () => {
    const text = JSON.stringify({
      chapters: [{ name: 'gone.md', selected: false }, { name: 'c.md', selected: true }],
      format: 'docx', title: '  Spaced  ', version: 1, extra: { kept: true },
    });
    const choices = parseCompileChoices(text, DOCS);
    expect(choices.title).toBe('  Spaced  ');
    expect(choices.chapters).toEqual([
      { name: 'gone.md', selected: false }, { name: 'c.md', selected: true },
      { name: 'a.md', selected: false }, { name: 'b.md', selected: false },
    ]);
    expect(Object.keys(JSON.parse(choicesText(choices)))).toEqual(['chapters', 'format', 'title', 'version', 'extra', 'manuscript']);
    expect(choices.extra).toEqual({ kept: true });
  });

  it('a title of 200 letters inside blanks is accepted', () => {
    expect(parseCompileChoices(stored({ title: ` ${'t'.repeat(200)} ` }), DOCS).title).toHaveLength(202);
  });
});

describe('default choices', () => {
  it('puts the manifest’s documents first and selected, then the rest unselected in folder order', () => {
    const docs = ['a.md', 'b.md', 'c.md', 'd.md', 'e.md'];
    const choices = defaultChoices({ version: 1, title: 'The Road', documents: ['d.md', 'missing.md'] }, docs);
    expect(choices.title).toBe('The Road');
    expect(choices.chapters).toEqual([
      { name: 'd.md', selected: true }, { name: 'missing.md', selected: true },
      { name: 'a.md', selected: false }, { name: 'b.md', selected: false },
      { name: 'c.md', selected: false }, { name: 'e.md', selected: false },
    ]);
    expect(Object.keys(JSON.parse(choicesText(choices)))).toEqual(['version', 'title', 'format', 'manuscript', 'chapters']);
  });

  it('without a manifest selects every document and is called Manuscript', () => {
    const choices = defaultChoices(null, DOCS);
    expect(choices).toMatchObject({ version: 1, title: 'Manuscript', format: 'md', manuscript: emptyDetails() });
    expect(choices.chapters.every((c) => c.selected)).toBe(true);
  });
});

describe('the header surname placeholder', () => {
  it.each<[string, string, string]>([
    ['  Mary   Ann  Shelley ', 'Someone Else', 'Shelley'],
    ['', ' Ann Lee ', 'Lee'],
    ['   ', '', ''],
    ['', '', ''],
  ])('byline %j, author %j gives %j', (byline, author, expected) => {
    expect(defaultHeaderSurname({ ...emptyDetails(), byline, author })).toBe(expected);
  });
});
