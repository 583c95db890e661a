// A reference pane of a long document across a reload: its rendered view is
// filled after the shell is drawn, and comes back complete, at the place the
// writer had scrolled it to.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startApp } from './support/app.js';
import * as h from './support/page.js';

let app;
let folder;
const js = (script, ...args) => h.js(app, script, ...args);
const PARAGRAPHS = 1200;
const text = Array.from({ length: PARAGRAPHS }, (_, i) => (i % 100 === 0 ? `## Part ${i / 100}\n\n` : '')
  + `Paragraph ${i}: she walked on, and the lane turned towards the house where nobody had lived for years.`).join('\n\n') + '\n';

// The reference's view once all of it is in and shown: its position and the
// first paragraph at its top.
const settled = () => js(`
  const view = document.querySelector('#editor-container .markdown-preview');
  const content = view && view.querySelector('.preview-content');
  if (!content || view.hasAttribute('aria-busy') || content.querySelectorAll('p').length !== arguments[0]
    || content.style.visibility === 'hidden') return null;
  const top = view.getBoundingClientRect().top;
  const first = Array.from(content.querySelectorAll('p')).find((p) => p.getBoundingClientRect().bottom > top + 1);
  return { scrollTop: view.scrollTop, room: view.scrollHeight - view.clientHeight, first: first.textContent.split(':')[0] };`, PARAGRAPHS);

before(async () => {
  app = await startApp();
  folder = h.makeFolder(app, 'Long', { 'novel.md': text });
  await h.openFolder(app, folder);
});

after(async () => {
  await app?.close();
});

test('a long reference comes back complete, scrolled where it was', async () => {
  await h.openDocument(app, 'novel.md');
  await h.menu(app, 'mirror');
  const shown = await h.waitFor('the reference filled', settled, 30000);
  const target = Math.round(shown.room * 0.6);
  await js('document.querySelector("#editor-container .markdown-preview").scrollTop = arguments[0]; return true;', target);
  const place = await h.waitFor('the scrolled place', async () => {
    const now = await settled();
    return now && Math.abs(now.scrollTop - target) <= 1 && now;
  });
  const stored = () => js('return JSON.parse(localStorage.getItem("session_" + arguments[0]));', folder);
  await h.waitFor('the position stored', async () => Math.abs(((await stored())?.panes?.[1]?.scrollTop ?? 0) - place.scrollTop) <= 1);

  await h.reloadPage(app);
  const back = await h.waitFor('the reference filled again', settled, 30000);
  assert.ok(Math.abs(back.scrollTop - place.scrollTop) <= 1, `${back.scrollTop} against ${place.scrollTop}`);
  assert.equal(back.first, place.first);
  const session = await stored();
  assert.deepEqual(session.panes.map((p) => [p.file, p.preview]), [['novel.md', false], ['novel.md', true]]);
  assert.ok(Math.abs(session.panes[1].scrollTop - place.scrollTop) <= 1);
});
