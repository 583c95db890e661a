// Keys typed right after an action that closes a pane, a dialog or the
// first-run card reach the active editor and are saved: the paths where
// the focus used to fall to the page body and the writer's text was lost.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { startApp } from './support/app.js';
import * as h from './support/page.js';

let app;
let folder;
const js = (script, ...args) => h.js(app, script, ...args);
const isActive = (id) => js('const e = document.getElementById(arguments[0]); return !!e && e.classList.contains("active");', id);

before(async () => {
  // One confirmation to answer: "Move to Recently Deleted".
  app = await startApp({ dialogs: { message: [0] } });
  folder = h.makeFolder(app, 'Novel', {
    '01 Longbourn.md': 'It is a truth universally acknowledged.\n',
    '02 Netherfield.md': 'Mr. Bingley had soon made himself acquainted.\n',
    '03 Lucas Lodge.md': 'Within a short walk of Longbourn.\n',
  });
  // A first run: the folder is known but the card has not been seen.
  await js('localStorage.setItem("workspace", arguments[0]); return true;', folder);
  await h.reloadPage(app);
});

after(async () => {
  await app?.close();
});

const element = (selector) => app.session.command('POST', '/element', { using: 'css selector', value: selector });

async function click(selector) {
  await app.session.command('POST', `/element/${Object.values(await element(selector))[0]}/click`, {});
}

// A real double click: the pointer, not a script, so the focus moves as a writer's click moves it.
async function doubleClick(selector) {
  const origin = await element(selector);
  const press = [{ type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }];
  await app.session.command('POST', '/actions', {
    actions: [{
      type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' },
      actions: [{ type: 'pointerMove', origin, x: 0, y: 0 }, ...press, ...press],
    }],
  });
  await app.session.command('DELETE', '/actions').catch(() => undefined);
}

async function fillDialog(name) {
  await h.waitFor('the file dialog', () => isActive('file-dialog-overlay'));
  await js(`const i = document.getElementById('file-dialog-name'); i.value = arguments[0]; return true;`, name);
  await h.keys(app, [h.KEYS.enter]);
  await h.waitFor('the file dialog to close', async () => !(await isActive('file-dialog-overlay')));
}

// Types without a script, as the keyboard does, then waits for the autosave.
async function typeAndExpectSaved(file, words) {
  await h.keys(app, [words]);
  const path = join(folder, file);
  await h.waitFor(`"${words}" saved in ${file}`, () => existsSync(path) && readFileSync(path, 'utf8').includes(words), 10000)
    .catch(async (error) => {
      const focus = await js('const e = document.activeElement; return e ? e.tagName + "." + e.className : null;');
      error.message += ` (focus: ${focus})`;
      throw error;
    });
  assert.equal(await js('return document.activeElement.closest(".editor-pane.active") !== null;'), true);
}

test('first run: Start writing, Esc, then a chapter from the palette takes the typed paragraph', async () => {
  await h.waitFor('the first-run card', () => isActive('onboarding-overlay'));
  await click('#onboarding-start');
  await h.waitFor('the card to close', async () => !(await isActive('onboarding-overlay')));
  await h.keys(app, [h.KEYS.escape]);
  await h.openDocument(app, '03 Lucas Lodge.md');
  await typeAndExpectSaved('03 Lucas Lodge.md', 'sir william was there');
});

test('after moving a document to Recently Deleted, the next chapter opened takes the keys', async () => {
  await h.openDocument(app, '01 Longbourn.md');
  await h.runPaletteEntry(app, '>Move Current File to Recently Deleted', 'Move Current File to Recently Deleted');
  await h.waitFor('the document to be gone', () => !existsSync(join(folder, '01 Longbourn.md')));
  await h.openDocument(app, '02 Netherfield.md');
  await typeAndExpectSaved('02 Netherfield.md', 'the ball was fixed');
});

test('after a rename from the footer, a new document in a folder takes the keys', async () => {
  await doubleClick('#footer-filename');
  await fillDialog('02 The Ball');
  await h.waitFor('the renamed file', () => existsSync(join(folder, '02 The Ball.md')));
  await typeAndExpectSaved('02 The Ball.md', 'and then the dancing');
  await h.menu(app, 'new_file');
  await fillDialog('Part Two/04 Pemberley');
  await h.waitFor('the new document', () => existsSync(join(folder, 'Part Two', '04 Pemberley.md')));
  await typeAndExpectSaved(join('Part Two', '04 Pemberley.md'), 'the house was large');
});
