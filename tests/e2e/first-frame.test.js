// The restored shell's first frame is drawn in the faces it keeps: the page
// has loaded its prose and interface faces (in the writer's chosen prose
// font) before anything contentful is painted, so no line is laid out in a
// fallback font and re-wrapped later; and the document's heading is styled.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startApp } from './support/app.js';
import * as h from './support/page.js';

let app;
const js = (script, ...args) => h.js(app, script, ...args);
const text = '## Chapter 1\n\nIt was a *bright* cold day in April, and the lane turned towards the house.\n';

before(async () => {
  app = await startApp();
  const folder = h.makeFolder(app, 'Novel', { 'novel.md': text });
  await h.openFolder(app, folder);
  await h.openDocument(app, 'novel.md');
});

after(async () => {
  await app?.close();
});

// What the reloaded page shows, and when its faces were ready against its
// first contentful paint.
const FIRST_FRAME = `
const family = arguments[0];
const ready = performance.getEntriesByName('mossquill-fonts-ready')[0];
const paint = performance.getEntriesByType('paint').find((e) => e.name === 'first-contentful-paint');
const heading = [...document.querySelectorAll('#editor-container .cm-line')].find((l) => l.textContent.endsWith('Chapter 1'));
const style = heading && getComputedStyle(heading.querySelector('span') ?? heading);
return {
  ready: ready ? ready.startTime : null,
  painted: paint ? paint.startTime : null,
  heading: heading && { text: heading.textContent, weight: style.fontWeight, family: style.fontFamily },
};`;

for (const [family, choice] of [['Lora', null], ['Literata', "'Literata', serif"]]) {
  test(`with ${family} the faces are ready before the first contentful paint of the restored shell`, async () => {
    await js('if (arguments[0]) localStorage.setItem("pref-font", arguments[0]); else localStorage.removeItem("pref-font"); return true;', choice);
    await h.reloadPage(app);
    const shown = await h.waitFor('the restored heading and a painted frame', async () => {
      const now = await js(FIRST_FRAME, family);
      return now.heading && now.painted !== null && now;
    }, 30000);
    assert.notEqual(shown.ready, null, 'the faces were never marked ready');
    assert.ok(shown.ready <= shown.painted, `faces ready at ${shown.ready} ms, first contentful paint at ${shown.painted} ms`);
    assert.equal(shown.heading.weight, '700');
    assert.match(shown.heading.family, new RegExp(family));
  });
}
