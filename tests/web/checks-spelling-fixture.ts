// Parts of the spelling checker that answer in this thread, as the workers
// would, after a microtask; and a small dictionary for them.
import type { PartPort } from '../../web/src/checks/spelling-checker';
import { answerSpellingRequest, type SpellingPart, type SpellingReply, type SpellingRequest } from '../../web/src/checks/spelling-part';

export interface Threadless extends PartPort {
  sent: SpellingRequest[];
  stopped: boolean;
  /** Held lookups are answered only when released. */
  hold: boolean;
  release(): void;
  fail(): void;
}

type Answer = (part: SpellingPart, request: SpellingRequest) => SpellingReply | null;

export function threadless(answer: Answer = answerSpellingRequest): Threadless {
  const part: SpellingPart = { checker: null };
  let listener: (reply: SpellingReply | null) => void = () => undefined;
  let held: SpellingRequest[] = [];
  const reply = (request: SpellingRequest) => {
    if (!port.stopped) listener(answer(part, request));
  };
  const port: Threadless = {
    sent: [],
    stopped: false,
    hold: false,
    send(request) {
      port.sent.push(request);
      if (port.hold && request.type === 'check') held.push(request);
      else queueMicrotask(() => reply(request));
    },
    listen(l) {
      listener = l;
    },
    stop() {
      port.stopped = true;
    },
    release() {
      const now = held;
      held = [];
      for (const request of now) reply(request);
    },
    fail() {
      listener(null);
    },
  };
  return port;
}

export const SMALL_AFF = 'SET UTF-8\nSFX S Y 1\nSFX S 0 s .\n';
export const SMALL_DIC = "5\ncat/S\ndog/S\nisn't\nthe\nsat\n";
