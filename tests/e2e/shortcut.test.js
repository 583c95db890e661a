// Ctrl+Alt+Space already taken by another program (here: a second copy of
// the app on the same display): the status says so and the app still works.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { startApp } from './support/app.js';

let holder;
let second;
before(async () => {
  holder = await startApp();
  second = await startApp();
});
after(async () => {
  await second?.close();
  await holder?.close();
});

test('a shortcut held elsewhere leaves registered false with the reason, and the app runs on', async () => {
  const held = await holder.invoke('get_quick_capture_shortcut_status');
  assert.equal(held.value.registered, true);
  const status = await second.invoke('get_quick_capture_shortcut_status');
  assert.deepEqual(status.value, {
    registered: false,
    shortcut: 'Ctrl+Alt+Space',
    error: 'Ctrl+Alt+Space could not be registered; another program may already use it',
  });
  const diagnostics = await second.invoke('diagnostics_info');
  assert.equal(diagnostics.ok, true);
});
