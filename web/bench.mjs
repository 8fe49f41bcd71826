// The browser build's figures, for docs/web.md: the program's first drawn
// frame against the bare SDL2 page (bench/web_baseline.cpp) in the same
// browser run, the scene load the program logs, and the sizes of what the
// page downloads. Each load is in a new browser profile (nothing cached).
// Then the same on a slow phone: DevTools' network emulation (slow 4G,
// 1.6 Mbps down, 750 kbps up, 150 ms round trip) and CPU slowed 4x, with the
// splash the page draws, the program's first frame and the complete menu
// (shown, all its pictures in); and what a first and a second visit send
// over the network (the server's count, the service worker's included).
//
//   node web/bench.mjs [RUNS] [SLOW_RUNS]   (after web/build.sh; default 7 and 5)
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { buildDir, launch, site, siteBytes } from './tests/browser.js';

const runs = Number(process.argv[2] || 7);
const slowRuns = Number(process.argv[3] || 5);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const list = (xs) => xs.map((x) => x.toFixed(0)).join(', ');

async function slowDown(context, page) {
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', {
    offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8,
  });
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
}

// One load in a new profile: the page's splash, the first frame and (for the
// program) the complete menu, in ms from navigation start.
async function load(browser, url, { slow = false, sceneLoads = null, menu = false } = {}) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const page = await context.newPage();
  if (slow) await slowDown(context, page);
  if (sceneLoads) {
    page.on('console', (m) => {
      const hit = m.text().match(/loaded .* in (\d+) ms/);
      if (hit) sceneLoads.push(Number(hit[1]));
    });
  }
  await page.goto(url, { waitUntil: 'commit' });
  const timeout = 180000;
  await page.waitForFunction(() => window.Module && Module.firstFrameMs !== undefined, null, { timeout });
  const out = await page.evaluate(() => ({ splash: window.kidcardsSplashMs, frame: Module.firstFrameMs }));
  if (menu) {
    out.menu = await (await page.waitForFunction(() => Module.kidcardsMenuComplete &&
      !JSON.parse(Module.ccall('kidcards_inspect', 'string', ['string'], ['splash'])).shown && performance.now(),
      null, { timeout, polling: 'raf' })).jsonValue();
  }
  await context.close();
  return out;
}

// A first visit until the offline copy has everything, then a second one.
async function visits(browser, app) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const page = await context.newPage();
  const before = { ...app.server.sent };
  await page.goto(app.url);
  await page.waitForFunction(async () => {
    const worker = (await navigator.serviceWorker.getRegistration())?.active;
    if (!window.Module || !Module.kidcardsContentComplete || worker?.state !== 'activated') return false;
    for (const name of await caches.keys())
      if (await (await caches.open(name)).match('kidcards-rest.data', { ignoreVary: true })) return true;
    return false;
  }, null, { timeout: 120000, polling: 250 });
  await page.waitForTimeout(500);
  const first = { requests: app.server.sent.requests - before.requests, bytes: app.server.sent.bytes - before.bytes };
  const between = { ...app.server.sent };
  await page.reload();
  await page.waitForFunction(() => window.Module && Module.kidcardsContentComplete === true, null, { timeout: 60000 });
  await page.waitForTimeout(1000);
  const second = { requests: app.server.sent.requests - between.requests, bytes: app.server.sent.bytes - between.bytes };
  await context.close();
  return { first, second };
}

const browser = await launch();
const app = await site('site');
const bare = await site('baseline');
const appMs = [], bareMs = [], sceneMs = [];
// The scene load is in the program's info lines, which cost time of their
// own: it has runs of its own.
for (let i = 0; i < runs; ++i) {
  bareMs.push((await load(browser, bare.url)).frame);
  appMs.push((await load(browser, app.url)).frame);
  await load(browser, app.url + '?log=info', { sceneLoads: sceneMs });
}
const slowBare = [], slowSplash = [], slowFrame = [], slowMenu = [];
for (let i = 0; i < slowRuns; ++i) {
  slowBare.push((await load(browser, bare.url, { slow: true })).frame);
  const one = await load(browser, app.url, { slow: true, menu: true });
  slowSplash.push(one.splash);
  slowFrame.push(one.frame);
  slowMenu.push(one.menu);
}
const sent = await visits(browser, app);
await browser.close();
app.server.close();
bare.server.close();

const mb = (n) => (n / 1e6).toFixed(2) + ' MB';
const size = (file) => {
  const bytes = readFileSync(join(buildDir, file));
  return `${mb(bytes.length)} (${mb(gzipSync(bytes, { level: 9 }).length)} gzipped)`;
};
const sentBytes = siteBytes();

console.log(`| figure (median of ${runs}) | value |`);
console.log('| --- | --- |');
console.log(`| first drawn frame, kidcards | ${median(appMs).toFixed(0)} ms (${list(appMs)}) |`);
console.log(`| first drawn frame, bare SDL2 page | ${median(bareMs).toFixed(0)} ms (${list(bareMs)}) |`);
console.log(`| ratio | ${(median(appMs) / median(bareMs)).toFixed(2)} |`);
console.log(`| scene load in the page | ${median(sceneMs)} ms (${sceneMs.join(', ')}) |`);
console.log(`| slow 4G and CPU 4x (median of ${slowRuns}): the page's splash | ${median(slowSplash).toFixed(0)} ms (${list(slowSplash)}) |`);
console.log(`| slow 4G and CPU 4x: first drawn frame, kidcards | ${median(slowFrame).toFixed(0)} ms (${list(slowFrame)}) |`);
console.log(`| slow 4G and CPU 4x: first drawn frame, bare SDL2 page | ${median(slowBare).toFixed(0)} ms (${list(slowBare)}) |`);
console.log(`| slow 4G and CPU 4x: the complete menu | ${median(slowMenu).toFixed(0)} ms (${list(slowMenu)}) |`);
console.log(`| the site as sent (Brotli where it pays) | ${mb(sentBytes)} |`);
console.log(`| first visit, until the offline copy is whole | ${mb(sent.first.bytes)} in ${sent.first.requests} requests ` +
            `(${(sent.first.bytes / sentBytes).toFixed(2)} of the site) |`);
console.log(`| second visit | ${(sent.second.bytes / 1e3).toFixed(1)} KB in ${sent.second.requests} requests |`);
for (const f of ['site/kidcards.wasm', 'site/kidcards.js', 'site/kidcards.data', 'site/kidcards-menu.data', 'site/kidcards-rest.data',
                 'baseline/web_baseline.wasm'])
  console.log(`| ${f} | ${size(f)} |`);
