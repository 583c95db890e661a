#!/usr/bin/env node
// Checks the imports between the folders of web/src against the layers that
// scripts/web-layers declares, lowest first, and exits 1 on a fault. A folder
// depends on another when one of its files imports (statically, dynamically,
// for types only, or as a worker URL) a file of the other. Three faults are
// printed, each with the imports that make it:
//
// - a folder that the layers file does not place in exactly one layer;
// - an import of a layer listed after the importing one (lower imports higher);
// - a loop: folders that reach each other (within a layer).
//
// Files import freely within their own folder.
//
//   node scripts/check-web-imports.mjs [root [layers]]
//                          (defaults: web/src and scripts/web-layers)
import { readdirSync, readFileSync, statSync, existsSync } from 'node:fs';
import { dirname, join, relative, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(process.argv[2] ?? join(here, '..', 'web', 'src'));
const layersFile = resolve(process.argv[3] ?? join(here, 'web-layers'));
const layersName = process.argv[3] ?? 'scripts/web-layers';

// [{name, folders}], lowest first.
function readLayers(path) {
  const layers = [];
  for (const line of readFileSync(path, 'utf8').split('\n')) {
    const text = line.replace(/#.*$/, '').trim();
    if (text === '') continue;
    const colon = text.indexOf(':');
    if (colon < 0) throw new Error(`${path}: a layer line is "name: folders": ${text}`);
    layers.push({ name: text.slice(0, colon).trim(), folders: text.slice(colon + 1).split(/\s+/).filter(Boolean) });
  }
  return layers;
}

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
const files = sourceFiles(root);
for (const file of files) {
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

// Every folder that holds a source file, placed once; each import keeps the order.
const layers = readLayers(layersFile);
const layerOf = new Map();
const faults = [];
layers.forEach(({ name, folders: members }, number) => {
  for (const folder of members) {
    if (layerOf.has(folder)) faults.push(`${folder} is placed in two layers: ${layers[layerOf.get(folder)].name} and ${name}`);
    else layerOf.set(folder, number);
  }
});
for (const folder of [...new Set(files.map(folderOf))].sort()) {
  if (!layerOf.has(folder)) faults.push(`no layer: ${folder} is not placed in ${layersName}`);
}
for (const [from, byTarget] of [...edges].sort()) {
  for (const [to, imports] of [...byTarget].sort()) {
    const low = layerOf.get(from);
    const high = layerOf.get(to);
    if (low === undefined || high === undefined || high <= low) continue;
    faults.push(`lower imports higher: ${from} (${layers[low].name}) -> ${to} (${layers[high].name}):`);
    for (const line of imports) faults.push(`  ${line}`);
  }
}
for (const line of faults) console.log(line);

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
if (loops.length > 0) console.log(`${loops.length} import loop(s) between folders of web/src`);
if (faults.length > 0) console.log(`the imports of web/src break the order of ${layersName}`);
if (loops.length > 0 || faults.length > 0) process.exit(1);
console.log(`web/src: ${folders.length} folders keep the order of ${layers.length} layers, with no import loop`);
