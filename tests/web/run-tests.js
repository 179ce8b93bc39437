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
const { installTap, tappedCount, waitForTapped, tappedPlaces, breakEvents } = require('./output-tap.js');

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

// Starts the demo at 640 x 480 in a window with sound, then holds the sound back as a browser
// does that lets no resume through: the context is suspended and every resume turned away.
async function startHoldingTheSoundBack(page, url) {
  await openDialog(page, url);
  await answer(page, { resolution: '#control-1021', fullscreen: false, sound: true });
  await waitForTitle(page);
  await page.evaluate(async () => {
    const context = Module.kovaroAudio.context;
    context.resume = () => Promise.resolve();
    await context.suspend();
  });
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

async function sendKeys(page, keys) {
  await page.evaluate((keys) => {
    const send = (type, key) => document.dispatchEvent(
      new KeyboardEvent(type, { key, shiftKey: keys.includes('Shift'), bubbles: true }));
    keys.forEach((key) => send('keydown', key));
    [...keys].reverse().forEach((key) => send('keyup', key));
  }, keys);
}

const nextFrames = (page) =>
  page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));

const SONG_RATE = 44100;
const TAP_PIECE = 2048, HEARD_WITHIN_MS = 300, SLOW_FRAME_MS = 250;
// How far the music's clock may run ahead of what was heard: the page knows what the output
// played only to an audio quantum (128 frames), and the position is in whole milliseconds.
const CLOCK_GRAIN_MS = 128 / SONG_RATE * 1000 + 1;

// What the output played from the tap's third piece (the first may begin before the tap is
// connected) until well after the keys: exactly one jump, after the keys, is allowed; every
// other place goes on in the song from the place before. Resolves with that jump.
async function heardJump(page, keys, extraMs = 0) {
  await waitForTapped(page, 4);
  const before = await tappedCount(page);
  await sendKeys(page, keys);
  await waitForTapped(page, before + Math.ceil((HEARD_WITHIN_MS + extraMs) / 1000 * SONG_RATE / TAP_PIECE) + 3);
  const events = breakEvents(await tappedPlaces(page)).filter((event) => event.from >= 2);
  assert.equal(events.length, 1, 'breaks: ' + JSON.stringify(events));
  assert.ok(events[0].from >= before, 'the music jumped before the key');
  assert.notEqual(events[0].ms, null, 'the music did not go on from a place in the song');
  return events[0];
}

// In fullscreen a browser may keep the first Escape to leave fullscreen.
async function endWithEscape(page) {
  for (let tries = 0; tries < 3; tries++) {
    await page.keyboard.press('Escape');
    try {
      return await waitForEnd(page, 5000);
    } catch (error) {
      // pressed again
    }
  }
  return waitForEnd(page);
}

function assertCleanEnd(result, logName, exitCode = 0) {
  assert.equal(result.exitCode, exitCode);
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

  // A picture that cannot be read ends the start-up without a message box: the page shows
  // that the program ended with a failure, with the log whose red row names the picture.
  ['a missing picture ends the start-up, and the page shows the end with the log', async ({ page, url }) => {
    const warnings = [];
    page.on('console', (message) => { if (['warn', 'warning'].includes(message.type())) warnings.push(message.text()); });
    await openDialog(page, url + '?without=gfx/visual6.pcx');
    await page.keyboard.press('Enter');
    const result = await waitForEnd(page);
    assert.equal(await page.$$eval('.message', (boxes) => boxes.length), 0);
    assertCleanEnd(result, 'loki-missing-picture.htm', 1);
    await assertEndOffered(page, ['loki.htm', 'memleaks.log']);
    // The canvas was shown before the pictures were read, as the desktop's window is.
    assert.equal(await page.$eval('#ended-text', (e) => e.textContent),
      'The demo ended. It stopped on an error: the log tells more.');
    // Standard error goes to the console's warnings, and holds the reason alone.
    assert.deepEqual(warnings, ['kovaro: gfx/visual6.pcx: cannot open: No such file or directory',
      '  the demo needs every one of its 8 pictures in its gfx folder',
      '  kovaro-assets check says what every picture needs']);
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

  // Each file the page needs, missing, is told in the page's own words, and nothing else.
  ...['kovaro.js', 'kovaro.wasm', 'kovaro.data'].map((file) => [`a missing ${file} is shown as text in the page`, async ({ page, url }) => {
    await page.setRequestInterception(true);
    page.on('request', (request) => {
      if (request.url().endsWith('/' + file)) request.respond({ status: 404, body: '' });
      else request.continue();
    });
    await page.goto(url);
    await page.waitForSelector('#failure:not([hidden])', { timeout: 120000 });
    await nextFrames(page);
    assert.match(await page.$eval('#failure', (e) => e.textContent),
                 new RegExp(`^${file.replace('.', '\\.')} did not load \\(404 [^)]*\\): check that it is served beside this page\\.$`));
    assert.equal(await page.$eval('#dialog', (e) => e.hidden), true);
  }, { allowErrors: true }]),

  // Without WebGL 2 nothing more is fetched than the page itself, and it says why.
  ['a browser without WebGL 2 fetches nothing more and says so', async ({ page, url }) => {
    await page.evaluateOnNewDocument(() => {
      const getContext = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === 'webgl2' ? null : getContext.call(this, kind, ...rest);
      };
    });
    const fetched = [];
    page.on('request', (request) => { if (!request.url().startsWith('data:')) fetched.push(request.url().replace(/.*\//, '')); });
    const said = [];
    page.on('console', (message) => said.push(message.text()));
    await page.goto(url);
    await page.waitForSelector('#failure:not([hidden])', { timeout: 120000 });
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.match(await page.$eval('#failure', (e) => e.textContent), /^This browser offers no WebGL 2, which the demo draws with\./);
    assert.deepEqual(fetched.filter((name) => !['index.html', 'kovaro.css', 'kovaro-page.js'].includes(name)), []);
    assert.deepEqual(said.filter((text) => /preload/.test(text)), []);
  }, { allowErrors: true }],

  // The dialog shows as soon as the program and its pictures are here: the music's bytes
  // are held back here until the test lets them go. A "Yes" meanwhile waits with the bar,
  // which counts the music too, and then starts the demo with the music.
  ['the dialog does not wait for the music; a "Yes" meanwhile waits with the bar', async ({ page, url, buildDir }) => {
    await page.setRequestInterception(true);
    let release;
    const released = new Promise((resolve) => { release = resolve; });
    page.on('request', (request) => {
      if (!request.url().endsWith('/sound/song.mp3') || request.method() !== 'GET') return request.continue();
      released.then(() => request.respond({ status: 200, contentType: 'audio/mpeg',
                                            body: fs.readFileSync(path.join(buildDir, 'sound/song.mp3')) }));
    });
    await openDialog(page, url);
    await answer(page, { resolution: '#control-1021', fullscreen: false, sound: true });
    const shown = () => page.evaluate(() => ({
      dialog: !document.getElementById('dialog').hidden, loading: !document.getElementById('loading').hidden,
      text: document.getElementById('loading-text').textContent, stage: !document.getElementById('stage').hidden }));
    assert.deepEqual(await shown(), { dialog: false, loading: true, text: 'Downloading the music…', stage: false });
    const sizes = ['kovaro.js', 'kovaro.wasm', 'kovaro.data', 'sound/song.mp3'].map((f) => fs.statSync(path.join(buildDir, f)).size);
    const program = (sizes[0] + sizes[1] + sizes[2]) / (sizes[0] + sizes[1] + sizes[2] + sizes[3]);
    const bar = await page.$eval('#loading-bar', (b) => b.value);
    assert.ok(Math.abs(bar - program) < 0.001, `the bar shows ${bar}, the program's files are ${program} of all`);
    release();
    await waitForTitle(page);
    await page.keyboard.press('Escape');
    assertCleanEnd(await waitForEnd(page), 'loki-accept.htm');
  }],

  // On a slow link (network emulation) the bar counts every byte from the start, program
  // included, and never moves back.
  ['on a slow link the bar counts everything from the start and never moves back', async ({ page, url, buildDir }) => {
    await page.setCacheEnabled(false);  // earlier cases fetched the same files
    const session = await page.createCDPSession();
    await session.send('Network.enable');
    await session.send('Network.emulateNetworkConditions', { offline: false, latency: 20, downloadThroughput: 1e6, uploadThroughput: 1e6 });
    await page.evaluateOnNewDocument(() => {
      window.barValues = [];
      new MutationObserver(() => {
        const bar = document.getElementById('loading-bar');
        if (bar && bar.hasAttribute('value')) window.barValues.push(bar.value);
      }).observe(document, { subtree: true, attributes: true, attributeFilter: ['value'] });
    });
    await openDialog(page, url);
    const sizes = ['kovaro.js', 'kovaro.wasm', 'kovaro.data', 'sound/song.mp3'].map((f) => fs.statSync(path.join(buildDir, f)).size);
    const program = (sizes[0] + sizes[1] + sizes[2]) / (sizes[0] + sizes[1] + sizes[2] + sizes[3]);
    await answer(page, { resolution: '#control-1021', fullscreen: false, sound: true });
    await waitForTitle(page);
    const values = await page.evaluate(() => window.barValues);
    assert.ok(values.length > 10, 'the bar moved ' + values.length + ' times');
    assert.ok(values[0] < 0.05, 'first shown: ' + values[0]);
    for (let i = 1; i < values.length; i++) assert.ok(values[i] >= values[i - 1], `back from ${values[i - 1]} to ${values[i]}`);
    assert.ok(values.some((v) => v > program * 0.4 && v < program * 0.6), 'the program\'s files not counted: ' + values);
    assert.equal(values[values.length - 1], 1);
    await page.keyboard.press('Escape');
    assertCleanEnd(await waitForEnd(page), 'loki-accept.htm');
  }, { browsers: ['chromium'] }],

  // With the keyboard alone: Tab reaches every control, each shows a focus mark, and Return
  // presses the focused button ("No" here), the default one from any other control. The end
  // page then says that nothing played and has the focus on "Play again".
  ['with the keyboard alone every control shows the focus, and Return presses the focused button', async ({ page, url }) => {
    await openDialog(page, url);
    const focused = () => page.evaluate(() => {
      const e = document.activeElement;
      const style = getComputedStyle(e);
      return { id: e.id, marked: style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) > 0 };
    });
    const visited = [await focused()];
    for (let i = 0; i < 3; i++) {
      await page.keyboard.down('Shift');
      await page.keyboard.press('Tab');
      await page.keyboard.up('Shift');
      visited.push(await focused());
    }
    for (let i = 0; i < 4; i++) {
      await page.keyboard.press('Tab');
      visited.push(await focused());
    }
    assert.deepEqual(visited.map((v) => v.id), ['control-1000', 'control-1025', 'control-1024', 'control-1023',
      'control-1024', 'control-1025', 'control-1000', 'control-2']);
    assert.deepEqual(visited.filter((v) => !v.marked), []);
    const picture = await page.evaluate(() => {
      const [d, p] = ['dialog', 'dialog-picture'].map((id) => document.getElementById(id).getBoundingClientRect());
      return [p.left - d.left, d.right - p.right];
    });
    assert.ok(Math.abs(picture[0] - picture[1]) <= 1, 'the picture is off centre: ' + picture);
    await page.keyboard.press('Enter');
    assertCleanEnd(await waitForEnd(page), 'loki-start-up-ended.htm');
    assert.equal(await page.$eval('#ended-text', (e) => e.textContent), 'The demo did not start.');
    assert.deepEqual(await focused(), { id: 'play-again', marked: true });
  }],
  ['Return on a focused check box starts the demo, as the default button', async ({ page, url }) => {
    await openDialog(page, url);
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    await page.keyboard.press(' ');  // Fullscreen off: the title shows the demo's time
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'control-1025');
    await page.keyboard.press('Enter');
    await waitForTitle(page);
    await endWithEscape(page);
    assert.equal(await page.$eval('#ended-text', (e) => e.textContent), 'The demo ended.');
  }],

  // At real sizes (phones with touch, a small laptop, a common window) the dialog, and then the
  // canvas with its note, fit the page without scrolling; 1024 x 768 is chosen, the largest.
  ...[[390, 844, true], [844, 390, true], [1024, 600, false], [1280, 800, false]].map(([width, height, phone]) =>
    [`at ${width} x ${height} the dialog and the demo fit without scrolling`, async ({ page, url, browserKind }) => {
      const touch = phone && browserKind === 'chromium';
      await page.setViewport({ width, height, hasTouch: touch, isMobile: touch });
      await openDialog(page, url + '?at=20000');
      const fits = (ids) => page.evaluate((ids) => {
        const root = document.scrollingElement;
        const outside = ids.filter((id) => {
          const r = document.getElementById(id).getBoundingClientRect();
          return r.top < 0 || r.left < 0 || r.bottom > innerHeight + 0.5 || r.right > innerWidth + 0.5;
        });
        return { outside, scrolls: root.scrollHeight > innerHeight || root.scrollWidth > innerWidth };
      }, ids);
      assert.deepEqual(await fits(['dialog']), { outside: [], scrolls: false });
      await answer(page, { resolution: '#control-1023', fullscreen: false, sound: false });
      await waitForTitle(page);
      assert.deepEqual(await fits(['canvas', 'stage-note']), { outside: [], scrolls: false });
      await page.keyboard.press('Escape');
      await waitForEnd(page);
    }]),

  // Where a click on the note does not start the sound either (Firefox here, and a test hook
  // that turns every resume away), the note says that the demo plays without sound.
  ['a click that does not start the sound makes the note say the demo plays without it', async ({ page, url }) => {
    await startHoldingTheSoundBack(page, url);
    const note = () => page.$eval('#sound-note', (n) => (n.hidden ? '' : n.textContent));
    assert.equal(await note(), 'The browser holds the sound back: click here to start it.');
    await page.click('#sound-note');
    await page.waitForFunction(() => document.getElementById('sound-note').textContent.startsWith('The browser does not start'), { timeout: 10000 });
    assert.equal(await note(), 'The browser does not start the sound: the demo plays without it.');
    await page.keyboard.press('Escape');
    await waitForEnd(page);
  }],

  // The song is 44.1 kHz: played at its own rate, nothing is resampled on the way.
  ['"Yes" with sound starts the music from the click at the song\'s own rate', async ({ page, url }) => {
    const said = [];
    page.on('console', (message) => said.push(message.text()));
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
    // Played on the audio thread: no script processor, and none of its warnings. The worklet's
    // module loads on its own time, so the title can show before the node exists (by 76 ms once).
    await page.waitForFunction(() => Module.kovaroAudio.node !== null, { timeout: 30000 });
    assert.equal(await page.evaluate(() => Module.kovaroAudio.node.constructor.name), 'AudioWorkletNode', said.join('\n'));
    assert.deepEqual(said.filter((text) => /ScriptProcessor/.test(text)), []);
    await page.waitForFunction((start) => Module.kovaroAudio.context.currentTime > start + 0.5,
                               { timeout: 60000 }, first.time);
    await page.keyboard.press('Escape');
    await waitForEnd(page);
    // Firefox on this machine keeps the context suspended even after further clicks (measured
    // with puppeteer's clicks on a virtual display, where it has no sound device).
  }, { browsers: ['chromium'] }],

  // The music is the demo's clock: a seek moves what is heard. What reaches the output after
  // the seek comes from the song one step from the place heard at the key, less what was heard
  // between the key and the seek reaching the output: the output's queue is dropped then, so
  // that is the wait for the next frame and the flush (measured here: 10 to 50 ms). A seek must
  // be heard within 300 ms.
  ...[['Right', ['ArrowRight'], 500], ['Shift+Right', ['Shift', 'ArrowRight'], 5000], ['Left', ['ArrowLeft'], -500]]
    .map(([name, keys, step]) => [`${name} seeks the music`, async ({ page, url }) => {
      await openDialog(page, url);
      await answer(page, { resolution: '#control-1021', fullscreen: false, sound: true });
      await waitForTitle(page, (elapsed) => elapsed > 2);
      await installTap(page);
      const jump = await heardJump(page, keys);
      assert.ok(jump.ms > step - HEARD_WITHIN_MS && jump.ms <= step + CLOCK_GRAIN_MS, `the music moved ${jump.ms} ms`);
      await page.keyboard.press('Escape');
      await waitForEnd(page);
    }, { browsers: ['chromium'] }]),

  // A phone's page thread can be that slow: the sound is played on the audio thread from a
  // queue the page keeps longer than its slowest frames, so the music plays on without a break;
  // a seek then waits for the next frame to be taken.
  ['with frames of 250 ms the music plays on whole, and a seek is heard', async ({ page, url }) => {
    await openDialog(page, url);
    await answer(page, { resolution: '#control-1021', fullscreen: false, sound: true });
    await waitForTitle(page, (elapsed) => elapsed > 1);
    await installTap(page);
    const session = await page.createCDPSession();
    await session.send('Emulation.setCPUThrottlingRate', { rate: 6 });
    // Each frame holds the thread until 250 ms after it began, whatever this machine's speed.
    await page.evaluate((frameMs) => {
      window.slowFrames = [];
      const hold = (time) => {
        if (window.slowFrames === null) return;
        window.slowFrames.push(time);
        while (performance.now() - time < frameMs) { /* the page's thread is busy */ }
        requestAnimationFrame(hold);
      };
      requestAnimationFrame(hold);
    }, SLOW_FRAME_MS);
    await waitForTapped(page, (await tappedCount(page)) + Math.ceil(10 * SONG_RATE / TAP_PIECE));
    const jump = await heardJump(page, ['ArrowRight'], 2 * SLOW_FRAME_MS);
    const frames = await page.evaluate(() => { const times = window.slowFrames; window.slowFrames = null; return times; });
    await session.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    const intervals = frames.slice(1).map((time, i) => time - frames[i]).sort((x, y) => x - y);
    assert.ok(intervals[Math.floor(intervals.length / 2)] >= SLOW_FRAME_MS, 'frames were not slowed: ' + intervals);
    assert.ok(jump.ms > 500 - HEARD_WITHIN_MS - 2 * SLOW_FRAME_MS && jump.ms <= 500 + CLOCK_GRAIN_MS, `the music moved ${jump.ms} ms`);
    await page.keyboard.press('Escape');
    await waitForEnd(page);
  }, { browsers: ['chromium'] }],

  // Held back by the browser (Firefox on this machine, and here a test hook in any browser:
  // the context suspended and every resume turned away), the music's clock runs on the page's
  // timer: seeked to 11 s before the end, the demo reaches its end by itself, with no lost-output
  // row, since the sound may still start.
  ['while the browser holds the sound back, the music\'s clock runs on and the demo ends by itself', async ({ page, url }) => {
    await startHoldingTheSoundBack(page, url);
    assert.equal(await page.$eval('#sound-note', (note) => note.hidden), false);
    assert.equal(await page.evaluate(() => Module.kovaroAudio.context.state), 'suspended');
    const SEEKS = 37;  // 185 s of the 196 s timeline: the clock must run 11 s more
    for (let i = 0; i < SEEKS && await page.evaluate(() => window.kovaroResult === undefined); i++) {
      await sendKeys(page, ['Shift', 'ArrowRight']);
      await nextFrames(page);
    }
    const result = await waitForEnd(page, 60000);
    assertCleanEnd(result, 'loki-accept.htm');
  }],

  // Suspended after the start (a test hook; nothing resumes it but a click on the page's note)
  // and resumed by that click, the music goes on from where the clock ran to meanwhile: the
  // distance in the song between the last buffer before and the first after is the time between
  // them, give or take the buffers the output holds and a slow frame.
  ['a suspended sound keeps the clock running, and a click resumes the music from there', async ({ page, url }) => {
    await openDialog(page, url);
    await answer(page, { resolution: '#control-1021', fullscreen: false, sound: true });
    await waitForTitle(page, (elapsed) => elapsed > 1);
    await installTap(page);
    await waitForTapped(page, 3);
    await page.evaluate(() => Module.kovaroAudio.context.suspend());
    const before = await tappedCount(page);
    const HOLD_MS = 4000;
    await new Promise((resolve) => setTimeout(resolve, HOLD_MS));
    assert.equal(await page.$eval('#sound-note', (note) => note.hidden), false);
    await page.click('#sound-note');
    await page.waitForFunction(() => Module.kovaroAudio.context.state === 'running', { timeout: 10000 });
    const resumedAt = await page.evaluate(() => performance.now());
    // Located only once all is recorded: the search holds up the page's thread.
    await waitForTapped(page, before + 26);
    const places = await tappedPlaces(page);
    // The piece the recorder was filling at the suspension holds both sides; the first after
    // the resume that the next one goes on from is wholly after it.
    const last = places[before - 1];
    const next = places.find((place, i) => i >= before && place.at > resumedAt && place.first !== null &&
      places[i + 1] !== undefined && places[i + 1].first === place.first + TAP_PIECE);
    assert.ok(last.first !== null && next !== undefined, 'a piece not found in the song');
    const heardSeconds = (next.first - last.first) / SONG_RATE;
    const realSeconds = (next.at - last.at) / 1000;
    assert.ok(realSeconds >= HOLD_MS / 1000);
    assert.ok(heardSeconds >= realSeconds - 1.5 && heardSeconds <= realSeconds + 0.5,
              `the song moved ${heardSeconds} s in ${realSeconds} s`);
    // From there on it plays on whole.
    const after = breakEvents(places).filter((event) => event.from > places.indexOf(next));
    assert.deepEqual(after, [], 'breaks after the resume');
    await page.keyboard.press('Escape');
    assertCleanEnd(await waitForEnd(page), 'loki-accept.htm');
  }, { browsers: ['chromium'] }],

  // Closed by the browser, the sound is lost for good: the log says so once and the demo goes
  // on, on the clock the page's timer keeps.
  ['a sound closed by the browser is reported lost once, and the demo goes on', async ({ page, url }) => {
    await openDialog(page, url);
    await answer(page, { resolution: '#control-1021', fullscreen: false, sound: true });
    await waitForTitle(page);
    await page.evaluate(() => Module.kovaroAudio.context.close());
    const start = await waitForTitle(page);
    await waitForTitle(page, (elapsed) => elapsed > start + 1);
    await page.keyboard.press('Escape');
    const result = await waitForEnd(page);
    const rows = result.logs['loki.htm'].split('Sound output lost: the demo goes on without sound').length - 1;
    assert.equal(rows, 1);
  }],

  // A hidden tab draws nothing (no animation frames) but the music and the clock go on: the
  // title after coming back is at least the hidden time further, and so is the music.
  ['a hidden page keeps the music and the clock going; frames resume at their time', async ({ page, url, browser, browserKind }) => {
    await openDialog(page, url);
    await answer(page, { resolution: '#control-1021', fullscreen: false, sound: true });
    await waitForTitle(page, (elapsed) => elapsed > 1);
    const hearsMusic = browserKind === 'chromium';  // Firefox here holds the sound back
    if (hearsMusic) await installTap(page);
    const shown = await waitForTitle(page);
    const hiddenAt = Date.now();
    const other = await browser.newPage();
    try {
      await other.bringToFront();
      await page.waitForFunction(() => document.visibilityState === 'hidden', { timeout: 10000 });
      const count = hearsMusic ? await tappedCount(page) : 0;
      await new Promise((resolve) => setTimeout(resolve, 3000));
      if (hearsMusic) assert.ok(await tappedCount(page) > count, 'no music while hidden');
    } finally {
      await other.close();
    }
    await page.bringToFront();
    await page.waitForFunction(() => document.visibilityState === 'visible', { timeout: 10000 });
    const hiddenSeconds = (Date.now() - hiddenAt) / 1000;
    const after = await waitForTitle(page, (elapsed) => elapsed !== shown);
    assert.ok(after >= shown + hiddenSeconds - 1, `title from ${shown} to ${after} over ${hiddenSeconds} s`);
    if (hearsMusic) {
      const places = await tappedPlaces(page);
      const [first, last] = [places[0], places[places.length - 1]];
      const heardSeconds = (last.first - first.first) / SONG_RATE;
      assert.ok(heardSeconds >= (last.at - first.at) / 1000 - 1, `the song moved ${heardSeconds} s`);
      assert.ok(heardSeconds >= hiddenSeconds - 1);
    }
    await page.keyboard.press('Escape');
    await waitForEnd(page);
  }],

  // "Yes" with the Fullscreen box asks the browser from the click; the page says what Escape
  // does there, and in fullscreen the title is left alone.
  ['"Yes" with Fullscreen puts the demo in fullscreen from the click', async ({ page, url }) => {
    await openDialog(page, url);
    await answer(page, { resolution: '#control-1021', fullscreen: true, sound: false });
    await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 60000 });
    assert.equal(await page.evaluate(() => document.fullscreenElement.id), 'stage');
    assert.match(await page.$eval('#stage-note', (note) => note.hidden ? '' : note.textContent),
                 /In fullscreen the browser takes the first Escape to leave fullscreen: press it again to end the demo\./);
    await page.waitForFunction(() => document.querySelector('#canvas').width === 640, { timeout: 60000 });
    await nextFrames(page);
    assert.doesNotMatch(await page.title(), TITLE);
    await endWithEscape(page);
  }, { browsers: ['chromium'] }],

  // Where the browser refuses fullscreen, the demo plays in the page. Refused at once (a
  // permissions policy, as a host or an embedding page may set), the program knows and keeps
  // the title, as a desktop does in a popup; refused later, the request's answer comes after
  // the click, and the demo plays in the page all the same.
  ...[['a permissions policy', async (page, buildDir) => {
    await page.setRequestInterception(true);
    page.on('request', (request) => {
      if (!request.url().endsWith('/index.html')) return request.continue();
      return request.respond({ status: 200, contentType: 'text/html; charset=utf-8',
        headers: { 'Permissions-Policy': 'fullscreen=()' },
        body: fs.readFileSync(path.join(buildDir, 'index.html')) });
    });
  }, true], ['the browser\'s answer to the request', async (page) => {
    await page.evaluateOnNewDocument(() => {
      Element.prototype.requestFullscreen = () => Promise.reject(new TypeError('refused'));
    });
  }, false]].map(([refusal, refuse, titled]) => [`fullscreen refused by ${refusal}: the demo plays in the page`, async ({ page, url, buildDir }) => {
    await refuse(page, buildDir);
    await openDialog(page, url);
    await answer(page, { resolution: '#control-1021', fullscreen: true, sound: true });
    await page.waitForFunction(() => document.querySelector('#canvas').clientWidth === 640, { timeout: 60000 });
    await nextFrames(page);
    await nextFrames(page);
    const shown = await page.evaluate(() => ({
      fullscreen: document.fullscreenElement, stage: document.querySelector('#stage').hidden,
      size: [document.querySelector('#canvas').clientWidth, document.querySelector('#canvas').clientHeight] }));
    assert.deepEqual(shown, { fullscreen: null, stage: false, size: [640, 480] });
    if (titled) await waitForTitle(page);
    await page.keyboard.press('Escape');
    assertCleanEnd(await waitForEnd(page), 'loki-accept.htm');
  }, { browsers: ['chromium'] }]),

  // Touch alone: taps choose and start; no key and no mouse.
  ['on a touch screen alone, tapping "Yes" starts the demo', async ({ page, url }) => {
    await page.setViewport({ width: 1280, height: 1024, hasTouch: true, isMobile: false });
    await openDialog(page, url);
    for (const control of ['#control-1021', FULLSCREEN]) await (await page.$(control)).tap();
    assert.deepEqual(await page.$$eval(['#control-1021', FULLSCREEN, SOUND].join(','),
      (inputs) => inputs.map((input) => input.checked)), [true, false, true]);
    await (await page.$(YES)).tap();
    await waitForTitle(page, (elapsed) => elapsed > 0.5);
    assert.deepEqual(await page.$eval('#canvas', (c) => [c.width, c.height]), [640, 480]);
    await page.evaluate(() => window.dispatchEvent(new PageTransitionEvent('pagehide', { persisted: false })));
    await waitForEnd(page);
  }],

  // A phone has no keys: a tap on the picture shows buttons that press them for the program,
  // large enough for a finger, and they fade when left alone. Hidden, they take no tap: the
  // tap that shows them does nothing else. On the fixed clock the seeks are exact (a seek
  // counts twice in the title, as with the keys).
  ['on a phone, taps on the picture give end, back and forward as the keys do', async ({ page, url }) => {
    await page.setViewport({ width: 390, height: 844, hasTouch: true, isMobile: true, deviceScaleFactor: 3 });
    await openDialog(page, url + '?at=20000');
    for (const control of ['#control-1021', FULLSCREEN, SOUND]) await (await page.$(control)).tap();
    await (await page.$(YES)).tap();
    await waitForTitle(page, (elapsed) => elapsed === 20);
    const shown = () => page.$eval('#controls', (bar) => getComputedStyle(bar).visibility === 'visible');
    assert.equal(await shown(), false);
    const tapOn = async (selector) => {
      const box = await page.$eval(selector, (e) => { const r = e.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; });
      await page.touchscreen.tap(box[0], box[1]);
    };
    await tapOn('#control-forward');  // hidden: shows the buttons only
    await page.waitForFunction(() => getComputedStyle(document.querySelector('#controls')).opacity === '1', { timeout: 10000 });
    await nextFrames(page);
    assert.equal(TITLE.exec(await page.title())[1], '20.000000');
    const sizes = await page.$$eval('#controls button', (buttons) => buttons.map((b) => {
      const box = b.getBoundingClientRect();
      return { id: b.id, width: box.width, height: box.height, inside: box.left >= 0 && box.right <= innerWidth && box.bottom <= innerHeight };
    }));
    assert.deepEqual(sizes.map((s) => s.id), ['control-back', 'control-end', 'control-forward']);
    for (const size of sizes) assert.ok(size.width >= 44 && size.height >= 44 && size.inside, JSON.stringify(size));
    await tapOn('#control-forward');
    assert.equal(await waitForTitle(page, (elapsed) => elapsed !== 20), 30);
    await tapOn('#control-back');
    assert.equal(await waitForTitle(page, (elapsed) => elapsed !== 30), 20);
    await page.waitForFunction(() => getComputedStyle(document.querySelector('#controls')).visibility === 'hidden', { timeout: 20000 });
    await tapOn('#canvas');
    await page.waitForFunction(() => getComputedStyle(document.querySelector('#controls')).opacity === '1', { timeout: 10000 });
    await tapOn('#control-end');
    const result = await waitForEnd(page);
    assert.equal(result.exitCode, 0);
    assert.match(result.logs['loki.htm'], /Sound suppor disabled/);
    assert.match(result.logs['memleaks.log'], /Congratulations! No memory leaks found!/);
  }],

  // Closing the page or leaving it ends the run in its order, as Escape does: the same log,
  // no leaks, and the shutdown's last line on the console (the a-umlaut shown as such). The
  // browser fires pagehide then; here it is sent, since nothing a page being left prints or
  // keeps reaches the test.
  ['leaving the page ends the demo in its order', async ({ page, url }) => {
    const lines = [];
    page.on('console', (message) => lines.push(message.text()));
    await openDialog(page, url);
    await answer(page, { resolution: '#control-1021', fullscreen: false, sound: true });
    await waitForTitle(page, (elapsed) => elapsed > 0.5);
    await page.evaluate(() => window.dispatchEvent(new PageTransitionEvent('pagehide', { persisted: false })));
    assertCleanEnd(await waitForEnd(page), 'loki-accept.htm');
    await assertEndOffered(page, ['loki.htm', 'memleaks.log']);
    assert.ok(lines.includes('List Error: (Node)head = NULL, lista on jo tyhjä'), lines.join('\n'));
  }],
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
      await sendKeys(page, keys);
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
  const servedDir = path.resolve(buildDir);
  let browser;
  let passed = 0, failed = 0;
  try {
    browser = await launchBrowser(browserKind);
    for (const [name, run, options = {}] of cases) {
      if (only && !name.includes(only)) continue;
      if (options.browsers && !options.browsers.includes(browserKind)) continue;
      const { page, errors } = await openPage(browser);
      try {
        await run({ page, url: server.url + 'index.html', browser, browserKind, buildDir: servedDir });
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
