// What the browser tests and the benchmark share: the chromium on PATH
// driven by playwright-core, the built site served on 127.0.0.1, and the
// page's own inspection call (kidcards_inspect).
import { accessSync, constants, existsSync, readFileSync, statSync } from 'node:fs';
import { delimiter, join, resolve } from 'node:path';
import { chromium } from 'playwright-core';
import { serve } from '../serve.mjs';

export const root = resolve(import.meta.dirname, '../..');
export const buildDir = process.env.KIDCARDS_WEB_BUILD || join(root, 'build-web');

// Users' browsers live in different places: CHROMIUM=PATH, or chromium on PATH.
export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = join(dir, name);
      try {
        accessSync(candidate, constants.X_OK);
        return candidate;
      } catch {}
    }
  }
  throw new Error('no chromium on PATH (apt-get install chromium, or set CHROMIUM)');
}

export async function launch() {
  return chromium.launch({
    executablePath: findChromium(),
    // No GPU here (WebGL falls back to software), sound only after a tap as
    // on a phone, and no calls home.
    args: ['--disable-gpu', '--autoplay-policy=user-gesture-required', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
}

// Serves `folder` of the build; resolves to its base URL and the server.
export async function site(folder = 'site') {
  const server = await serve(join(buildDir, folder), 0);
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

export function inspect(page, path) {
  return page.evaluate((p) => JSON.parse(Module.ccall('kidcards_inspect', 'string', ['string'], [p])), path);
}

// Loads the page and waits for the program's first drawn frame.
export async function open(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.firstFrameMs !== undefined, null, { timeout: 60000 });
}

export async function waitShown(page, path, shown = true) {
  await page.waitForFunction(
    ([p, s]) => JSON.parse(Module.ccall('kidcards_inspect', 'string', ['string'], [p])).shown === s,
    [path, shown], { timeout: 20000 });
}

// The centre of a shown node, in page coordinates.
export async function centre(page, path) {
  const node = await inspect(page, path);
  if (!node.box) throw new Error(`${path} is not on the screen`);
  const [x, y, w, h] = node.box;
  return { x: x + w / 2, y: y + h / 2 };
}

// What the site sends a browser that takes Brotli: the files the service
// worker keeps, each as its compressed copy where one is beside it.
export function siteBytes() {
  const dir = join(buildDir, 'site');
  const listed = [...readFileSync(join(dir, 'sw.js'), 'utf8').matchAll(/^  "([^"]+)",$/gm)].map((m) => m[1]);
  const sent = (f) => ['.br', '.gz', ''].map((suffix) => join(dir, f + suffix)).find((path) => existsSync(path));
  return ['sw.js', ...listed.filter((f) => f !== './')].reduce((n, f) => n + statSync(sent(f)).size, 0);
}
