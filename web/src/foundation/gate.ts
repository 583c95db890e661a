/*
 * Mutation gate: the page's half of the update lock. While the updater holds the gate,
 * no page change reaches the native side and the editors accept no edits.
 *
 * Exported API
 *   runMutation(operation, token?)   runs operation() and gives its result; rejects with
 *                                    MutationBlockedError (not running it) while the gate is
 *                                    closed, unless token is the current token itself.
 *                                    Every call of save_file_with_revision, rename_file,
 *                                    delete_file, restore_deleted_file, restore_version_as_copy,
 *                                    create_history_checkpoint, append_quick_capture, save_asset,
 *                                    write_workspace_data, delete_workspace_data,
 *                                    export_compilation, apply_replace, undo_replace and
 *                                    export_settings goes through it.
 *   isMutationBlocked(error)         error is a MutationBlockedError (retry later)
 *   acquireMutationGate()            closes the gate; gives a fresh UpdaterToken
 *   releaseMutationGate()            opens it
 *   isMutationGateClosed()
 *   waitForMutations(ms)             resolves when nothing is in flight; rejects with
 *                                    DrainTimeoutError when ms run out first
 *   mutationFilter                   editor extension (first in every editor's list): drops
 *                                    document changes while the gate is closed
 *   MutationBlockedError, DrainTimeoutError, UpdaterToken
 */
import { EditorState, type Extension } from '@codemirror/state';

export interface UpdaterToken {
  readonly privileged: symbol;
}

export class MutationBlockedError extends Error {
  constructor() {
    super('mossquill is installing an update; changes are paused');
    this.name = 'MutationBlockedError';
  }
}

export class DrainTimeoutError extends Error {
  constructor() {
    super('Changes still in progress did not finish in time');
    this.name = 'DrainTimeoutError';
  }
}

let currentToken: UpdaterToken | null = null;
let inFlight = 0;
let waiters: Array<() => void> = [];

export function isMutationGateClosed(): boolean {
  return currentToken !== null;
}

export function isMutationBlocked(error: unknown): error is MutationBlockedError {
  return error instanceof MutationBlockedError;
}

export async function runMutation<T>(operation: () => Promise<T> | T, token?: UpdaterToken): Promise<T> {
  if (currentToken !== null && token !== currentToken) throw new MutationBlockedError();
  inFlight += 1;
  try {
    return await operation();
  } finally {
    inFlight -= 1;
    if (inFlight === 0) {
      const ready = waiters;
      waiters = [];
      for (const release of ready) release();
    }
  }
}

export function acquireMutationGate(): UpdaterToken {
  currentToken = { privileged: Symbol('updater') };
  return currentToken;
}

export function releaseMutationGate(): void {
  currentToken = null;
}

export function waitForMutations(ms: number): Promise<void> {
  if (inFlight === 0) return Promise.resolve();
  return new Promise<void>((resolve, reject) => {
    const waiter = () => {
      clearTimeout(timer);
      resolve();
    };
    const timer = setTimeout(() => {
      waiters = waiters.filter((w) => w !== waiter);
      reject(new DrainTimeoutError());
    }, ms);
    waiters.push(waiter);
  });
}

export function pendingWaitersForTests(): number {
  return waiters.length;
}

export const mutationFilter: Extension = EditorState.transactionFilter.of((tr) =>
  currentToken !== null && tr.docChanged ? [] : tr,
);
