import { afterEach, describe, expect, it, vi } from 'vitest';
import { EditorState } from '@codemirror/state';
import {
  DrainTimeoutError,
  MutationBlockedError,
  acquireMutationGate,
  isMutationBlocked,
  mutationFilter,
  pendingWaitersForTests,
  releaseMutationGate,
  runMutation,
  waitForMutations,
} from '../../web/src/foundation/gate';

afterEach(() => {
  releaseMutationGate();
  vi.useRealTimers();
});

describe('runMutation', () => {
  it('runs the operation while the gate is open and passes its result and errors', async () => {
    await expect(runMutation(async () => 7)).resolves.toBe(7);
    await expect(runMutation(async () => Promise.reject(new Error('disk full')))).rejects.toThrow('disk full');
  });

  it('refuses without running while closed, unless given the current token', async () => {
    const stale = acquireMutationGate();
    const token = acquireMutationGate();
    const op = vi.fn(async () => 'ran');
    const blocked = runMutation(op);
    await expect(blocked).rejects.toBeInstanceOf(MutationBlockedError);
    await expect(runMutation(op, stale)).rejects.toThrow('mossquill is installing an update; changes are paused');
    expect(op).not.toHaveBeenCalled();
    await expect(runMutation(op, token)).resolves.toBe('ran');
    expect(op).toHaveBeenCalledTimes(1);
    expect(isMutationBlocked(await blocked.catch((e) => e))).toBe(true);
    expect(isMutationBlocked(new Error('x'))).toBe(false);
  });

  it('opens again after release', async () => {
    acquireMutationGate();
    releaseMutationGate();
    await expect(runMutation(async () => 1)).resolves.toBe(1);
  });
});

describe('waitForMutations', () => {
  it('resolves at once with nothing in flight', async () => {
    await expect(waitForMutations(10_000)).resolves.toBeUndefined();
  });

  it('resolves when the calls in flight settle, however they settle', async () => {
    let finishA!: () => void;
    let failB!: (e: Error) => void;
    const a = runMutation(() => new Promise<void>((r) => (finishA = r)));
    const b = runMutation(() => new Promise<void>((_r, j) => (failB = j))).catch(() => undefined);
    let drained = false;
    const wait = waitForMutations(10_000).then(() => (drained = true));
    finishA();
    await a;
    expect(drained).toBe(false);
    failB(new Error('x'));
    await b;
    await wait;
    expect(drained).toBe(true);
  });

  it('times out after 10 s, leaves no waiter and the call running', async () => {
    vi.useFakeTimers();
    const op = runMutation(() => new Promise<void>(() => {}));
    const wait = waitForMutations(10_000);
    const outcome = wait.catch((e) => e);
    await vi.advanceTimersByTimeAsync(9_999);
    expect(pendingWaitersForTests()).toBe(1);
    await vi.advanceTimersByTimeAsync(1);
    const error = await outcome;
    expect(error).toBeInstanceOf(DrainTimeoutError);
    expect(error.message).toBe('Changes still in progress did not finish in time');
    expect(pendingWaitersForTests()).toBe(0);
    void op;
  });
});

describe('mutationFilter', () => {
  it('drops document changes but not selection moves while the gate is closed', () => {
    let state = EditorState.create({ doc: 'hello', extensions: [mutationFilter] });
    acquireMutationGate();
    state = state.update({ changes: { from: 0, insert: 'x' } }).state;
    expect(state.doc.toString()).toBe('hello');
    state = state.update({ selection: { anchor: 3 } }).state;
    expect(state.selection.main.head).toBe(3);
    releaseMutationGate();
    state = state.update({ changes: { from: 0, insert: 'x' } }).state;
    expect(state.doc.toString()).toBe('xhello');
  });
});
