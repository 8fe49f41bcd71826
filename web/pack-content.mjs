// Packs content/ into the browser build's two content packages: FIRST.data
// holds the files and folders named (what the first frame needs), REST.data
// everything else, the ones named after --then first (what the next screens
// need, so that they come in before the others). platform/web/pre.js unpacks
// them into /content.
//
//   node web/pack-content.mjs CONTENT_DIR FIRST.data REST.data PATH... [--then PATH...]
//
// A package is a 32-bit little-endian length, that many bytes of JSON
// ({"files": [[path, size], ...]}, paths relative to the content folder) and
// the files' bytes in that order, so a reader can take each file as soon as
// its last byte is in. A JSON file goes in without the whitespace between its
// tokens (half of the scene file): the same values, half the bytes to fetch
// and to read before the first frame.
import { deepStrictEqual } from 'node:assert';
import { closeSync, openSync, readdirSync, readFileSync, renameSync, statSync, writeSync } from 'node:fs';
import { join, relative, sep } from 'node:path';

function filesUnder(dir) {
  const out = [];
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) out.push(...filesUnder(path));
    else if (statSync(path).isFile()) out.push(path);  // symbolic links to files too
  }
  return out;
}

function compactJson(path, bytes) {
  const text = bytes.toString('utf8');
  const compact = text.replace(/("(?:[^"\\]|\\.)*")|\s+/g, (match, string) => string ?? '');
  try {
    deepStrictEqual(JSON.parse(compact), JSON.parse(text));
  } catch (e) {
    throw new Error(`pack-content: ${path}: ${e.message.split('\n')[0]}`);
  }
  return Buffer.from(compact, 'utf8');
}

function contentOf(path) {
  const bytes = readFileSync(path);
  return path.endsWith('.json') ? compactJson(path, bytes) : bytes;
}

function writePackage(file, root, paths) {
  const contents = paths.map(contentOf);
  const files = paths.map((path, i) => [relative(root, path).split(sep).join('/'), contents[i].length]);
  const index = Buffer.from(JSON.stringify({ files }));
  const length = Buffer.alloc(4);
  length.writeUInt32LE(index.length);
  const partial = file + '.partial';
  const fd = openSync(partial, 'w');
  try {
    writeSync(fd, length);
    writeSync(fd, index);
    for (const bytes of contents) writeSync(fd, bytes);
  } finally {
    closeSync(fd);
  }
  renameSync(partial, file);
  const bytes = files.reduce((n, [, size]) => n + size, 0);
  console.log(`${file}: ${files.length} files, ${(bytes / 1e6).toFixed(2)} MB`);
}

const [root, firstFile, restFile, ...named] = process.argv.slice(2);
const then = named.indexOf('--then');
const firstPaths = then < 0 ? named : named.slice(0, then);
const soonPaths = then < 0 ? [] : named.slice(then + 1);
if (!root || !restFile || firstPaths.length === 0) {
  console.error('usage: node web/pack-content.mjs CONTENT_DIR FIRST.data REST.data PATH... [--then PATH...]');
  process.exit(2);
}
const all = filesUnder(root).sort();
function filesNamed(paths) {
  const out = new Set();
  for (const path of paths) {
    const full = join(root, path);
    let found;
    try {
      found = statSync(full).isDirectory() ? filesUnder(full) : [full];
    } catch {
      console.error(`pack-content: ${full} does not exist`);
      process.exit(1);
    }
    for (const f of found) out.add(f);
  }
  return out;
}
const first = filesNamed(firstPaths);
const soon = filesNamed(soonPaths);
const rest = all.filter((f) => !first.has(f));
writePackage(firstFile, root, all.filter((f) => first.has(f)));
writePackage(restFile, root, [...rest.filter((f) => soon.has(f)), ...rest.filter((f) => !soon.has(f))]);
