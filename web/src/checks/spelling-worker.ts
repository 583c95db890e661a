/*
 * The spelling worker: builds one part of the checker and answers lookups,
 * so that neither blocks the page's main thread.
 */
import { answerSpellingRequest, type SpellingPart, type SpellingRequest } from './spelling-part';

interface WorkerScope {
  addEventListener(type: 'message', listener: (event: MessageEvent<SpellingRequest>) => void): void;
  postMessage(message: unknown): void;
}

const scope = self as unknown as WorkerScope;
const part: SpellingPart = { checker: null };

scope.addEventListener('message', (event) => {
  scope.postMessage(answerSpellingRequest(part, event.data));
});
