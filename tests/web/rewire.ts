// Tests hand a slot or a whole group a different implementation than the last test did;
// the registry itself refuses a second wiring, which is what the page needs.
import { provide, provideAll, reset, type Slot, type SlotsOf } from '../../web/src/foundation/registry';

export function rewire<T>(target: Slot<T>, impl: T): void {
  reset(target);
  provide(target, impl);
}

/** Forgets every member of the group, then provides the ones given. */
export function rewireAll<T extends object>(group: SlotsOf<T>, impls: Partial<T>): void {
  for (const member of Object.values(group) as Slot<unknown>[]) reset(member);
  provideAll(group, impls);
}
