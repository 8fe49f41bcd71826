// Packs content/ into the browser build's content packages: each package
// holds the files and folders named after it, in the order named (a folder's
// files in name order), and the last package everything not named before.
// platform/web/pre.js unpacks them into /content.
//
//   node web/pack-content.mjs CONTENT_DIR A.data PATH... [B.data PATH...]... REST.data
//
// (an argument ending in .data starts a package). A package is a 32-bit
// little-endian length, that many bytes of JSON ({"files": [[path, size],
// ...]}, paths relative to the content folder) and the files' bytes in that
// order, so a reader can take each file as soon as its last byte is in. A
// JSON file goes in without the whitespace between its tokens (half of the
// scene file): the same values, half the bytes to fetch and to read before
// the first frame.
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

const [root, ...args] = process.argv.slice(2);
const packages = [];  // [file, [path...]]
for (const arg of args) {
  if (arg.endsWith('.data')) packages.push([arg, []]);
  else if (packages.length) packages[packages.length - 1][1].push(arg);
}
if (!root || packages.length < 2 || packages[0][1].length === 0 || packages[packages.length - 1][1].length) {
  console.error('usage: node web/pack-content.mjs CONTENT_DIR A.data PATH... [B.data PATH...]... REST.data');
  process.exit(2);
}
function filesNamed(path) {
  const full = join(root, path);
  try {
    return statSync(full).isDirectory() ? filesUnder(full).sort() : [full];
  } catch {
    console.error(`pack-content: ${full} does not exist`);
    process.exit(1);
  }
}
const packed = new Set();
for (const [file, paths] of packages.slice(0, -1)) {
  const files = paths.flatMap(filesNamed).filter((f) => !packed.has(f) && packed.add(f));
  writePackage(file, root, files);
}
writePackage(packages[packages.length - 1][0], root, filesUnder(root).sort().filter((f) => !packed.has(f)));
