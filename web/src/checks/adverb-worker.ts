/*
 * The adverb worker: runs the part-of-speech library over the texts the
 * adverb marks send, so that it does not block the page's main thread. The
 * library loads after its model is fetched; requests that come meanwhile
 * wait for it, in order.
 */
import { loadAdverbFinder } from './adverb-library';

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
const finder = loadAdverbFinder();

scope.addEventListener('message', (event) => {
  const { id, texts } = event.data;
  void finder.then(({ findAdverbs }) => texts.map(findAdverbs)).catch(() => null)
    .then((ranges) => scope.postMessage({ id, ranges }));
});
