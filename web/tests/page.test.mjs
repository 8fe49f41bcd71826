// The browser build in headless chromium: the menu drawn, a tap opening a
// level with its sound, the browser's back button, the volume kept across a
// reload, the offline start, and a phone's and a tablet's screen in both
// orientations. Screenshots go to build-web/screenshots/.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, statSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { join } from 'node:path';
import { buildDir, centre, inspect, launch, open, site, siteBytes, waitShown } from './browser.js';

const shots = join(buildDir, 'screenshots');
let browser, served;

before(async () => {
  mkdirSync(shots, { recursive: true });
  browser = await launch();
  served = await site();
});

after(async () => {
  await browser?.close();
  served?.server.close();
});

// Each test starts in a new profile: no saved settings, no offline copy.
async function freshPage(t, options = { viewport: { width: 1280, height: 720 } }) {
  const context = await browser.newContext(options);
  t.after(() => context.close());
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => {
    if (m.type() === 'error' && /abort|exception|could not|cannot load|cannot open/i.test(m.text())) errors.push(m.text());
  });
  t.after(() => assert.deepEqual(errors, [], 'the page reported errors'));
  return { context, page };
}

async function menuUp(page) {
  await waitShown(page, 'menu');
  await waitShown(page, 'splash', false);
}

// How many distinct colours a screenshot has, decoded by the browser itself.
async function colours(page, png) {
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, c.width, c.height).data;
    const seen = new Set();
    for (let i = 0; i < px.length; i += 4 * 97) seen.add((px[i] << 16) | (px[i + 1] << 8) | px[i + 2]);
    return seen.size;
  }, png.toString('base64'));
}

function frames(page, n) {
  return page.evaluate((n) => new Promise((done) => {
    const next = () => (n-- > 0 ? requestAnimationFrame(next) : done());
    next();
  }), n);
}

// Holds the rest of the content back until the returned function is called.
async function holdRest(page) {
  let release;
  const held = new Promise((done) => { release = done; });
  await page.route('**/kidcards-rest.data', async (route) => {
    await held;
    await route.continue();
  });
  return release;
}

// How many colours the node at `path` shows on screen.
async function coloursOf(page, path) {
  const [x, y, w, h] = (await inspect(page, path)).box;
  return colours(page, await page.screenshot({ clip: { x, y, width: w, height: h } }));
}

async function tap(page, path) {
  const { x, y } = await centre(page, path);
  await page.mouse.click(x, y);
}

// Reads the grown-ups' gate's question ("... three hundred and forty-seven")
// and, after the time it takes to read it, types its number on the shuffled
// pad, as a grown-up would.
async function answerGate(page) {
  await waitShown(page, 'gate');
  await page.waitForTimeout(3500);  // a reader's time: an answer typed at once brings a second question
  const question = (await inspect(page, 'gate/box/question')).text;
  const units = ['zero', 'one', 'two', 'three', 'four', 'five', 'six', 'seven', 'eight', 'nine', 'ten', 'eleven',
                 'twelve', 'thirteen', 'fourteen', 'fifteen', 'sixteen', 'seventeen', 'eighteen', 'nineteen'];
  const tens = ['', '', 'twenty', 'thirty', 'forty', 'fifty', 'sixty', 'seventy', 'eighty', 'ninety'];
  let n = 0;
  for (const word of question.toLowerCase().replace(/[^a-z -]/g, ' ').split(/[\s-]+/)) {
    if (units.includes(word)) n += units.indexOf(word);
    else if (tens.includes(word) && word) n += 10 * tens.indexOf(word);
    else if (word === 'hundred') n *= 100;
  }
  assert.ok(n >= 100 && n <= 999, `no number in the gate's question "${question}"`);
  for (const digit of String(n)) {
    for (let k = 0; k < 10; ++k) {
      if ((await inspect(page, `gate/box/pad/key${k}`)).text === digit) {
        await tap(page, `gate/box/pad/key${k}`);
        break;
      }
    }
  }
  await waitShown(page, 'gate', false);
}

test('the menu is drawn, after a first frame and a scene load the page records', async (t) => {
  const { page } = await freshPage(t);
  const loadLine = page.waitForEvent('console', { predicate: (m) => /loaded .* in \d+ ms/.test(m.text()) });
  await open(page, served.url + '?log=info');
  const sceneMs = Number((await loadLine).text().match(/in (\d+) ms/)[1]);
  await menuUp(page);
  const png = await page.screenshot({ path: join(shots, 'menu-1280x720.png') });
  assert.ok(await colours(page, png) > 50, 'the menu screenshot is nearly blank');
  const firstFrameMs = await page.evaluate(() => Module.firstFrameMs);
  const wasm = readFileSync(join(buildDir, 'site/kidcards.wasm'));
  t.diagnostic(`first frame ${firstFrameMs.toFixed(0)} ms after navigation; scene load ${sceneMs} ms`);
  t.diagnostic(`kidcards.wasm ${wasm.length} bytes (${gzipSync(wasm, { level: 9 }).length} gzipped), ` +
               `kidcards.data ${statSync(join(buildDir, 'site/kidcards.data')).size} bytes`);
});

// The box of a screenshot's pixels of one kind, in the screenshot's own
// (device) pixels: 'red', strongly red ones (the apple of the splash's
// picture), or 'drawn', those brighter than the letterbox's black bars.
async function boxOf(page, png, kind) {
  return page.evaluate(async ([b64, kind]) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, c.width, c.height).data;
    const counts = kind === 'red' ? (i) => px[i] > 170 && px[i + 1] < 70 && px[i + 2] < 70
                                  : (i) => px[i] + px[i + 1] + px[i + 2] > 48;
    let left = c.width, right = -1, top = c.height, bottom = -1;
    for (let y = 0; y < c.height; ++y) {
      for (let x = 0; x < c.width; ++x) {
        if (!counts(4 * (y * c.width + x))) continue;
        left = Math.min(left, x);
        right = Math.max(right, x);
        top = Math.min(top, y);
        bottom = Math.max(bottom, y);
      }
    }
    return { left, top, right, bottom, width: c.width, height: c.height };
  }, [png.toString('base64'), kind]);
}

async function redBox(page, png) {
  const { left, top, right, bottom } = await boxOf(page, png, 'red');
  return [left, top, right, bottom];
}

test('the page draws the splash while the program loads, where its first frame then draws it', async (t) => {
  const { page } = await freshPage(t, { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2 });
  let release;
  const held = new Promise((done) => { release = done; });
  await page.route('**/kidcards.js', async (route) => {
    await held;
    await route.continue();
  });
  await page.goto(served.url, { waitUntil: 'commit' });
  await page.waitForFunction(() => window.kidcardsSplashMs !== undefined);
  await frames(page, 2);
  const before = await page.screenshot({ path: join(shots, 'splash-page-390x844.png') });
  release();
  await page.waitForFunction(() => window.Module && Module.firstFrameMs !== undefined, null, { timeout: 60000 });
  await frames(page, 2);
  const after = await page.screenshot({ path: join(shots, 'splash-program-390x844.png') });
  const [page0, program] = [await redBox(page, before), await redBox(page, after)];
  t.diagnostic(`the apple at ${page0} drawn by the page, at ${program} by the program`);
  assert.ok(page0[2] > page0[0] + 20, `no apple in the page's splash (${page0})`);
  assert.ok(page0.every((v, i) => Math.abs(v - program[i]) <= 3), `the picture moved at the first frame: ${page0} to ${program}`);
});

test('a tap opens a level on its first card and starts its sound; back returns to the menu', async (t) => {
  const { page } = await freshPage(t);
  await open(page, served.url);
  await menuUp(page);
  assert.notEqual(await page.evaluate(() => Module.SDL2.audioContext.state), 'running', 'sound before a tap');
  await tap(page, 'menu/levels/level4');
  await waitShown(page, 'level4');
  await waitShown(page, 'level4/panels/card0');
  await page.waitForFunction(() => Module.SDL2?.audioContext?.state === 'running', null, { timeout: 10000 });
  assert.ok((await inspect(page, 'level4')).playing > 0, 'no sound channel is playing');
  await page.screenshot({ path: join(shots, 'level4-card0-1280x720.png') });

  await page.goBack();
  await waitShown(page, 'level4', false);
  await waitShown(page, 'menu');
  assert.match(page.url(), /127\.0\.0\.1/, 'the back button left the page');
});

test('a picture and a sound whose files have not arrived yet wait for them, and come once they have', async (t) => {
  const { page } = await freshPage(t);
  const release = await holdRest(page);
  await open(page, served.url);
  await menuUp(page);
  await tap(page, 'menu/levels/level4');
  await waitShown(page, 'level4/panels/card0');
  await page.waitForFunction(() => Module.SDL2?.audioContext?.state === 'running', null, { timeout: 10000 });
  await frames(page, 10);
  const before = await coloursOf(page, 'level4/panels/card0/picture');
  const playing = (await inspect(page, 'level4')).playing;
  assert.equal(await page.evaluate(() => Module.kidcardsContentComplete), undefined, 'the rest arrived while held');

  release();
  await page.waitForFunction(() => Module.kidcardsContentComplete === true);
  await page.waitForFunction((n) => JSON.parse(Module.ccall('kidcards_inspect', 'string', ['string'], ['level4'])).playing > n,
                             playing, { timeout: 10000 });
  await frames(page, 3);
  const after = await coloursOf(page, 'level4/panels/card0/picture');
  assert.ok(before < 10 && after > 50, `the card's picture had ${before} colours before its file came, ${after} after`);
  await page.screenshot({ path: join(shots, 'level4-card0-late-1280x720.png') });
});

test('a text whose font has not arrived yet is drawn once it has', async (t) => {
  const { page } = await freshPage(t);
  const release = await holdRest(page);
  await open(page, served.url);
  await menuUp(page);
  await tap(page, 'menu/levels/level1');  // the Urdu letters, titled in Nastaliq
  await waitShown(page, 'Level1');
  await frames(page, 10);
  const before = await coloursOf(page, 'Level1/title');
  release();
  await page.waitForFunction(() => Module.kidcardsContentComplete === true);
  await frames(page, 3);
  const after = await coloursOf(page, 'Level1/title');
  await page.screenshot({ path: join(shots, 'level1-late-font-1280x720.png') });
  assert.ok(before === 1 && after > 4, `the title had ${before} colours before its font came, ${after} after`);
});

test('the volume set on the sound panel is there after a reload', async (t) => {
  const { page } = await freshPage(t);
  await open(page, served.url);
  await menuUp(page);
  await tap(page, 'menu/sound');
  await answerGate(page);
  await waitShown(page, 'soundPanel');
  await frames(page, 3);  // the volume controls' first frame sets the sliders
  const slider = await inspect(page, 'soundPanel/box/musicSlider');
  const [sx, sy, sw, sh] = slider.box;
  const saves = await page.evaluate(() => Module.kidcardsSaves);
  await page.mouse.click(sx + sw * 0.3, sy + sh / 2);
  // The program takes the click on its next frame.
  await page.waitForFunction((before) => JSON.parse(Module.ccall('kidcards_inspect', 'string', ['string'],
                                                      ['soundPanel/box/musicSlider'])).slider !== before, slider.slider);
  const set = (await inspect(page, 'soundPanel/box/musicSlider')).slider;
  assert.ok(set > 0.05 && set < 0.6, `the slider moved to ${set}`);
  await page.waitForFunction((n) => Module.kidcardsSaves > n, saves);

  await page.reload();
  await page.waitForFunction(() => window.Module && Module.firstFrameMs !== undefined);
  assert.equal((await inspect(page, 'soundPanel/box/musicSlider')).slider, set);
});

test('the page can be installed, and after the first visit it starts offline from its service worker', async (t) => {
  const { context, page } = await freshPage(t);
  await open(page, served.url);
  await page.waitForFunction(async () => (await navigator.serviceWorker.ready) && navigator.serviceWorker.controller,
                             null, { timeout: 30000 });
  const cdp = await context.newCDPSession(page);
  assert.deepEqual((await cdp.send('Page.getAppManifest')).errors, []);
  // Test profiles are off the record, which alone keeps a page from installing.
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors.filter((e) => e.errorId !== 'in-incognito'), []);
  await context.setOffline(true);
  await page.reload();
  await page.waitForFunction(() => window.Module && Module.firstFrameMs !== undefined, null, { timeout: 60000 });
  await menuUp(page);
  await page.waitForFunction(() => Module.kidcardsContentComplete === true);
  const reached = await page.evaluate(() => fetch('/not-cached').then(() => true, () => false));
  assert.equal(reached, false, 'the network was still there');
});

test('a first visit downloads the site once, compressed, and a second asks for next to nothing', async (t) => {
  const { page } = await freshPage(t);
  const start = served.server.sent.bytes;
  await open(page, served.url);
  await page.waitForFunction(async () => {
    const worker = (await navigator.serviceWorker.getRegistration())?.active;
    if (!Module.kidcardsContentComplete || worker?.state !== 'activated') return false;
    for (const name of await caches.keys())
      if (await (await caches.open(name)).match('kidcards-rest.data', { ignoreVary: true })) return true;
    return false;
  }, null, { timeout: 60000, polling: 250 });
  await frames(page, 30);  // what the worker still asks for
  const first = served.server.sent.bytes - start;
  const site = siteBytes();
  t.diagnostic(`first visit ${first} bytes, the site ${site} bytes compressed`);
  assert.ok(first < site * 1.1, `the first visit sent ${first} bytes for a site of ${site}`);

  const between = served.server.sent.bytes;
  await page.reload();
  await page.waitForFunction(() => window.Module && Module.kidcardsContentComplete === true, null, { timeout: 60000 });
  await frames(page, 30);
  const second = served.server.sent.bytes - between;
  t.diagnostic(`second visit ${second} bytes`);
  assert.ok(second < 50000, `the second visit sent ${second} bytes`);
});

async function drawnBox(page, png) {
  const { left, top, right, bottom, width, height } = await boxOf(page, png, 'drawn');
  return { x: left, y: top, w: right - left + 1, h: bottom - top + 1, width, height };
}

// Each size upright and sideways: the design drawn at its own 16:9 (the
// pixels on the screen, not the program's idea of them), as large as fits,
// centred, at the device's pixel ratio.
for (const [w, h, scale] of [[390, 844, 3], [820, 1180, 2]]) {
  test(`a ${w}x${h} screen shows the whole menu unsquashed upright and sideways, and takes taps`, async (t) => {
    const { page } = await freshPage(t, {
      viewport: { width: w, height: h }, deviceScaleFactor: scale, isMobile: true, hasTouch: true,
    });
    await open(page, served.url);
    await menuUp(page);
    for (const [vw, vh] of [[w, h], [h, w]]) {
      await page.setViewportSize({ width: vw, height: vh });
      await page.waitForFunction(([vw, vh]) => {
        const box = JSON.parse(Module.ccall('kidcards_inspect', 'string', ['string'], ['menu'])).box;
        return box && Math.abs(Math.max(box[2] / vw, box[3] / vh) - 1) < 0.01;
      }, [vw, vh]);
      await frames(page, 3);
      const png = await page.screenshot({ path: join(shots, `menu-${vw}x${vh}.png`) });
      assert.ok(await colours(page, png) > 50, `the ${vw}x${vh} screenshot is nearly blank`);
      const drawn = await drawnBox(page, png);
      const where = `drawn ${drawn.w}x${drawn.h} at ${drawn.x},${drawn.y} of ${drawn.width}x${drawn.height}`;
      t.diagnostic(`${vw}x${vh}: ${where}`);
      assert.equal(drawn.width, vw * scale, 'the screenshot is not at the device pixel ratio');
      assert.ok(Math.abs(drawn.w / drawn.h / (16 / 9) - 1) < 0.02, `not 16:9: ${where}`);
      assert.ok(Math.max(drawn.w / drawn.width, drawn.h / drawn.height) > 0.98, `not as large as fits: ${where}`);
      assert.ok(Math.abs(drawn.x + drawn.w / 2 - drawn.width / 2) < scale * 2 &&
                Math.abs(drawn.y + drawn.h / 2 - drawn.height / 2) < scale * 2, `not centred: ${where}`);
      // The canvas's drawing buffer has the device's pixels: the picture is sharp.
      const buffer = await page.evaluate(() => [canvas.width, canvas.height]);
      assert.deepEqual(buffer, [vw * scale, vh * scale], 'the drawing buffer is not at the device pixel ratio');
    }
    const { x, y } = await centre(page, 'menu/levels/level5');
    await page.touchscreen.tap(x, y);
    await waitShown(page, 'level5/panels/card0');
    await page.screenshot({ path: join(shots, `level5-${h}x${w}.png`) });
  });
}
