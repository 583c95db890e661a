import { describe, expect, it, vi } from 'vitest';
import { el } from '../../web/src/foundation/element';

describe('an element built in one call', () => {
  it('places text and string children as text, never as markup', () => {
    const name = '<img src=x onerror=alert(1)>.md';
    const made = el('p', { text: name });
    const mixed = el('span', {}, 'Line 3: ', el('mark', { text: name }), ' after');
    expect(made.textContent).toBe(name);
    expect(made.children).toHaveLength(0);
    expect(mixed.querySelector('img')).toBeNull();
    expect([...mixed.childNodes].map((n) => n.nodeName)).toEqual(['#text', 'MARK', '#text']);
    expect(mixed.textContent).toBe(`Line 3: ${name} after`);
  });

  it.each([
    ['a string', 'dialog', 'dialog'],
    ['a number', 0, '0'],
    ['true, set empty', true, ''],
    ['false, left off', false, null],
    ['null, left off', null, null],
    ['undefined, left off', undefined, null],
  ])('takes an attribute of %s', (_, value, expected) => {
    expect(el('div', { attrs: { role: value } }).getAttribute('role')).toBe(expected);
  });

  it('sets the class, listens, and skips empty children in order', () => {
    const click = vi.fn();
    const made = el('button', { class: 'primary-action', attrs: { type: 'button' }, on: { click } },
      null, el('span', { text: 'a' }), false, undefined, 'b');
    made.click();
    expect(made.className).toBe('primary-action');
    expect(made.type).toBe('button');
    expect(click).toHaveBeenCalledTimes(1);
    expect(made.textContent).toBe('ab');
    expect(el('div', { class: '' }).hasAttribute('class')).toBe(false);
  });
});
