// The browser build's page tests: node run-tests.js BUILD_DIR [chromium|firefox]
// Each case opens the page fresh; the closing line counts passed and failed cases.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const assert = require('node:assert/strict');
const os = require('node:os');
const { execFileSync } = require('node:child_process');
const { startServer, launchBrowser, openPage, waitForEnd } = require('./harness.js');
const { warmUpTimes, differences } = require('./frames.js');

const SOURCE_DIR = path.resolve(__dirname, '../..');
const expectedLog = (name) =>
  fs.readFileSync(path.join(SOURCE_DIR, 'tests/e2e/expected', name), 'latin1');

const YES = '#control-1000', NO = '#control-2';
const RESOLUTIONS = [['#control-1021', '640 x 480'], ['#control-1022', '800 x 600'], ['#control-1023', '1024 x 768']];
const FULLSCREEN = '#control-1024', SOUND = '#control-1025';
const TITLE = /^Time elapsed:(-?\d+\.\d{6}) FPS:(\S+)$/;
const CAPTURE = process.env.KOVARO_CAPTURE ||
  path.join(SOURCE_DIR, 'build/release/tools/capture/kovaro-capture');

// The desktop's frame at this demo time and 640 x 480, drawn by Mesa's OpenGL 1.1.
function desktopFrame(at) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'kovaro-frame-'));
  try {
    const file = path.join(folder, 'frame.png');
    execFileSync(CAPTURE, ['--at', String(at), '--png', file], {
      cwd: SOURCE_DIR, stdio: 'ignore',
      env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy' },
    });
    return fs.readFileSync(file);
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

// Where the two frames may differ, measured on these machines (SwiftShader in Chromium, Mesa's
// llvmpipe on the desktop): texture filtering and blending round differently by a level or
// two, and the glow adds its blurred copy six times over, so most pixels of a glowing frame
// differ by up to 8 levels and a few by up to 16; beyond that differ only edges, where the
// rasterisers' rules differ, and smoothed lines, which SwiftShader draws without smoothing.
// Measured at the four times below: at most 1.14 % of the pixels differ by more than 16 levels,
// 0.19 % by more than 64. A wrong transform, colour, blend or missing pass changes far more.
const LEVELS_SMALL = 16, LEVELS_LARGE = 64;
const SHARE_OVER_SMALL = 0.02, SHARE_OVER_LARGE = 0.005;

async function openDialog(page, url) {
  await page.goto(url);
  await page.waitForSelector('#dialog:not([hidden])', { timeout: 120000 });
}

async function answer(page, { resolution, fullscreen, sound }) {
  await page.click(resolution);
  for (const [box, wanted] of [[FULLSCREEN, fullscreen], [SOUND, sound]]) {
    if (await page.$eval(box, (input) => input.checked) !== wanted) await page.click(box);
  }
  await page.click(YES);
}

async function waitForTitle(page, test = () => true) {
  await page.waitForFunction((source, flags) => {
    const match = new RegExp(source, flags).exec(document.title);
    return match !== null;
  }, { timeout: 120000 }, TITLE.source, TITLE.flags);
  for (;;) {
    const match = TITLE.exec(await page.title());
    if (match && test(Number(match[1]))) return Number(match[1]);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

function assertCleanEnd(result, logName) {
  assert.equal(result.exitCode, 0);
  assert.equal(result.logs['loki.htm'], expectedLog(logName));
  assert.match(result.logs['memleaks.log'], /Congratulations! No memory leaks found!/);
  assert.equal(result.logs['memory.log'], undefined, 'memory.log written: ' + result.logs['memory.log']);
}

async function assertEndOffered(page, logNames) {
  const links = await page.$$eval('#ended-logs a', (anchors) =>
    anchors.map((a) => ({ name: a.textContent, target: a.target, download: a.download })));
  assert.deepEqual(links.map((l) => l.name).sort(), [...logNames].sort());
  assert.equal(links.find((l) => l.name === 'loki.htm').target, '_blank');
  assert.equal(await page.$eval('#play-again', (b) => b.textContent), 'Play again');
  assert.equal(await page.$eval('#ended', (e) => e.hidden), false);
}

const cases = [
  ['the dialog shows its title, texts and defaults as labelled controls', async ({ page, url }) => {
    await openDialog(page, url);
    assert.equal(await page.$eval('#dialog-title', (e) => e.textContent), 'Kovaro v. 0.4');
    const controls = await page.$$eval('#dialog input', (inputs) => inputs.map((input) => ({
      id: '#' + input.id, type: input.type, name: input.name, checked: input.checked,
      label: input.labels[0].textContent.trim() })));
    assert.deepEqual(controls, [
      ...RESOLUTIONS.map(([id, label]) => ({ id, type: 'radio', name: 'resolution', checked: id === '#control-1023', label })),
      { id: FULLSCREEN, type: 'checkbox', name: '', checked: true, label: 'Fullscreen' },
      { id: SOUND, type: 'checkbox', name: '', checked: true, label: 'Sound' },
    ]);
    const buttons = await page.$$eval('#dialog button', (all) => all.map((b) => [b.id, b.textContent, b.type]));
    assert.deepEqual(buttons, [['control-1000', 'Yes', 'submit'], ['control-2', 'No', 'button']]);
    const picture = await page.$eval('#dialog-picture', (c) => [c.width, c.height]);
    assert.deepEqual(picture, [195, 290]);
  }],

  ...[['"No"', (page) => page.click(NO)], ['Escape in the dialog', (page) => page.keyboard.press('Escape')]]
    .map(([how, decline]) => [`${how} ends the program and the page offers its logs and another run`, async ({ page, url }) => {
      await openDialog(page, url);
      await decline(page);
      const result = await waitForEnd(page);
      assertCleanEnd(result, 'loki-start-up-ended.htm');
      await assertEndOffered(page, ['loki.htm', 'memleaks.log']);
    }]),

  // A picture that cannot be read ends the start-up without a message of its own: the page
  // shows that the program ended, with the log that says how far it came.
  ['a missing picture ends the start-up, and the page shows the end with the log', async ({ page, url }) => {
    await openDialog(page, url + '?without=gfx/visual6.pcx');
    await page.keyboard.press('Enter');
    const result = await waitForEnd(page);
    assert.equal(await page.$$eval('.message', (boxes) => boxes.length), 0);
    assertCleanEnd(result, 'loki-start-up-ended.htm');
    await assertEndOffered(page, ['loki.htm', 'memleaks.log']);
  }],

  ['"Yes" at 640 x 480 in a window draws in a 640 x 480 canvas, titled with the time; Escape ends', async ({ page, url }) => {
    await openDialog(page, url);
    await answer(page, { resolution: '#control-1021', fullscreen: false, sound: true });
    await waitForTitle(page, (elapsed) => elapsed > 0.5);
    const canvas = await page.$eval('#canvas', (c) => [c.width, c.height, c.clientWidth, c.clientHeight]);
    assert.deepEqual(canvas, [640, 480, 640, 480]);
    await page.keyboard.press('Escape');
    const result = await waitForEnd(page);
    assertCleanEnd(result, 'loki-accept.htm');
    await assertEndOffered(page, ['loki.htm', 'memleaks.log']);
  }],

  // The dialog does not wait for the music's decoding: a "Yes" given before it ends waits,
  // showing the progress, and then starts the demo with the music. The decoding is held here
  // until the test lets it go.
  ['"Yes" before the music is decoded waits for the decoding, then starts the demo', async ({ page, url }) => {
    await page.evaluateOnNewDocument(() => {
      const decode = BaseAudioContext.prototype.decodeAudioData;
      const held = new Promise((resolve) => { window.releaseDecoding = resolve; });
      BaseAudioContext.prototype.decodeAudioData = function (...args) {
        const decoded = decode.apply(this, args);
        return held.then(() => decoded);
      };
    });
    await openDialog(page, url);
    await answer(page, { resolution: '#control-1021', fullscreen: false, sound: true });
    const shown = () => page.evaluate(() => ({
      dialog: !document.getElementById('dialog').hidden, loading: !document.getElementById('loading').hidden,
      text: document.getElementById('loading-text').textContent, stage: !document.getElementById('stage').hidden }));
    assert.deepEqual(await shown(), { dialog: false, loading: true, text: 'Decoding the music…', stage: false });
    await page.evaluate(() => window.releaseDecoding());
    await waitForTitle(page);
    assert.deepEqual(await shown(), { dialog: false, loading: false, text: 'Decoding the music…', stage: true });
    await page.keyboard.press('Escape');
    assertCleanEnd(await waitForEnd(page), 'loki-accept.htm');
  }],

  // The music is a file of its own beside the program: without it the page says so and the
  // program does not start.
  ['a music file that does not load is shown as text in the page', async ({ page, url }) => {
    await page.setRequestInterception(true);
    page.on('request', (request) => {
      if (request.url().endsWith('/sound/song.mp3')) request.respond({ status: 404, body: '' });
      else request.continue();
    });
    await page.goto(url);
    await page.waitForSelector('#failure:not([hidden])', { timeout: 120000 });
    assert.match(await page.$eval('#failure', (e) => e.textContent),
                 /^sound\/song\.mp3 did not load \(404 [^)]*\): check that it is served beside this page\.$/);
    assert.equal(await page.$eval('#dialog', (e) => e.hidden), true);
  }, { allowErrors: true }],

  // The song is 44.1 kHz: played at its own rate, nothing is resampled on the way.
  ['"Yes" with sound starts the music from the click at the song\'s own rate', async ({ page, url }) => {
    await openDialog(page, url);
    await answer(page, { resolution: '#control-1021', fullscreen: false, sound: true });
    await waitForTitle(page);
    const audio = () => page.evaluate(() => ({
      state: Module.kovaroAudio.context.state, rate: Module.kovaroAudio.context.sampleRate,
      time: Module.kovaroAudio.context.currentTime, paused: Module.kovaroAudio.paused }));
    // Where the browser holds the sound back after the dialog's click (Firefox), the page asks
    // for another click.
    if (await page.evaluate(() => Module.kovaroAudio.context.state === 'suspended')) {
      await page.click('#sound-note');
      await page.waitForFunction(() => Module.kovaroAudio.context.state !== 'suspended', { timeout: 10000 });
      assert.equal(await page.$eval('#sound-note', (note) => note.hidden), true);
    }
    const first = await audio();
    assert.deepEqual([first.state, first.rate, first.paused], ['running', 44100, false]);
    await page.waitForFunction((start) => Module.kovaroAudio.context.currentTime > start + 0.5,
                               { timeout: 60000 }, first.time);
    await page.keyboard.press('Escape');
    await waitForEnd(page);
    // Firefox on this machine keeps the context suspended even after further clicks (measured
    // with puppeteer's clicks on a virtual display, where it has no sound device).
  }, { browsers: ['chromium'] }],

  ['without sound the demo runs on the timer', async ({ page, url }) => {
    await openDialog(page, url);
    await answer(page, { resolution: '#control-1021', fullscreen: false, sound: false });
    await waitForTitle(page, (elapsed) => elapsed > 1.5);
    await page.keyboard.press('Escape');
    const result = await waitForEnd(page);
    const rows = result.logs['loki.htm'].split("Can't load file: Sound suppor disabled").length - 1;
    assert.equal(rows, 1);
  }],

  // On the fixed clock the title's elapsed time is exact: a seek counts twice there. The keys
  // go down and up within one task, so no frame sees them held (a held key seeks every frame).
  ...[['Right', ['ArrowRight'], 21], ['Shift+Right', ['Shift', 'ArrowRight'], 30], ['Left', ['ArrowLeft'], 19]]
    .map(([name, keys, seconds]) => [`${name} seeks the clock`, async ({ page, url }) => {
      await openDialog(page, url + '?at=20000');
      await answer(page, { resolution: '#control-1021', fullscreen: false, sound: false });
      await waitForTitle(page, (elapsed) => elapsed === 20);
      await page.evaluate((keys) => {
        const send = (type, key) => document.dispatchEvent(
          new KeyboardEvent(type, { key, shiftKey: keys.includes('Shift'), bubbles: true }));
        keys.forEach((key) => send('keydown', key));
        [...keys].reverse().forEach((key) => send('keyup', key));
      }, keys);
      assert.equal(await waitForTitle(page, (elapsed) => elapsed !== 20), seconds);
      await page.keyboard.press('Escape');
      await waitForEnd(page);
    }]),

  // Each frame is drawn after the same frames that kovaro-capture draws before it, so the
  // state that one effect leaves to the next is the same.
  ...[10000, 60000, 90000, 140000].map((at) => [`the frame at ${at} ms equals the desktop's`, async ({ page, url }) => {
    const expected = desktopFrame(at);
    await openDialog(page, url + '?at=' + [...warmUpTimes(at), at].join(','));
    await answer(page, { resolution: '#control-1021', fullscreen: false, sound: false });
    await waitForTitle(page, (elapsed) => elapsed === at / 1000);
    // The frame at that time is drawn again each frame from now on.
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    const shot = await (await page.$('#canvas')).screenshot({ type: 'png' });
    const { histogram, sizes } = await differences(page, shot, expected);
    assert.equal(sizes, undefined, 'sizes differ');
    const pixels = histogram.reduce((sum, count) => sum + count, 0);
    const over = (levels) => histogram.slice(levels + 1).reduce((sum, count) => sum + count, 0) / pixels;
    assert.ok(over(LEVELS_SMALL) <= SHARE_OVER_SMALL, `${(over(LEVELS_SMALL) * 100).toFixed(2)} % differ by more than ${LEVELS_SMALL}`);
    assert.ok(over(LEVELS_LARGE) <= SHARE_OVER_LARGE, `${(over(LEVELS_LARGE) * 100).toFixed(2)} % differ by more than ${LEVELS_LARGE}`);
    await page.keyboard.press('Escape');
    await waitForEnd(page);
  }]),
];

async function main() {
  const [buildDir, browserKind = 'chromium'] = process.argv.slice(2);
  if (!buildDir) {
    console.error('usage: node run-tests.js BUILD_DIR [chromium|firefox]');
    process.exit(2);
  }
  const only = process.env.KOVARO_WEB_TEST_FILTER;
  const server = await startServer(path.resolve(buildDir));
  let browser;
  let passed = 0, failed = 0;
  try {
    browser = await launchBrowser(browserKind);
    for (const [name, run, options = {}] of cases) {
      if (only && !name.includes(only)) continue;
      if (options.browsers && !options.browsers.includes(browserKind)) continue;
      const { page, errors } = await openPage(browser);
      try {
        await run({ page, url: server.url + 'index.html' });
        if (!options.allowErrors) assert.deepEqual(errors, [], 'console errors');
        passed++;
        console.log(`ok ${name}`);
      } catch (error) {
        failed++;
        console.log(`FAIL ${name}\n  ${String(error.stack || error).split('\n').slice(0, 12).join('\n  ')}`);
      } finally {
        await page.close();
      }
    }
  } finally {
    if (browser) await browser.close();
    await server.stop();
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

main().catch((error) => {
  console.error(error);
  console.log('0 passed, 1 failed');
  process.exit(1);
});
