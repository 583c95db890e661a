// write-good as the grammar benchmark's peer, in one warm Node process.
//
//   node write_good_peer.mjs TEXT_FILE
//
// Reads the text once; then for every line on stdin checks it and answers
// "<milliseconds> <findings> <CPU milliseconds>" (the process's CPU time
// during the check, every thread). write-good keeps nothing between checks.
import { readFileSync } from 'node:fs';
import { createInterface } from 'node:readline';
import writeGood from 'write-good';

const text = readFileSync(process.argv[2], 'utf8');
for await (const _ of createInterface({ input: process.stdin })) {
  const cpuStart = process.cpuUsage();
  const start = performance.now();
  const findings = writeGood(text);
  const elapsed = performance.now() - start;
  const cpu = process.cpuUsage(cpuStart);
  const cpuMs = (cpu.user + cpu.system) / 1000;
  process.stdout.write(`${elapsed.toFixed(1)} ${findings.length} ${cpuMs.toFixed(1)}\n`);
}
