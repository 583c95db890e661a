// Updates against the real app: a loopback HTTPS feed offers 0.2.1, signed
// with a minisign key made here and served with a certificate from a test
// authority made here; the app learns both through its test updater seam
// (MOSSQUILL_TEST_UPDATER_*). The app runs from a copy in a temporary folder,
// because an install replaces the running program's own file.
//
// The restart: an exec would cut WebDriver off from the process, so under
// test the shell logs the restart with the program it would exec instead.
// The test checks that program is the replaced copy, then starts that copy
// as a new process through a new session and counts its windows.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createHash, generateKeyPairSync, randomBytes, sign } from 'node:crypto';
import { chmodSync, copyFileSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, readlinkSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:https';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { appBinary, startApp, waitFor } from './support/app.js';

let work;
let server;
let feed;
let app;
let installed;
let original;
let payload;
const served = [];
const routes = new Map();
const buildBinaryHash = () => sha256(readFileSync(appBinary));

function sha256(bytes) {
  return createHash('sha256').update(bytes).digest('hex');
}

// A test authority and a certificate for 127.0.0.1 signed by it.
function makeCertificates(dir) {
  const config = join(dir, 'openssl.cnf');
  writeFileSync(config, [
    '[req]', 'distinguished_name = dn', 'prompt = no',
    '[dn]', 'CN = mossquill test authority',
    '[authority]', 'basicConstraints = critical,CA:TRUE', 'keyUsage = critical,keyCertSign', 'subjectKeyIdentifier = hash',
    '[server]', 'basicConstraints = CA:FALSE', 'keyUsage = critical,digitalSignature', 'extendedKeyUsage = serverAuth',
    'subjectAltName = IP:127.0.0.1,DNS:localhost', 'authorityKeyIdentifier = keyid',
    '',
  ].join('\n'));
  const file = (name) => join(dir, name);
  const ec = ['-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:P-256', '-nodes'];
  const openssl = (...args) => execFileSync('openssl', args, { stdio: 'ignore' });
  openssl('req', '-x509', ...ec, '-days', '1', '-config', config, '-extensions', 'authority',
    '-keyout', file('ca.key'), '-out', file('ca.pem'));
  openssl('req', '-new', ...ec, '-config', config, '-subj', '/CN=127.0.0.1', '-keyout', file('server.key'), '-out', file('server.csr'));
  openssl('x509', '-req', '-in', file('server.csr'), '-CA', file('ca.pem'), '-CAkey', file('ca.key'), '-set_serial', '2',
    '-days', '1', '-extfile', config, '-extensions', 'server', '-out', file('server.pem'));
  return { ca: file('ca.pem'), key: readFileSync(file('server.key')), cert: readFileSync(file('server.pem')) };
}

// A minisign key: the public-key file and signatures in minisign's prehashed
// form (Ed25519 over the BLAKE2b-512 digest, plus the global signature over
// the signature and the trusted comment).
function makeSigningKey() {
  const { publicKey, privateKey } = generateKeyPairSync('ed25519');
  const keyId = randomBytes(8);
  const raw = Buffer.from(publicKey.export({ format: 'jwk' }).x, 'base64url');
  const publicKeyFile = `untrusted comment: minisign public key\n${Buffer.concat([Buffer.from('Ed'), keyId, raw]).toString('base64')}\n`;
  const signatureFile = (bytes) => {
    const signature = sign(null, createHash('blake2b512').update(bytes).digest(), privateKey);
    const trusted = `timestamp:${Math.floor(Date.now() / 1000)}\tfile:mossquill`;
    const global = sign(null, Buffer.concat([signature, Buffer.from(trusted)]), privateKey);
    return `untrusted comment: signature from minisign secret key\n${Buffer.concat([Buffer.from('ED'), keyId, signature]).toString('base64')}\n` +
      `trusted comment: ${trusted}\n${global.toString('base64')}\n`;
  };
  return { publicKeyFile, signatureFile };
}

// Processes running the program at `path` (a replaced file reads "… (deleted)").
function processesOf(path) {
  const found = [];
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    let exe;
    try {
      exe = readlinkSync(`/proc/${pid}/exe`);
    } catch {
      continue;
    }
    if (exe === path) found.push({ pid: Number(pid), replaced: false });
    else if (exe === `${path} (deleted)`) found.push({ pid: Number(pid), replaced: true });
  }
  return found;
}

function visibleWindowsOf(pid) {
  try {
    return execFileSync('xdotool', ['search', '--onlyvisible', '--pid', String(pid)]).toString().split('\n').filter(Boolean);
  } catch {
    return [];  // xdotool exits 1 when nothing matches
  }
}

const js = (script, ...args) => app.session.execute(script, ...args);
const alertText = () => js('const e = document.getElementById("footer-alert-message"); return e ? e.textContent : "";');

async function offeredAndInstalled() {
  await js(`window.__mossquillReceive('mossquill:menu', JSON.stringify('check_updates')); return true;`);
  await waitFor('the update dialog', () => js('return document.getElementById("update-overlay").classList.contains("active");'));
  assert.equal(await js('return document.getElementById("update-title").textContent;'), 'mossquill 0.2.1 is available');
  assert.equal(await js('return document.getElementById("update-notes").textContent;'), 'Steadier autosave.');
  await js('document.getElementById("update-install").click(); return true;');
}

before(async () => {
  work = mkdtempSync(join(tmpdir(), 'mossquill-e2e-update-'));
  const tls = makeCertificates(work);
  const key = makeSigningKey();
  original = readFileSync(appBinary);
  // The "0.2.1" build: this program with bytes appended, so it differs from
  // the copy it replaces and still runs.
  payload = Buffer.concat([original, Buffer.from('\nmossquill 0.2.1 test payload\n')]);
  mkdirSync(join(work, 'install'));
  installed = join(work, 'install', 'mossquill');
  copyFileSync(appBinary, installed);
  chmodSync(installed, 0o755);
  const folder = join(work, 'Writing');
  mkdirSync(folder);
  writeFileSync(join(folder, 'chapter.md'), '# Chapter\n\nText.\n');

  server = createServer({ key: tls.key, cert: tls.cert }, (request, response) => {
    served.push(request.url);
    const body = routes.get(request.url);
    if (!body) {
      response.writeHead(404).end('missing');
      return;
    }
    response.writeHead(200, { 'content-length': body.length, 'content-type': 'application/octet-stream' }).end(body);
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  feed = `https://127.0.0.1:${server.address().port}`;
  routes.set('/mossquill/latest.json', Buffer.from(JSON.stringify({
    version: '0.2.1',
    notes: 'Steadier autosave.',
    pub_date: '2026-12-01T00:00:00Z',
    platforms: { 'linux-x86_64': { url: `${feed}/download/mossquill-0.2.1`, signature: Buffer.from(key.signatureFile(payload)).toString('base64') } },
  })));

  app = await startApp({
    binary: installed,
    dialogs: { folder: [folder] },
    env: {
      MOSSQUILL_TEST_UPDATER_ENDPOINT: `${feed}/mossquill/latest.json`,
      MOSSQUILL_TEST_UPDATER_PUBKEY: Buffer.from(key.publicKeyFile).toString('base64'),
      MOSSQUILL_TEST_UPDATER_CA: tls.ca,
    },
  });
  // No first-run card and no automatic check in the way of the manual one.
  // The shell is built once the page's fonts are in, after the load event.
  await waitFor('the empty state', () => js('return !!document.getElementById("pick-btn");'));
  await js(`localStorage.setItem('mossquill_onboarding_seen_v1', 'true');
    localStorage.setItem('pref-auto-update', 'false');
    document.getElementById('pick-btn').click(); return true;`);
  await waitFor('the shell', () => js('return !!document.getElementById("editor-container");'));
});

after(async () => {
  await app?.close();
  server?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

test('one flipped byte in the download is refused and the program is unchanged', async () => {
  const flipped = Buffer.from(payload);
  flipped[flipped.length >> 1] ^= 0x01;
  routes.set('/download/mossquill-0.2.1', flipped);
  await offeredAndInstalled();
  const message = await waitFor('the refusal', async () => {
    const text = await alertText();
    return text.startsWith('The update was not installed:') ? text : null;
  });
  assert.equal(message, "The update was not installed: The update's signature does not match its contents. " +
    'Your documents are unchanged and editing is back on.');
  assert.ok(served.includes('/download/mossquill-0.2.1'), 'the download was fetched and then refused');
  assert.equal(sha256(readFileSync(installed)), sha256(original));
  assert.deepEqual(readdirSync(join(work, 'install')), ['mossquill'], 'no partial file is left beside the program');
  assert.ok(!app.nativeLog().some((line) => line.action === 'restart'));
});

test('a signed 0.2.1 is offered and installs; the program comes back as a new process with one window', async () => {
  const buildHash = buildBinaryHash();
  routes.set('/download/mossquill-0.2.1', payload);
  const [old] = processesOf(installed);
  assert.ok(old && !old.replaced, 'the app runs from the copy');
  await offeredAndInstalled();
  const restart = await waitFor('the restart', () => app.nativeLog().find((line) => line.action === 'restart'));
  assert.equal(restart.program, installed);
  assert.equal(sha256(readFileSync(installed)), sha256(payload));
  assert.equal(statSync(installed).mode & 0o777, 0o755);
  assert.equal(buildBinaryHash(), buildHash, 'the build tree\'s program is untouched');
  // The running image's file was the one replaced.
  assert.deepEqual(processesOf(installed).find((p) => p.pid === old.pid), { pid: old.pid, replaced: true });
  await app.close();
  app = null;

  app = await startApp({ binary: installed });
  await waitFor('the page', () => js('return !!document.getElementById("pick-btn");'));
  assert.equal((await app.session.windowHandles()).length, 1);
  const running = processesOf(installed).filter((p) => !p.replaced);
  assert.equal(running.length, 1, 'one process runs the installed program');
  assert.notEqual(running[0].pid, old.pid);
  assert.equal(visibleWindowsOf(running[0].pid).length, 1);
});
