/*
 * The restore record: which folder generation the shell was last built for and the
 * promise of that build's session restore and document listing.
 *
 * Exported API
 *   recordRestore(generation, promise)   replaces the record (the promise is made to never reject)
 *   waitForRestore(generation)           true when that generation's restore finished and
 *                                        the generation is still current; false at once
 *                                        when the record is missing or of another generation
 */
import { appState } from '../state/app-state';

let record: { generation: number; promise: Promise<void> } | null = null;

export function recordRestore(generation: number, promise: Promise<unknown>): void {
  record = { generation, promise: promise.then(() => undefined, () => undefined) };
}

export async function waitForRestore(generation: number): Promise<boolean> {
  const current = record;
  if (!current || current.generation !== generation) return false;
  await current.promise;
  return appState.workspaceGeneration === generation;
}
