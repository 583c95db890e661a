#!/usr/bin/env node
// Lists import loops between the folders of web/src and exits 1 when there is
// one. A folder depends on another when one of its files imports (statically,
// dynamically, for types only, or as a worker URL) a file of the other; a loop
// is a set of folders that reach each other. Files import freely within their
// own folder.
//
//   node scripts/check-web-imports.mjs [root]     (root defaults to web/src)
import { readdirSync, readFileSync, statSync, existsSync } from 'node:fs';
import { dirname, join, relative, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(process.argv[2] ?? join(here, '..', 'web', 'src'));

function sourceFiles(dir) {
  const found = [];
  for (const name of readdirSync(dir).sort()) {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) found.push(...sourceFiles(path));
    else if (/\.(ts|mts|js|mjs)$/.test(name)) found.push(path);
  }
  return found;
}

// Comments are blanked first so that an example in a comment is no import.
function stripComments(text) {
  return text.replace(/\/\*[\s\S]*?\*\//g, ' ').replace(/(^|[^:'"`\\])\/\/.*$/gm, '$1');
}

const SPECIFIERS = [
  /\b(?:import|export)\b[^'";]*?\bfrom\s*['"]([^'"]+)['"]/g,
  /\bimport\s*['"]([^'"]+)['"]/g,
  /\bimport\s*\(\s*['"]([^'"]+)['"]\s*\)/g,
  /\bnew\s+URL\s*\(\s*['"]([^'"]+)['"]\s*,\s*import\.meta\.url/g,
];

function specifiers(text) {
  const code = stripComments(text);
  const found = new Set();
  for (const pattern of SPECIFIERS) for (const match of code.matchAll(pattern)) found.add(match[1]);
  return [...found];
}

function resolveImport(fromFile, specifier) {
  if (!specifier.startsWith('.')) return null;
  const base = resolve(dirname(fromFile), specifier.replace(/\?.*$/, ''));
  for (const candidate of [base, `${base}.ts`, `${base}.js`, join(base, 'index.ts')]) {
    if (existsSync(candidate) && statSync(candidate).isFile()) return candidate;
  }
  return null;
}

function folderOf(file) {
  const folder = relative(root, dirname(file)).split(sep).join('/');
  return folder === '' ? '.' : folder;
}

// folder -> folder -> ["file imports file", ...]
const edges = new Map();
for (const file of sourceFiles(root)) {
  const from = folderOf(file);
  for (const specifier of specifiers(readFileSync(file, 'utf8'))) {
    const target = resolveImport(file, specifier);
    if (!target || !target.startsWith(root + sep)) continue;
    const to = folderOf(target);
    if (to === from) continue;
    if (!edges.has(from)) edges.set(from, new Map());
    const byTarget = edges.get(from);
    if (!byTarget.has(to)) byTarget.set(to, []);
    byTarget.get(to).push(`${relative(root, file)} imports ${relative(root, target)}`);
  }
}

// Tarjan's strongly connected components over the folder graph.
const folders = [...new Set([...edges.keys(), ...[...edges.values()].flatMap((m) => [...m.keys()])])].sort();
const index = new Map();
const low = new Map();
const onStack = new Set();
const stack = [];
const loops = [];
let counter = 0;
function visit(folder) {
  index.set(folder, counter);
  low.set(folder, counter);
  counter += 1;
  stack.push(folder);
  onStack.add(folder);
  for (const next of [...(edges.get(folder)?.keys() ?? [])].sort()) {
    if (!index.has(next)) {
      visit(next);
      low.set(folder, Math.min(low.get(folder), low.get(next)));
    } else if (onStack.has(next)) {
      low.set(folder, Math.min(low.get(folder), index.get(next)));
    }
  }
  if (low.get(folder) !== index.get(folder)) return;
  const component = [];
  let member;
  do {
    member = stack.pop();
    onStack.delete(member);
    component.push(member);
  } while (member !== folder);
  if (component.length > 1) loops.push(component.sort());
}
for (const folder of folders) if (!index.has(folder)) visit(folder);

if (loops.length === 0) {
  console.log(`web/src: no import loops between ${folders.length} folders`);
  process.exit(0);
}
for (const component of loops) {
  console.log(`import loop between ${component.join(', ')}:`);
  const members = new Set(component);
  for (const from of component) {
    for (const [to, imports] of [...(edges.get(from) ?? new Map())].sort()) {
      if (!members.has(to)) continue;
      for (const line of imports) console.log(`  ${from} -> ${to}: ${line}`);
    }
  }
}
console.log(`${loops.length} import loop(s) between folders of web/src`);
process.exit(1);
