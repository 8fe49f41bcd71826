// Serves a built site folder (build-web/site) on 127.0.0.1 for trying the
// browser build and for its tests. No dependencies beyond Node.js.
//
// As a host of the site should: a file with a compressed copy beside it
// (FILE.br, FILE.gz: web/compress-site.mjs) goes out as that copy with
// "Content-Encoding: br" or "gzip" to a browser that takes it, Brotli
// first; every answer has an
// ETag (a digest of what is sent) and "Cache-Control: no-cache", so the
// browser keeps it and asks again only with If-None-Match, answered with
// 304 Not Modified while the file is the same.
//
//   node web/serve.mjs [DIR] [--port N]      (port 0 picks a free one)
import { createServer } from 'node:http';
import { createHash } from 'node:crypto';
import { createReadStream, readFileSync, statSync } from 'node:fs';
import { extname, join, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

// The ETag of a file, kept while its size and time are the same.
const tags = new Map();
function etagOf(file, stat) {
  const key = `${stat.size}:${stat.mtimeMs}`;
  const known = tags.get(file);
  if (known?.key === key) return known.tag;
  const tag = '"' + createHash('sha256').update(readFileSync(file)).digest('base64url').slice(0, 22) + '"';
  tags.set(file, { key, tag });
  return tag;
}

// The compressed copy of `file` to send for `req`, and its encoding.
function compressedCopy(file, req) {
  const taken = (req.headers['accept-encoding'] || '').split(',').map((e) => e.trim().split(';')[0]);
  for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
    if (!taken.includes(encoding)) continue;
    try {
      if (statSync(file + suffix).isFile()) return { path: file + suffix, encoding };
    } catch {}
  }
  return null;
}

// Starts serving `dir`; resolves to the server once it listens. The
// server's `sent` counts the requests and the bytes sent (headers
// included), for the benchmark.
export function serve(dir, port = 0, host = '127.0.0.1') {
  const root = resolve(dir);
  const sent = { requests: 0, bytes: 0 };
  const server = createServer((req, res) => {
    ++sent.requests;
    const writeHead = res.writeHead;
    res.writeHead = (status, headers = {}) => {
      sent.bytes += 40 + Object.entries(headers).reduce((n, [k, v]) => n + k.length + String(v).length + 4, 0);
      if (status === 200 && req.method !== 'HEAD') sent.bytes += Number(headers['Content-Length'] || 0);
      return writeHead.call(res, status, headers);
    };
    try {
      const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
      let file = resolve(join(root, path));
      if (file !== root && !file.startsWith(root + sep)) {
        res.writeHead(403).end();
        return;
      }
      if (statSync(file).isDirectory()) file = join(file, 'index.html');
      const packed = compressedCopy(file, req);
      const sent = packed ? packed.path : file;
      const stat = statSync(sent);
      const headers = {
        'Content-Type': types[extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
        'ETag': etagOf(sent, stat),
        'Vary': 'Accept-Encoding',
      };
      if (packed) headers['Content-Encoding'] = packed.encoding;
      const asked = (req.headers['if-none-match'] || '').split(',').map((t) => t.trim().replace(/^W\//, ''));
      if (asked.includes(headers.ETag)) {
        res.writeHead(304, headers).end();
        return;
      }
      headers['Content-Length'] = stat.size;
      res.writeHead(200, headers);
      if (req.method === 'HEAD') res.end();
      else createReadStream(sent).pipe(res);
    } catch {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
    }
  });
  server.sent = sent;
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => done(server));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const at = args.indexOf('--port');
  const port = at >= 0 ? Number(args.splice(at, 2)[1]) : 8080;
  const dir = args[0] || 'build-web/site';
  const server = await serve(dir, port);
  console.log(`Kidcards is at http://127.0.0.1:${server.address().port}/  (Ctrl-C stops it)`);
}
