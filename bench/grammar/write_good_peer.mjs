// write-good as the grammar benchmark's peer, in one warm Node process.
//
//   node write_good_peer.mjs TEXT_FILE
//
// Reads the text once; then for every line on stdin checks it and answers
// "<milliseconds> <findings>". write-good keeps nothing between checks.
import { readFileSync } from 'node:fs';
import { createInterface } from 'node:readline';
import writeGood from 'write-good';

const text = readFileSync(process.argv[2], 'utf8');
for await (const _ of createInterface({ input: process.stdin })) {
  const start = performance.now();
  const findings = writeGood(text);
  const elapsed = performance.now() - start;
  process.stdout.write(`${elapsed.toFixed(1)} ${findings.length}\n`);
}
