// The spelling list gives nspell's verdict on every word: the en_US
// dictionary's own forms in each case, near misses, compounds, apostrophes
// and names an object already has; and a small pair with the flags en_US
// does not use (forbidden, keep-case, only-in-compound words).
import { describe, expect, it, vi } from 'vitest';
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import nspell from 'nspell';
import { writeSpellingList } from '../../web/tools/spelling-list';
import { readSpellingList } from '../../web/src/checks/spelling-list';

vi.setConfig({ testTimeout: 120_000 });

const dictionary = resolve(import.meta.dirname, '../../node_modules/dictionary-en');
const AFF = readFileSync(resolve(dictionary, 'index.aff'), 'utf8');
const DIC = readFileSync(resolve(dictionary, 'index.dic'), 'utf8');

const TRICKY = [
  '', ' ', 'a', 'A', 'I', 'i', 'teh', 'the', 'The', 'THE', 'tHe', "isn't", 'isn’t', "ISN'T", "isn't've",
  '1st', '2nd', '3rd', '4th', '11th', '12th', '13th', '21st', '22nd', '101st', '3th', '1nd', 'th', 'st', 'nd', '0th',
  'Paris', 'paris', 'PARIS', 'NASA', 'nasa', 'Nasa', 'iPhone', 'IPHONE', 'McDonald', 'MCDONALD', "O'Neil", 'o’neil',
  'constructor', '__proto__', 'toString', 'hasOwnProperty', 'valueOf', 'prototype', 'length',
  'café', 'CAFÉ', 'naïve', 'straße', 'STRASSE', 'colour', 'color', 'cats', 'Cats\'', 'dogs', 'zzz', 'aaa', '  cat  ',
];

// Each form as written and in other cases, and one letter changed or added.
function variants(word: string): string[] {
  const upper = word.toUpperCase();
  const capital = word.charAt(0).toUpperCase() + word.slice(1);
  return [word, upper, capital, word.toLowerCase(), `${word}s`, `${word}x`, word.slice(1), word.replace(/[aeiou]/, 'y')];
}

describe('the spelling list', () => {
  it('answers as nspell over the en_US dictionary', () => {
    const reference = nspell(AFF, DIC);
    const list = readSpellingList(writeSpellingList(AFF, DIC));
    const forms = Object.keys((reference as unknown as { data: Record<string, unknown> }).data);
    expect(forms.length).toBeGreaterThan(100_000);
    const differ: string[] = [];
    for (const word of [...TRICKY, ...forms.filter((_, i) => i % 3 === 0).flatMap(variants)]) {
      if (list.correct(word) !== reference.correct(word)) differ.push(word);
    }
    expect(differ).toEqual([]);
    // Not all of one answer: the cases above hold both.
    expect(TRICKY.map((w) => list.correct(w))).toContain(true);
    expect(TRICKY.map((w) => list.correct(w))).toContain(false);
  });

  it('answers as nspell where flags forbid a word, keep its case or allow it only in compounds', () => {
    const aff = 'SET UTF-8\nFORBIDDENWORD F\nKEEPCASE K\nONLYINCOMPOUND c\nCOMPOUNDMIN 1\nCOMPOUNDRULE 1\nCOMPOUNDRULE n*1t\n'
      + 'SFX S Y 1\nSFX S 0 s .\n';
    const dic = '10\ncat/S\ncats/F\nNASA/K\nOpenOffice/K\nkept/K\n1/n1\n2/n1\nth/tc\n1th/F\nbook/S\n';
    const reference = nspell(aff, dic);
    const list = readSpellingList(writeSpellingList(aff, dic));
    const words = ['cat', 'cats', 'Cats', 'CATS', 'NASA', 'nasa', 'Nasa', 'OpenOffice', 'openoffice', 'OPENOFFICE',
      'th', '1th', '2th', '12th', '21th', '1', '2', 'book', 'books', 'Books', 'BOOKS', 'bookss', 'kept', 'Kept', 'KEPT'];
    const verdicts = words.map((w) => [w, list.correct(w)]);
    expect(verdicts).toEqual(words.map((w) => [w, reference.correct(w)]));
    expect(verdicts.filter(([, ok]) => ok)).not.toEqual([]);
  });

  it('finds the first and last forms of the list and nothing sorted before or after them', () => {
    const text = writeSpellingList(AFF, DIC);
    const forms = text.slice(text.indexOf('\n') + 1, -1).split('\n');
    const list = readSpellingList(text);
    const reference = nspell(AFF, DIC);
    const edges = [forms[0], forms[1], forms.at(-2) as string, forms.at(-1) as string];
    const outside = ['\u0001', '!', `${forms.at(-1)}z`, '\uffff', '~'];
    expect([...edges, ...outside].map((w) => list.correct(w))).toEqual([...edges, ...outside].map((w) => reference.correct(w)));
    expect(edges.map((w) => list.correct(w))).toEqual([true, true, true, true]);
  });

  it('is written in ASCII, so that the page holds it in a byte a character, and still converts curly apostrophes', () => {
    const text = writeSpellingList(AFF, DIC);
    expect(text.split('').filter((c) => c.charCodeAt(0) > 0x7f)).toEqual([]);
    const list = readSpellingList(text);
    expect(['isn’t', 'o’neil', 'isn’tt'].map((w) => list.correct(w))).toEqual([true, false, false]);
  });

  it('refuses a text that is not a spelling list', () => {
    for (const text of ['', 'cat\ndog\n', '{"version":2}\ncat\n']) expect(() => readSpellingList(text)).toThrow();
  });
});
