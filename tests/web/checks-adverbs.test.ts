// Adverb marks found by the program: the marks of its answer, an answer that
// comes after a newer change is dropped, a refused or unreadable answer keeps
// the marks as they are, the page finds them itself where there is no
// program, and nothing is asked while the writer has the marks turned off.
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { EditorView } from '@codemirror/view';
import { adverbExtensions, adverbMarks } from '../../web/src/checks/adverbs';
import { findAdverbs } from '../../web/src/checks/adverb-finder';
import { installBackend } from '../../web/src/native/transport';
import { destroyViews, markedTexts, mountView, tick } from './checks-views';

// The first finder call loads the language model, which is slow on a busy machine.
vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

// A program that answers `find_adverbs` with the real finder when released,
// or with `answer`'s reply instead.
function heldProgram() {
  const requests: { texts: string[]; settle(reply: unknown, refused?: boolean): void }[] = [];
  const asked: string[][] = [];
  installBackend({
    invoke(command, args) {
      if (command !== 'find_adverbs') throw new Error(`unexpected ${command}`);
      const { texts } = args as { texts: string[] };
      asked.push(texts);
      return new Promise((resolve, reject) => {
        requests.push({ texts, settle: (reply, refused) => (refused ? reject(reply) : resolve(reply)) });
      });
    },
  });
  return {
    asked,
    release() {
      for (const request of requests.splice(0)) request.settle(request.texts.map(findAdverbs));
    },
    answer(reply: unknown, refused = false) {
      for (const request of requests.splice(0)) request.settle(reply, refused);
    },
  };
}

const view = (doc: string) => mountView(doc, [adverbExtensions()]);
const marked = (v: EditorView) => markedTexts(v, adverbMarks);

afterEach(() => {
  destroyViews();
  installBackend(null);
  document.body.classList.remove('pref-adverb-off', 'pref-adverb-line');
});

describe('adverb marks turned off', () => {
  it('ask nothing while off, and mark the text once they are turned on', async () => {
    const program = heldProgram();
    document.body.classList.add('pref-adverb-off');
    const v = view('She walked quickly.');
    await tick(400);
    v.dispatch({ changes: { from: 0, insert: 'Anna: ' } });
    await tick(400);
    expect(program.asked).toEqual([]);
    expect(marked(v)).toEqual([]);
    document.body.classList.replace('pref-adverb-off', 'pref-adverb-line');
    await tick(50);
    expect(program.asked).toEqual([['Anna: She walked quickly.']]);
    program.release();
    await tick();
    expect(marked(v)).toEqual(['quickly']);
  });
});

describe('adverb marks from the program', () => {
  it('mark what the program found and drop an answer to an older text', async () => {
    const program = heldProgram();
    const v = view('She walked quickly.');
    await tick();
    expect(program.asked).toEqual([['She walked quickly.']]);
    v.dispatch({ changes: { from: 0, insert: 'Really? ' } });
    program.release();
    await tick();
    expect(marked(v)).toEqual([]);
    await tick(320);
    program.release();
    await tick();
    expect(marked(v)).toEqual(['Really', 'quickly']);
  });

  const kept: [string, unknown, boolean][] = [
    ['a refusal', 'The adverb finder could not load: its model could not be read.', true],
    ['an answer that is not ranges', [[['a', 3]]], false],
    ['a range that ends before it starts', [[[5, 2]]], false],
  ];
  for (const [name, reply, refused] of kept) {
    it(`keep the marks as they are after ${name}, and ask again after the next change`, async () => {
      const program = heldProgram();
      const v = view('He slowly smiled.');
      await tick();
      program.release();
      await tick();
      expect(marked(v)).toEqual(['slowly']);
      v.dispatch({ changes: { from: v.state.doc.length, insert: ' He left.' } });
      await tick(320);
      program.answer(reply, refused);
      await tick();
      expect(marked(v)).toEqual(['slowly']);
      v.dispatch({ changes: { from: v.state.doc.length, insert: ' Quietly.' } });
      await tick(320);
      program.release();
      await tick();
      expect(marked(v)).toEqual(['slowly', 'Quietly']);
    });
  }

  it('are found in the page where there is no program', async () => {
    const v = view('They ran quickly.');
    await vi.waitFor(() => expect(marked(v)).toEqual(['quickly']), { timeout: 30_000 });
  });
});
