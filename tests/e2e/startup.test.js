// Start-up failures: a context that cannot be built ends the process with
// exit code 101 and one line on stderr, before any window (the test runs it
// without a display, so reaching the window code would fail differently).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { rmSync } from 'node:fs';
import { appBinary, freshProfile } from './support/app.js';

test('a context build failure exits with 101 and one stderr line, no window', () => {
  const profile = freshProfile();
  const env = { ...process.env, ...profile.env, MOSSQUILL_TEST_FAIL_CONTEXT: '1' };
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  const run = spawnSync(appBinary, [], { env, encoding: 'utf8', timeout: 15000 });
  rmSync(profile.dir, { recursive: true, force: true });
  assert.equal(run.status, 101);
  const lines = run.stderr.split('\n').filter(Boolean);
  assert.equal(lines.length, 1, run.stderr);
  assert.match(lines[0], /context/i);
  assert.equal(run.stdout, '');
});
