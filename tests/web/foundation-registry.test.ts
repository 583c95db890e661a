import { describe, expect, it } from 'vitest';
import './editor-dom-stubs';
import { declaredSlots, isWired, provide, provideAll, reset, slot, slotGroup, unwiredSlots, use } from '../../web/src/foundation/registry';
import { pageActions } from '../../web/src/services/page-actions';
import { wirePage } from '../../web/src/wiring';
import { editorSeams } from '../../web/src/editor/seams';
import { rescheduleGrammarChecks } from '../../web/src/services/grammar';
import { menuGuardSlot, runMenuAction } from '../../web/src/shell/menu-actions';

describe('the page wiring', () => {
  it('wires every slot the page declares', () => {
    wirePage();
    expect(declaredSlots().length).toBeGreaterThan(100);
    expect(unwiredSlots()).toEqual([]);
  });
});

describe('a slot', () => {
  interface Pair {
    first(): string;
    second(n: number): number;
  }

  it.each([
    ['test.lone', () => use(slot<() => void>('test.lone'))],
    ['page.openPalette', () => { reset(); return pageActions.openPalette; }],
    ['editor.ghostTextField', () => { reset(); return editorSeams.ghostTextField; }],
    // The reschedule itself may fail quietly; a missing one may not.
    ['grammarServices.rescheduleGrammarChecks', () => { reset(); rescheduleGrammarChecks(); }],
    ['menu.guard', () => { reset(); runMenuAction('palette'); }],
    // A menu item's action may fail quietly; a missing one may not.
    ['page.openRenameDialog', () => { reset(); provide(menuGuardSlot, () => true); runMenuAction('rename_file'); }],
  ])('%s throws with its name when unwired', (name, call) => {
    expect(call).toThrow(`slot "${name}" is not wired`);
  });

  it('hands back what was provided, and keeps a second different wiring out', () => {
    const group = slotGroup<Pair>('test.pair', { first: true, second: true });
    const first = () => 'one';
    provideAll(group, { first });
    expect(use(group.first)()).toBe('one');
    expect(isWired(group.second)).toBe(false);
    expect(unwiredSlots()).toContain('test.pair.second');
    provide(group.first, first);
    expect(() => provide(group.first, () => 'two')).toThrow('slot "test.pair.first" is wired twice');
    expect(use(group.first)()).toBe('one');
    reset(group.first);
    expect(isWired(group.first)).toBe(false);
  });

  it('refuses a name declared twice and a wiring with nothing', () => {
    slot<number>('test.twice');
    expect(() => slot<number>('test.twice')).toThrow('slot "test.twice" is declared twice');
    expect(() => provide(slot<(() => void) | undefined>('test.empty'), undefined)).toThrow('slot "test.empty" provided with nothing');
  });
});
