// The browser build's figures, for docs/web.md: the program's first drawn
// frame against the bare SDL2 page (bench/web_baseline.cpp) in the same
// browser run, the scene load the program logs, and the sizes of what the
// page downloads. Each load is in a new browser profile (nothing cached).
//
//   node web/bench.mjs [RUNS]          (after web/build.sh; default 7 runs)
import { readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { buildDir, launch, site } from './tests/browser.js';

const runs = Number(process.argv[2] || 7);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function firstFrame(browser, url, sceneLoads) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const page = await context.newPage();
  page.on('console', (m) => {
    const hit = m.text().match(/loaded .* in (\d+) ms/);
    if (hit) sceneLoads.push(Number(hit[1]));
  });
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.firstFrameMs !== undefined, null, { timeout: 60000 });
  const ms = await page.evaluate(() => Module.firstFrameMs);
  await context.close();
  return ms;
}

const browser = await launch();
const app = await site('site');
const bare = await site('baseline');
const appMs = [], bareMs = [], sceneMs = [];
// The scene load is in the program's info lines, which cost time of their
// own: it has runs of its own.
for (let i = 0; i < runs; ++i) {
  bareMs.push(await firstFrame(browser, bare.url, []));
  appMs.push(await firstFrame(browser, app.url, []));
  await firstFrame(browser, app.url + '?log=info', sceneMs);
}
await browser.close();
app.server.close();
bare.server.close();

const size = (file) => {
  const bytes = readFileSync(join(buildDir, file));
  return `${(bytes.length / 1e6).toFixed(2)} MB (${(gzipSync(bytes, { level: 9 }).length / 1e6).toFixed(2)} MB gzipped)`;
};
console.log(`| figure (median of ${runs}) | value |`);
console.log('| --- | --- |');
console.log(`| first drawn frame, kidcards | ${median(appMs).toFixed(0)} ms (${appMs.map((x) => x.toFixed(0)).join(', ')}) |`);
console.log(`| first drawn frame, bare SDL2 page | ${median(bareMs).toFixed(0)} ms (${bareMs.map((x) => x.toFixed(0)).join(', ')}) |`);
console.log(`| ratio | ${(median(appMs) / median(bareMs)).toFixed(2)} |`);
console.log(`| scene load in the page | ${median(sceneMs)} ms (${sceneMs.join(', ')}) |`);
for (const f of ['site/kidcards.wasm', 'site/kidcards.js', 'site/kidcards.data', 'site/kidcards-rest.data', 'baseline/web_baseline.wasm'])
  console.log(`| ${f} | ${size(f)} |`);
console.log(`| site/ in all | ${(['kidcards.wasm', 'kidcards.js', 'kidcards.data', 'kidcards-rest.data', 'index.html', 'sw.js']
  .reduce((n, f) => n + statSync(join(buildDir, 'site', f)).size, 0) / 1e6).toFixed(2)} MB |`);
