#!/usr/bin/env node
// How long the browser build takes from opening the page to its first frame, served from
// 127.0.0.1 like the page tests (tests/web/harness.js), in Debian's Chromium on SwiftShader.
// Each run opens the page in a fresh browser context (empty cache), answers the dialog with
// 1024 x 768 in a window (the title shows the first frame) and sound on, and ends the demo.
//
// usage: node tools/bench/web-load.js BUILD_DIR [RUNS] [--profile]
//   --profile  also samples the processor from the "Yes" click to the first frame and prints
//              the functions that took the most (wasm names need a build linked with
//              --profiling-funcs)
//
// Times are milliseconds from the navigation's start (performance.now() in the page) unless
// they are durations; the first lines give the machine's load, which these figures follow.
'use strict';
const path = require('node:path');
const fs = require('node:fs');
const os = require('node:os');
const zlib = require('node:zlib');
const { startServer, launchBrowser } = require('../../tests/web/harness.js');

const YES = '#control-1000', FULLSCREEN = '#control-1024';

// Runs in the page before its own scripts: wraps the browser's and the program's entry points
// to note when each start-up step began and ended, without changing what they do.
function instrument() {
  const marks = window.kovaroLoad = { log: [], texImage: { calls: 0, levels: 0, ms: 0 } };
  const now = () => performance.now();
  const timed = (object, name, key) => {
    const original = object[name];
    object[name] = function (...args) {
      const begin = now();
      const result = original.apply(this, args);
      if (result && typeof result.then === 'function') {
        return result.then((value) => { marks[key] = [begin, now()]; return value; });
      }
      marks[key] = [begin, now()];
      return result;
    };
  };
  timed(WebAssembly, 'instantiateStreaming', 'wasmInstantiate');
  timed(WebAssembly, 'instantiate', 'wasmInstantiate');
  timed(BaseAudioContext.prototype, 'decodeAudioData', 'decodeAudio');
  const texImage2D = WebGL2RenderingContext.prototype.texImage2D;
  WebGL2RenderingContext.prototype.texImage2D = function (...args) {
    const begin = now();
    const result = texImage2D.apply(this, args);
    marks.texImage.ms += now() - begin;
    marks.texImage.calls++;
    if (args[1] > 0) marks.texImage.levels++;
    return result;
  };
  document.addEventListener('click', (event) => {
    if (event.target && event.target.id === 'control-1000') marks.yesClick = now();
  }, true);
  new MutationObserver(() => {
    if (marks.firstFrame === undefined && /^Time elapsed:/.test(document.title)) {
      marks.firstFrame = now();
      marks.heapMiB = window.Module.HEAPU8.length / 1048576;
    }
  }).observe(document, { subtree: true, childList: true, characterData: true });

  // The page's Module: the program's calls are wrapped once the runtime is there.
  Object.defineProperty(window, 'Module', {
    configurable: true,
    set(module) {
      delete window.Module;
      window.Module = module;
      const page = module.kovaroPage;
      timed(page, 'dialogShow', 'dialogShow');
      timed(page, 'showCanvas', 'showCanvas');
      const ready = module.onRuntimeInitialized;
      module.onRuntimeInitialized = function () {
        marks.runtimeReady = now();
        timed(module, 'callMain', 'main');
        timed(module, '_kovaro_dialog_command', 'dialogCommand');
        // The log's rows, as the program writes them, date the start-up's steps.
        const write = module.FS.write;
        module.FS.write = function (stream, buffer, offset, length, ...rest) {
          if (stream.path === '/loki.htm') {
            const text = new TextDecoder('latin1').decode(buffer.subarray(offset, offset + length));
            const row = /writeToLog\(char \*text\): ([^<]*)/.exec(text);
            if (row) marks.log.push([now(), row[1].trim()]);
          }
          return write.call(this, stream, buffer, offset, length, ...rest);
        };
        return ready.apply(this, arguments);
      };
    },
  });
}

async function loadOnce(browser, url, profile) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  try {
    await page.setViewport({ width: 1280, height: 1024 });
    await page.evaluateOnNewDocument(instrument);
    const errors = [];
    page.on('pageerror', (error) => errors.push(String(error)));
    page.on('console', (message) => {
      if (message.type() === 'error' || /preload/i.test(message.text())) errors.push(message.text());
    });
    await page.goto(url);
    await page.waitForSelector('#dialog:not([hidden])', { timeout: 120000 });
    if (await page.$eval(FULLSCREEN, (box) => box.checked)) await page.click(FULLSCREEN);
    let session;
    if (profile) {
      session = await page.createCDPSession();
      await session.send('Profiler.enable');
      await session.send('Profiler.setSamplingInterval', { interval: 200 });
      await session.send('Profiler.start');
    }
    await page.click(YES);
    await page.waitForFunction(() => window.kovaroLoad.firstFrame !== undefined, { timeout: 120000 });
    const profiled = session ? (await session.send('Profiler.stop')).profile : null;
    const marks = await page.evaluate(() => {
      const resources = {};
      const fetches = {};
      performance.getEntriesByType('resource').forEach((entry) => {
        const name = entry.name.replace(/.*\//, '');
        fetches[name] = (fetches[name] || 0) + 1;
        resources[name] = [entry.startTime, entry.responseEnd, entry.transferSize];
      });
      const twice = Object.keys(fetches).filter((name) => fetches[name] > 1);
      if (twice.length > 0) console.error('fetched twice: ' + twice.join(', '));
      return { ...window.kovaroLoad, resources };
    });
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => window.kovaroResult !== undefined, { timeout: 60000 });
    if (errors.length > 0) throw new Error('page errors: ' + errors.join('; '));
    return { marks, profiled };
  } finally {
    await context.close();
  }
}

// The steps of one run, as [name, milliseconds]: the two totals and their breakdown.
function steps(m) {
  const span = (pair) => (pair ? pair[1] - pair[0] : NaN);
  const resource = (name) => m.resources[name] || [NaN, NaN];
  const rowAt = (text) => (m.log.find(([, row]) => row.includes(text)) || [NaN])[0];
  const uploading = rowAt('Uploading textures'), soundReady = rowAt('FMOD initialization');
  return [
    ['navigation start to dialog shown', m.dialogShow[1]],
    ['"Yes" click to first frame', m.firstFrame - m.yesClick],
    ['both together', m.dialogShow[1] + m.firstFrame - m.yesClick],
    ['navigation start to first frame ("Yes" clicked at once)', m.firstFrame],
    ['first frame had "Yes" come when the music was decoded',
     Math.max(m.dialogShow[1], m.decodeAudio ? m.decodeAudio[1] : 0) + m.firstFrame - m.dialogCommand[0]],
    ['  kovaro.js downloaded at', resource('kovaro.js')[1]],
    ['  kovaro.wasm download', resource('kovaro.wasm')[1] - resource('kovaro.wasm')[0]],
    ['  wasm compile and instantiate (with its download)', span(m.wasmInstantiate)],
    ['  kovaro.data download', resource('kovaro.data')[1] - resource('kovaro.data')[0]],
    ['  kovaro.data downloaded at', resource('kovaro.data')[1]],
    ['  song.mp3 download', resource('song.mp3')[1] - resource('song.mp3')[0]],
    ['  song.mp3 downloaded at', resource('song.mp3')[1]],
    ['  runtime ready at', m.runtimeReady],
    ['  music decoding started at', m.decodeAudio ? m.decodeAudio[0] : NaN],
    ['  music decodeAudioData', span(m.decodeAudio)],
    ['  music decoded at', m.decodeAudio ? m.decodeAudio[1] : NaN],
    ['  main() to dialog shown', m.main ? m.dialogShow[1] - m.main[0] : NaN],
    ['  main() started at', m.main ? m.main[0] : NaN],
    ['  click to "Yes" handler start', m.dialogCommand[0] - m.yesClick],
    ['  "Yes" handler start to first frame', m.firstFrame - m.dialogCommand[0]],
    ['  handler start to canvas shown (window)', m.showCanvas[1] - m.dialogCommand[0]],
    ['  canvas to "Uploading textures" (pictures, effects made)', uploading - m.showCanvas[1]],
    ['  uploads, font, sound, music opened', soundReady - uploading],
    ['  rest of the "Yes" handler', m.dialogCommand[1] - soundReady],
    ['  texImage2D calls (time in them)', m.texImage.ms],
    ['  handler end to first frame', m.firstFrame - m.dialogCommand[1]],
    ['  program memory at the first frame, MiB', m.heapMiB],
  ];
}

function quantiles(values) {
  const sorted = values.filter((v) => !Number.isNaN(v)).sort((a, b) => a - b);
  if (sorted.length === 0) return ['-', '-', '-'];
  const median = sorted.length % 2 ? sorted[(sorted.length - 1) / 2]
    : (sorted[sorted.length / 2 - 1] + sorted[sorted.length / 2]) / 2;
  return [sorted[0], median, sorted[sorted.length - 1]].map((v) => v.toFixed(0));
}

// Self and inclusive processor time per function over all profiled runs, the largest first.
function profileTable(profiles) {
  const self = new Map(), total = new Map();
  for (const profile of profiles) {
    const byId = new Map(profile.nodes.map((node) => [node.id, node]));
    const hits = new Map();
    profile.samples.forEach((id, i) => hits.set(id, (hits.get(id) || 0) + (profile.timeDeltas[i] || 0) / 1000));
    const name = (node) => node.callFrame.functionName || `(${node.callFrame.url.replace(/.*\//, '') || 'program'})`;
    const walk = (node, onStack) => {
      const key = name(node);
      const own = hits.get(node.id) || 0;
      self.set(key, (self.get(key) || 0) + own);
      let sum = own;
      const stack = new Set(onStack).add(key);
      for (const child of node.children || []) sum += walk(byId.get(child), stack);
      if (!onStack.has(key)) total.set(key, (total.get(key) || 0) + sum);
      return sum;
    };
    walk(byId.get(profile.nodes[0].id), new Set());
  }
  const runs = profiles.length;
  const top = (map) => [...map].sort((a, b) => b[1] - a[1]).slice(0, 30);
  console.log('\nProcessor time from the "Yes" click to the first frame, ms per run (inclusive, self):');
  for (const [key, ms] of top(total)) {
    console.log(`${(ms / runs).toFixed(1).padStart(8)} ${((self.get(key) || 0) / runs).toFixed(1).padStart(8)}  ${key}`);
  }
  console.log('\nThe same by self time:');
  for (const [key, ms] of top(self).slice(0, 20)) {
    console.log(`${((total.get(key) || 0) / runs).toFixed(1).padStart(8)} ${(ms / runs).toFixed(1).padStart(8)}  ${key}`);
  }
}

function gzipSize(file) {
  return zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;
}

async function main() {
  const args = process.argv.slice(2);
  const profile = args.includes('--profile');
  const [buildDir, runsText = '5'] = args.filter((a) => a !== '--profile');
  if (!buildDir) {
    console.error('usage: node tools/bench/web-load.js BUILD_DIR [RUNS] [--profile]');
    process.exit(2);
  }
  const folder = path.resolve(buildDir);
  const runs = Number(runsText);
  const program = ['index.html', 'kovaro-page.js', 'kovaro-output.js', 'kovaro.css', 'kovaro.js', 'kovaro.wasm'];
  const kib = (bytes) => (bytes / 1024).toFixed(1) + ' KiB';
  console.log(`load before: ${os.loadavg().map((l) => l.toFixed(2)).join(' ')} on ${os.cpus().length} cores`);
  console.log('gzipped (level 9): ' + program.map((f) => `${f} ${kib(gzipSize(path.join(folder, f)))}`).join(', '));
  console.log(`program without its data: ${kib(program.reduce((s, f) => s + gzipSize(path.join(folder, f)), 0))} gzipped`);
  const data = ['kovaro.data', 'sound/song.mp3'].filter((f) => fs.existsSync(path.join(folder, f)));
  console.log('data: ' + data.map((f) => `${f} ${kib(fs.statSync(path.join(folder, f)).size)} (${kib(gzipSize(path.join(folder, f)))} gzipped)`).join(', '));

  const server = await startServer(folder);
  const browser = await launchBrowser('chromium');
  const results = [];
  try {
    for (let i = 0; i < runs; i++) results.push(await loadOnce(browser, server.url + 'index.html', profile));
  } finally {
    await browser.close();
    await server.stop();
  }
  console.log(`load after: ${os.loadavg().map((l) => l.toFixed(2)).join(' ')}`);
  const table = results.map((r) => steps(r.marks));
  console.log(`\n${runs} runs, ms:${' '.repeat(52)}min  median     max`);
  table[0].forEach(([name], row) => {
    const [min, median, max] = quantiles(table.map((t) => t[row][1]));
    console.log(`${name.padEnd(60)} ${min.padStart(7)} ${median.padStart(7)} ${max.padStart(7)}`);
  });
  if (profile) profileTable(results.map((r) => r.profiled));
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
