// Writes FILE.br and FILE.gz beside each file of a built site that
// compresses (the page, the program, the content packages), for a server
// that sends pre-compressed files (web/serve.mjs; docs/web.md says how to
// host them): Brotli where the browser takes it (a fifth smaller than gzip
// for the program), gzip elsewhere. A copy that would save under 5% is not
// written.
//
//   node web/compress-site.mjs SITE_DIR
import { readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const dir = process.argv[2];
if (!dir) {
  console.error('usage: node web/compress-site.mjs SITE_DIR');
  process.exit(2);
}
for (const name of readdirSync(dir)) {
  if (!/\.(html|js|wasm|data|webmanifest)$/.test(name)) continue;
  const bytes = readFileSync(join(dir, name));
  const copies = {
    '.br': () => brotliCompressSync(bytes, { params: {
      [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
    } }),
    '.gz': () => gzipSync(bytes, { level: constants.Z_BEST_COMPRESSION }),
  };
  for (const [suffix, compress] of Object.entries(copies)) {
    const packed = compress();
    if (packed.length < bytes.length * 0.95) writeFileSync(join(dir, name + suffix), packed);
    else rmSync(join(dir, name + suffix), { force: true });
  }
}
