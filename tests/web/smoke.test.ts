import { describe, expect, it } from 'vitest';

describe('page environment', () => {
  it('has a DOM', () => {
    document.body.innerHTML = '<p id="x">hi</p>';
    expect(document.getElementById('x')?.textContent).toBe('hi');
  });
});
