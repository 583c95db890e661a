/*
 * Named slots through which one page area reaches another's functions without importing
 * it. The area that calls declares the slot; web/src/wiring.ts provides it once; `use`
 * throws an Error naming the slot when nothing was provided, so a missing wiring shows
 * at the first call instead of a key or menu item quietly doing nothing.
 *
 *   export const openPaletteSlot = slot<() => void>('openPalette');
 *   provide(openPaletteSlot, openPalette);   // wiring.ts
 *   use(openPaletteSlot)();                  // the caller
 *
 * A caller for which "not wired yet" is a normal state (a part that boots later) says so
 * with `isWired` before it uses the slot.
 *
 * Exported API
 *   slot(name), slotGroup(prefix, keys)     declare
 *   provide(slot, impl), provideAll(group, impls)
 *   use(slot), isWired(slot)             use throws UnwiredSlotError
 *   declaredSlots(), unwiredSlots(), reset(slot?)   for tests and the wiring check
 */

export interface Slot<T> {
  readonly name: string;
  /** Carries the type only; never set. */
  readonly type?: T;
}

/** What `use` throws for a slot nothing was provided for; catch-alls let it through. */
export class UnwiredSlotError extends Error {
  constructor(readonly slotName: string) {
    super(`slot "${slotName}" is not wired`);
    this.name = 'UnwiredSlotError';
  }
}

const declared = new Map<string, Slot<unknown>>();
const wired = new Map<Slot<unknown>, unknown>();

export function slot<T>(name: string): Slot<T> {
  if (declared.has(name)) throw new Error(`slot "${name}" is declared twice`);
  const made: Slot<T> = { name };
  declared.set(name, made);
  return made;
}

export function provide<T>(target: Slot<T>, impl: T): void {
  if (impl === undefined || impl === null) throw new Error(`slot "${target.name}" provided with nothing`);
  if (wired.has(target) && wired.get(target) !== impl) throw new Error(`slot "${target.name}" is wired twice`);
  wired.set(target, impl);
}

export function use<T>(target: Slot<T>): T {
  if (!wired.has(target)) throw new UnwiredSlotError(target.name);
  return wired.get(target) as T;
}

export function isWired(target: Slot<unknown>): boolean {
  return wired.has(target);
}

export function declaredSlots(): Slot<unknown>[] {
  return [...declared.values()];
}

export function unwiredSlots(): string[] {
  return declaredSlots()
    .filter((s) => !wired.has(s))
    .map((s) => s.name);
}

/** Forgets what was provided, for one slot or all; tests only. */
export function reset(target?: Slot<unknown>): void {
  if (target) wired.delete(target);
  else wired.clear();
}

export type SlotsOf<T> = { readonly [K in keyof T]-?: Slot<T[K]> };

/**
 * Slots for every member of an interface, named "prefix.member". `keys` lists every member
 * (the compiler checks it is complete), so the wiring check sees the whole group.
 */
export function slotGroup<T extends object>(prefix: string, keys: { [K in keyof T]-?: true }): SlotsOf<T> {
  const group: Record<string, Slot<unknown>> = {};
  for (const key of Object.keys(keys)) group[key] = slot(`${prefix}.${key}`);
  return group as unknown as SlotsOf<T>;
}

/** Provides several members of a group at once. */
export function provideAll<T extends object>(group: SlotsOf<T>, impls: Partial<T>): void {
  for (const key of Object.keys(impls) as (keyof T)[]) {
    const impl = impls[key];
    if (impl !== undefined) provide(group[key], impl as T[keyof T]);
  }
}

/**
 * A read-through view of a group: reading a member uses its slot, so an unwired member
 * throws with its name where it is called.
 */
export function groupView<T extends object>(group: SlotsOf<T>): Readonly<T> {
  const view = {} as T;
  for (const key of Object.keys(group) as (keyof T)[])
    Object.defineProperty(view, key, { enumerable: true, get: () => use(group[key]) });
  return view;
}
