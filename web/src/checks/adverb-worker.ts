/*
 * The adverb worker: runs the part-of-speech library over the texts the
 * adverb marks send, so that it does not block the page's main thread.
 */
import { findAdverbs } from './adverb-finder';

export interface AdverbRequest {
  id: number;
  texts: string[];
}

export interface AdverbReply {
  id: number;
  /** One list of [start, end) ranges per text; null when the library failed on the texts. */
  ranges: [number, number][][] | null;
}

interface WorkerScope {
  addEventListener(type: 'message', listener: (event: MessageEvent<AdverbRequest>) => void): void;
  postMessage(message: AdverbReply): void;
}

const scope = self as unknown as WorkerScope;

scope.addEventListener('message', (event) => {
  const { id, texts } = event.data;
  let ranges: [number, number][][] | null;
  try {
    ranges = texts.map(findAdverbs);
  } catch {
    ranges = null;
  }
  scope.postMessage({ id, ranges });
});
