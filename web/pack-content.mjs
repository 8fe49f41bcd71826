// Packs content/ into the browser build's two content packages: FIRST.data
// holds the files and folders named (what the first screens need), REST.data
// everything else. platform/web/pre.js unpacks them into /content.
//
//   node web/pack-content.mjs CONTENT_DIR FIRST.data REST.data PATH...
//
// A package is a 32-bit little-endian length, that many bytes of JSON
// ({"files": [[path, size], ...]}, paths relative to the content folder) and
// the files' bytes in that order, so a reader can take each file as soon as
// its last byte is in.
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

function writePackage(file, root, paths) {
  const files = paths.map((path) => [relative(root, path).split(sep).join('/'), statSync(path).size]);
  const index = Buffer.from(JSON.stringify({ files }));
  const length = Buffer.alloc(4);
  length.writeUInt32LE(index.length);
  const partial = file + '.partial';
  const fd = openSync(partial, 'w');
  try {
    writeSync(fd, length);
    writeSync(fd, index);
    for (const path of paths) writeSync(fd, readFileSync(path));
  } finally {
    closeSync(fd);
  }
  renameSync(partial, file);
  const bytes = files.reduce((n, [, size]) => n + size, 0);
  console.log(`${file}: ${files.length} files, ${(bytes / 1e6).toFixed(2)} MB`);
}

const [root, firstFile, restFile, ...firstPaths] = process.argv.slice(2);
if (!root || !restFile || firstPaths.length === 0) {
  console.error('usage: node web/pack-content.mjs CONTENT_DIR FIRST.data REST.data PATH...');
  process.exit(2);
}
const all = filesUnder(root).sort();
const first = new Set();
for (const path of firstPaths) {
  const full = join(root, path);
  let found;
  try {
    found = statSync(full).isDirectory() ? filesUnder(full) : [full];
  } catch {
    console.error(`pack-content: ${full} does not exist`);
    process.exit(1);
  }
  for (const f of found) first.add(f);
}
writePackage(firstFile, root, all.filter((f) => first.has(f)));
writePackage(restFile, root, all.filter((f) => !first.has(f)));
