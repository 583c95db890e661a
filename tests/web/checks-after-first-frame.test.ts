// The checks' heavy start (the spelling list, the adverb
// finder) waits while the shell restores its documents, and the marks come
// once it has shown them; a restore that fails does not keep them away.
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { EditorView } from '@codemirror/view';
import { markdown } from '@codemirror/lang-markdown';
import { holdUntilShown } from '../../web/src/foundation/first-frame';
import {
  loadSpellingDictionary, refreshSpelling, setSpellCheckerForTests, spellingExtensions, spellingMarks,
  writingCheckHookSlots,
} from '../../web/src/checks/spelling';
import { rewireAll } from './rewire';
import { adverbExtensions, adverbMarks } from '../../web/src/checks/adverbs';
import { installBackend } from '../../web/src/native/transport';
import { SMALL_LIST } from './checks-spelling-list-fixture';
import { destroyViews, markedTexts, mountView, tick } from './checks-views';

vi.setConfig({ testTimeout: 60_000 });

// A restore the test settles itself.
function heldRestore() {
  let settle: { resolve(): void; reject(): void } = { resolve: () => undefined, reject: () => undefined };
  const restore = new Promise<void>((resolve, reject) => {
    settle = { resolve, reject: () => reject(new Error('the folder could not be read')) };
  });
  holdUntilShown(restore);
  return settle;
}

// The frame after the restore: the page's wait for it ends within 200 ms where
// no frame is drawn.
const frameAfter = () => tick(250);

interface Started {
  begin(): EditorView;
  started(): boolean;
  marked(view: EditorView): Promise<string[]>;
}

function spellingCase(): Started {
  rewireAll(writingCheckHookSlots, { isPersonalWord: () => false, addPersonalWord: () => false, notify: () => undefined });
  const fetched: string[] = [];
  vi.stubGlobal('fetch', async (url: string) => {
    fetched.push(url);
    return { ok: true, text: async () => SMALL_LIST };
  });
  return {
    begin: () => {
      const view = mountView('The cat sat, the dog sat mta.', [markdown(), spellingExtensions()]);
      void loadSpellingDictionary().then(() => view.dispatch({ effects: refreshSpelling.of(null) }));
      return view;
    },
    started: () => fetched.length > 0,
    marked: async (view) => {
      await vi.waitFor(() => expect(markedTexts(view, spellingMarks)).not.toEqual([]), { timeout: 5000 });
      return markedTexts(view, spellingMarks);
    },
  };
}

function adverbCase(): Started {
  const requests: string[][] = [];
  installBackend({
    async invoke(command, args) {
      if (command !== 'find_adverbs') throw new Error(`unexpected ${command}`);
      const { texts } = args as { texts: string[] };
      requests.push(texts);
      // 'quickly' is the adverb of the sentence.
      return texts.map((text) => [[text.indexOf('quickly'), text.indexOf('quickly') + 7]]);
    },
  });
  return {
    begin: () => mountView('She walked quickly.', [adverbExtensions()]),
    started: () => requests.length > 0,
    marked: async (view) => {
      await vi.waitFor(() => expect(markedTexts(view, adverbMarks)).not.toEqual([]), { timeout: 5000 });
      return markedTexts(view, adverbMarks);
    },
  };
}

afterEach(() => {
  destroyViews();
  vi.unstubAllGlobals();
  setSpellCheckerForTests(null);
  installBackend(null);
  holdUntilShown(Promise.resolve());
});

describe('the checks start once the restored shell is shown', () => {
  const cases: [string, () => Started, string[]][] = [
    ['spelling', spellingCase, ['mta']],
    ['adverbs', adverbCase, ['quickly']],
  ];
  for (const [name, make, marks] of cases) {
    for (const outcome of ['restored', 'failed'] as const) {
      it(`${name}: nothing starts during the restore, the marks come after it (${outcome})`, async () => {
        const check = make();
        const restore = heldRestore();
        const view = check.begin();
        await tick(400);
        expect(check.started()).toBe(false);
        if (outcome === 'restored') restore.resolve();
        else restore.reject();
        await frameAfter();
        expect(await check.marked(view)).toEqual(marks);
      });
    }
  }
});
