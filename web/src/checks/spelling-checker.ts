/*
 * The page's spelling checker, as the spelling marks use it: a table of two
 * operations with two implementations.
 *
 * - In the page: nspell on the main thread, every verdict known at once. Used
 *   where there are no workers (tests in jsdom) or they cannot start.
 * - In workers: the word list is split into parts (spelling-shards.ts) built
 *   at the same time in module workers; the page keeps the verdicts it has
 *   been given and asks the parts about words it has not seen. A word is
 *   accepted when any part accepts it.
 *
 * Exported API
 *   SpellingChecker                 known(word), lookUp(words)
 *   inPageChecker(correct)          a checker over a synchronous nspell-like object
 *   PartPort, startWorkerPart()     one part in a module worker
 *   WorkersUnavailable              thrown when the workers could not start
 *   workerChecker(aff, dic, ports, onBroken)   builds the parts; resolves once all are built
 *   SPELLING_PARTS                  how many parts are built at once
 */
import type { SpellingReply, SpellingRequest } from './spelling-part';

export interface SpellingChecker {
  /** True when the checker accepts the (normalised) word, undefined when the page does not know yet. */
  known(word: string): boolean | undefined;
  /** Learns the verdicts of words not known yet; rejects when the checker stopped working. */
  lookUp(words: string[]): Promise<void>;
}

export function inPageChecker(checker: { correct(word: string): boolean }): SpellingChecker {
  return { known: (word) => checker.correct(word), lookUp: () => Promise.resolve() };
}

/** One part of the checker somewhere else; `null` reaches the listener when the part failed outside a request. */
export interface PartPort {
  send(request: SpellingRequest): void;
  listen(listener: (reply: SpellingReply | null) => void): void;
  stop(): void;
}

export function startWorkerPart(): PartPort {
  const worker = new Worker(new URL('./spelling-worker.ts', import.meta.url), { type: 'module', name: 'spelling' });
  return {
    send: (request) => worker.postMessage(request),
    listen(listener) {
      worker.addEventListener('message', (event: MessageEvent<SpellingReply>) => listener(event.data));
      worker.addEventListener('error', (event) => {
        event.preventDefault();
        listener(null);
      });
      worker.addEventListener('messageerror', () => listener(null));
    },
    stop: () => worker.terminate(),
  };
}

export class WorkersUnavailable extends Error {}

/**
 * Parts built at once. Each part is a worker that holds its own engine and
 * compiled code for as long as the page lives, about 5 MiB of the web
 * process; two parts build the list in about 110 ms where four take 60, so
 * more parts would buy 50 ms once at start for 10 MiB held all session.
 */
export const SPELLING_PARTS = 2;

// Verdicts never change for a built checker; the bound only caps memory.
const MAX_VERDICTS = 50_000;

interface PendingLookUp {
  words: string[];
  accepted: boolean[];
  remaining: number;
  resolve(): void;
  reject(error: Error): void;
}

/**
 * Builds the parts with the dictionary texts. Rejects with WorkersUnavailable
 * when a part fails to start, with another error when a part cannot build.
 * `onBroken` gets the checker once if a part fails after the build.
 */
export function workerChecker(
  aff: string,
  dic: string,
  ports: PartPort[],
  onBroken: (stopped: SpellingChecker) => void,
): Promise<SpellingChecker> {
  const verdicts = new Map<string, boolean>();
  const pending = new Map<number, PendingLookUp>();
  let nextId = 1;
  let built = 0;
  let state: 'building' | 'ready' | 'broken' = 'building';

  const remember = (word: string, accepted: boolean) => {
    if (verdicts.size >= MAX_VERDICTS) verdicts.delete(verdicts.keys().next().value as string);
    verdicts.set(word, accepted);
  };

  return new Promise<SpellingChecker>((resolveBuild, rejectBuild) => {
    const stopAll = () => {
      for (const port of ports) port.stop();
    };
    const fail = (error: Error) => {
      if (state === 'broken') return;
      const wasReady = state === 'ready';
      state = 'broken';
      stopAll();
      for (const request of pending.values()) request.reject(error);
      pending.clear();
      if (wasReady) onBroken(checker);
      else rejectBuild(error);
    };

    const checker: SpellingChecker = {
      known: (word) => verdicts.get(word),
      lookUp(words) {
        if (state !== 'ready') return Promise.reject(new Error('The spelling checker stopped.'));
        const unknown = [...new Set(words)].filter((word) => !verdicts.has(word));
        if (unknown.length === 0) return Promise.resolve();
        const id = nextId++;
        return new Promise<void>((resolve, reject) => {
          pending.set(id, { words: unknown, accepted: unknown.map(() => false), remaining: ports.length, resolve, reject });
          for (const port of ports) port.send({ type: 'check', id, words: unknown });
        });
      },
    };

    const onReply = (reply: SpellingReply | null) => {
      if (state === 'broken') return;
      if (reply === null) {
        fail(state === 'building' ? new WorkersUnavailable('The spelling workers could not start.') : new Error('A spelling worker stopped.'));
        return;
      }
      if (reply.type === 'failed') {
        fail(new Error('The spelling dictionary could not be built.'));
      } else if (reply.type === 'built') {
        built += 1;
        if (built === ports.length && state === 'building') {
          state = 'ready';
          resolveBuild(checker);
        }
      } else {
        const request = pending.get(reply.id);
        if (!request) return;
        reply.accepted.forEach((yes, i) => {
          if (yes) request.accepted[i] = true;
        });
        request.remaining -= 1;
        if (request.remaining > 0) return;
        pending.delete(reply.id);
        request.words.forEach((word, i) => remember(word, request.accepted[i]));
        request.resolve();
      }
    };

    if (ports.length === 0) {
      rejectBuild(new WorkersUnavailable('No spelling workers.'));
      return;
    }
    ports.forEach((port, index) => {
      port.listen(onReply);
      port.send({ type: 'build', aff, dic, index, count: ports.length });
    });
  });
}
