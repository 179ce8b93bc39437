// Processor time per frame of every effect in the browser build (Chromium, WebGL 2 on SwiftShader)
// against the desktop build on llvmpipe, through Mesa's OpenGL 1.1 and through our own layer over
// Mesa's OpenGL ES 3, the same frames in one run. Processor time, not wall time: the machine is
// shared, and the browser's frame interval says little about what a frame costs.
//
// usage: node tools/bench/web-effects.js [--web DIR] [--mesa-bench PATH] [--layer-bench PATH]
//            [--profile-web DIR...] [--frames N] [--cycles N] [--effects a,b] [--json FILE]
//            [--profile-cycles N] [--hidden-canvas] [--keep-profiles FOLDER]
// Run from the folder that holds gfx/ and sound/ (the desktop benches read them there).
//
// Each effect is drawn the way `kovaro-bench --profile` draws it: a fresh program, three warm-up
// frames spread over the effect's window, then N frames at the times kovaro-bench uses
// (start + span * (i + 0.5) / N). In the browser the page's `at=` parameter feeds those times to
// the program's clock, one a frame, 640 x 480 in a window, sound off; the first cycle of N frames
// is one more warm-up (SwiftShader builds its pipelines on first use), then CYCLES cycles are
// measured. Processor time comes from /proc/PID/task/*/schedstat (nanoseconds on a processor):
// the renderer's main thread (wasm, JavaScript, WebGL's front end), the renderer's other threads,
// the GPU process (the command decoder and SwiftShader's rasteriser threads) and the browser
// process. The desktop benches are timed between kovaro-bench's own start and stop signals
// (its --perf-fifo protocol), over all their threads (the program and llvmpipe's).
//
// With --profile-web DIR (a build linked with --profiling-funcs, so the wasm has function names),
// each effect is drawn again there under V8's sampling profiler, and the renderer main thread's
// samples with a name are split: the layer (fixedgl:: and the fgl entry points), the rest of the
// program's wasm, Emscripten's WebGL glue in kovaro.js with the WebGL methods it calls, and the
// rest (the page's scripts, the browser's named native code). The layer's milliseconds are its
// share of those samples times the main thread's processor time measured without the profiler.
//
// In the measured run Chromium's trace ('gpu' category) gives the framebuffer read-backs on the
// renderer's main thread: where the compositor is software it reads the shown canvas back each
// frame. --hidden-canvas hides the canvas, which shows where the read-back comes from; the GPU
// process then behaves differently, so it is no baseline for the read-back's cost.
'use strict';
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawn, execFileSync } = require('node:child_process');
const { startServer, launchBrowser, openPage } = require('../../tests/web/harness.js');

const ROOT = path.resolve(__dirname, '../..');
// The demo's timeline, as src/app/Application.cpp lists it.
const EFFECTS = [['idea', 0, 28000], ['palikka', 28000, 57000], ['boxworld', 57000, 85000],
                 ['system', 85000, 101000], ['wormhole', 101300, 129500], ['paths', 129500, 154000],
                 ['death', 154000, 172000], ['life', 172000, 196000]];
const WARM_UP_FRAMES = 3;  // kovaro-bench's
const SIZE = '640x480';
const RESOLUTION_640 = '#control-1021', FULLSCREEN = '#control-1024', SOUND = '#control-1025', YES = '#control-1000';
const PROFILE_INTERVAL_US = 250;
const NS_PER_MS = 1e6;

function parseArguments(argv) {
  const options = {
    web: path.join(ROOT, 'build/web'),
    mesaBench: path.join(ROOT, 'build/release/tools/bench/kovaro-bench'),
    layerBench: path.join(ROOT, 'build/layer/tools/bench/kovaro-bench'),
    profileWeb: [], frames: 8, cycles: 3, hiddenCanvas: false, profileFolder: null, profileCycles: 6, effects: EFFECTS.map(([name]) => name), json: null,
  };
  for (let i = 0; i < argv.length; i++) {
    const value = () => { if (i + 1 >= argv.length) throw new Error(argv[i] + ' needs a value'); return argv[++i]; };
    switch (argv[i]) {
      case '--web': options.web = path.resolve(value()); break;
      case '--mesa-bench': options.mesaBench = path.resolve(value()); break;
      case '--layer-bench': options.layerBench = path.resolve(value()); break;
      case '--profile-web': options.profileWeb.push(path.resolve(value())); break;
      case '--frames': options.frames = Number(value()); break;
      case '--cycles': options.cycles = Number(value()); break;
      case '--profile-cycles': options.profileCycles = Number(value()); break;
      case '--effects': options.effects = value().split(','); break;
      case '--json': options.json = path.resolve(value()); break;
      case '--hidden-canvas': options.hiddenCanvas = true; break;
      case '--keep-profiles': options.profileFolder = path.resolve(value()); break;
      default: throw new Error('unknown option ' + argv[i]);
    }
  }
  for (const folder of [options.web, ...options.profileWeb]) {
    if (!fs.existsSync(path.join(folder, 'index.html'))) throw new Error(`no browser build in ${folder} (scripts/build.sh web)`);
  }
  const unknown = options.effects.filter((name) => !EFFECTS.some(([known]) => known === name));
  if (unknown.length > 0) throw new Error('no effect named ' + unknown.join(', '));
  if (!(options.frames >= 1 && options.cycles >= 1 && options.profileCycles >= 1)) throw new Error('--frames and the cycles must be at least 1');
  return options;
}

// kovaro-bench's frame times (EffectBenchmark::frameTime).
function frameTime([, start, end], index, count) {
  return start + Math.floor((end - start) * (index + 0.5) / count);
}

function times(effect, count) {
  return Array.from({ length: count }, (_, i) => frameTime(effect, i, count));
}

// --- processor time from /proc ---

function threadNanoseconds(pid, tid) {
  try {
    return Number(fs.readFileSync(`/proc/${pid}/task/${tid}/schedstat`, 'utf8').split(' ')[0]);
  } catch (error) {
    return 0;  // the thread ended in between
  }
}

// SwiftShader's rasteriser threads are named Thread<NN> (the GPU process's other threads carry
// Chromium's names).
function processTime(pid) {
  let all = 0, raster = 0;
  let tids = [];
  try { tids = fs.readdirSync(`/proc/${pid}/task`); } catch (error) { /* ended */ }
  for (const tid of tids) {
    const time = threadNanoseconds(pid, tid);
    all += time;
    let name = '';
    try { name = fs.readFileSync(`/proc/${pid}/task/${tid}/comm`, 'utf8').trim(); } catch (error) { /* ended */ }
    if (/^Thread<\d+>$/.test(name)) raster += time;
  }
  return { all, raster, main: threadNanoseconds(pid, pid) };
}

function parentOf(pid) {
  try {
    return Number(/^PPid:\s+(\d+)/m.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'))[1]);
  } catch (error) {
    return 0;
  }
}

// The browser process and its descendants, each with its --type (renderer, gpu-process, ...).
function chromiumProcesses(browserPid) {
  const parents = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (/^\d+$/.test(entry)) parents.set(Number(entry), parentOf(Number(entry)));
  }
  const isDescendant = (pid) => {
    for (let p = pid; p > 1; p = parents.get(p) || 0) if (p === browserPid) return true;
    return false;
  };
  const processes = [];
  for (const pid of parents.keys()) {
    if (!isDescendant(pid)) continue;
    let type = 'browser';
    try {
      const match = /--type=([^\0 ]+)/.exec(fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8'));
      if (match) type = match[1];
    } catch (error) { continue; }
    processes.push({ pid, type });
  }
  return processes;
}

function snapshot(processes) {
  return new Map(processes.map(({ pid, type }) => [pid, { type, ...processTime(pid) }]));
}

// Per process type, milliseconds of processor time per frame between two snapshots; the renderer
// is the one whose main thread worked most (the page's; others idle).
function browserShares(before, after, frames) {
  const share = { renderer: 0, rendererMain: 0, gpu: 0, gpuRaster: 0, browser: 0, other: 0 };
  let busiestRenderer = -1;
  for (const [pid, end] of after) {
    const start = before.get(pid) || { all: 0, main: 0, raster: 0 };
    const all = (end.all - start.all) / NS_PER_MS / frames;
    const main = (end.main - start.main) / NS_PER_MS / frames;
    if (end.type === 'renderer') {
      if (main > busiestRenderer) {
        if (busiestRenderer >= 0) share.other += share.renderer;
        busiestRenderer = main;
        share.rendererPid = pid;
        share.renderer = all;
        share.rendererMain = main;
      } else {
        share.other += all;
      }
    } else if (end.type === 'gpu-process') {
      share.gpu += all;
      share.gpuRaster += (end.raster - start.raster) / NS_PER_MS / frames;
    } else if (end.type === 'browser') {
      share.browser += all;
    } else {
      share.other += all;
    }
  }
  return share;
}

function loadAverage() {
  return os.loadavg().map((load) => load.toFixed(2)).join(' ');
}

// --- the browser ---

// Before the page's scripts: the program's frames are counted (its main loop runs on
// requestAnimationFrame, the page uses it for nothing else) with the demo time each drew, and
// the WebGL calls that read the framebuffer back are counted.
function pageHooks() {
  const state = window.kovaroBench = { frames: 0, times: [], calls: {} };
  const requestFrame = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => requestFrame((now) => {
    try {
      callback(now);
    } finally {
      const match = /^Time elapsed:(\S+)/.exec(document.title);
      state.times.push(match ? Math.round(Number(match[1]) * 1000) : null);
      state.frames++;
    }
  });
  for (const name of ['readPixels', 'copyTexImage2D', 'copyTexSubImage2D', 'finish']) {
    const original = WebGL2RenderingContext.prototype[name];
    WebGL2RenderingContext.prototype[name] = function (...args) {
      state.calls[name] = (state.calls[name] || 0) + 1;
      return original.apply(this, args);
    };
  }
}

// Drawn but never shown: where the compositor is software (as in headless Chromium here), it
// reads a shown WebGL canvas back every frame, a hidden one not.
function hideCanvas() {
  document.addEventListener('DOMContentLoaded', () => {
    const style = document.createElement('style');
    style.textContent = '#canvas { visibility: hidden; }';
    document.head.appendChild(style);
  });
}

// Where the compositor is software, it reads the shown canvas back in each commit: a synchronous
// GL round trip from the renderer's main thread, which waits there until the GPU process has
// drawn the frame.
// Trace times are the monotonic clock's microseconds, as node's hrtime is in nanoseconds.
function readBack(trace, rendererPid, frames, from, to) {
  const [first, last] = [Number(from / 1000n), Number(to / 1000n)];
  const reads = (trace.traceEvents || []).filter((e) => e.name === 'GLES2::ReadPixels' && e.ph === 'X' &&
                                                  e.pid === rendererPid && e.tid === rendererPid &&
                                                  e.ts >= first && e.ts <= last);
  const sum = (key) => reads.reduce((total, e) => total + (e[key] || 0), 0) / 1000 / frames;
  return { count: reads.length / frames, wall: sum('dur'), cpu: sum('tdur') };
}

async function answerDialog(page) {
  await page.waitForSelector('#dialog:not([hidden])', { timeout: 120000 });
  await page.click(RESOLUTION_640);
  for (const box of [FULLSCREEN, SOUND]) {
    if (await page.$eval(box, (input) => input.checked)) await page.click(box);
  }
  await page.click(YES);
}

// Resolves once the program has drawn `count` frames: checked on every change of the page (the
// title changes each frame), so the answer comes right after the frame.
async function framesDrawn(page, count) {
  await page.waitForFunction((wanted) => window.kovaroBench.frames >= wanted,
                             { polling: 'mutation', timeout: 600000 }, count);
  return page.evaluate(() => ({ frames: window.kovaroBench.frames, calls: { ...window.kovaroBench.calls } }));
}

async function drawInBrowser(browser, url, effect, options, profile) {
  const { frames: n, cycles } = options;
  const list = [...times(effect, WARM_UP_FRAMES)];
  for (let c = 0; c < cycles + 2; c++) list.push(...times(effect, n));  // a warm-up cycle and one to spare
  const { page, errors } = await openPage(browser);
  const warnings = [];
  page.on('console', (message) => { if (message.type() === 'warn' || message.type() === 'warning') warnings.push(message.text()); });
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  try {
    await page.evaluateOnNewDocument(pageHooks);
    if (options.hiddenCanvas) await page.evaluateOnNewDocument(hideCanvas);
    await page.goto(url + 'index.html?at=' + list.join(','));
    await answerDialog(page);
    await framesDrawn(page, WARM_UP_FRAMES + n);
    // The GL client's trace events are few: tracing them costs next to nothing.
    if (!profile) await page.tracing.start({ categories: ['gpu'] });
    if (profile) {
      await session.send('Profiler.enable');
      await session.send('Profiler.setSamplingInterval', { interval: PROFILE_INTERVAL_US });
      await session.send('Profiler.start');
    }
    const startMetrics = await session.send('Performance.getMetrics');
    const start = await page.evaluate(() => ({ frames: window.kovaroBench.frames, calls: { ...window.kovaroBench.calls } }));
    const processes = chromiumProcesses(browser.process().pid);
    const before = snapshot(processes);
    const wallStart = process.hrtime.bigint();
    const load = loadAverage();
    const end = await framesDrawn(page, start.frames + n * cycles);
    const wallEnd = process.hrtime.bigint();
    const wall = Number(wallEnd - wallStart) / NS_PER_MS;
    const after = snapshot(chromiumProcesses(browser.process().pid));
    const endMetrics = await session.send('Performance.getMetrics');
    const cpuProfile = profile ? (await session.send('Profiler.stop')).profile : null;
    const trace = profile ? null : JSON.parse(Buffer.from(await page.tracing.stop()).toString('utf8'));
    const webglMethods = profile ? await page.evaluate(() => [WebGLRenderingContext, WebGL2RenderingContext]
      .flatMap((type) => Object.getOwnPropertyNames(type.prototype))) : [];
    const frames = end.frames - start.frames;
    const drawn = await page.evaluate((from, to) => window.kovaroBench.times.slice(from, to), start.frames, end.frames);
    const expected = list.slice(start.frames, end.frames);
    const metric = (name) => {
      const value = (metrics) => metrics.metrics.find((m) => m.name === name).value;
      return (value(endMetrics) - value(startMetrics)) * 1000 / frames;
    };
    const shares = browserShares(before, after, frames);
    const calls = {};
    for (const name of Object.keys(end.calls)) calls[name] = ((end.calls[name] || 0) - (start.calls[name] || 0)) / frames;
    return {
      frames, wall: wall / frames, load, ...shares, readback: trace ? readBack(trace, shares.rendererPid, frames, wallStart, wallEnd) : null,
      taskDuration: metric('TaskDuration'), scriptDuration: metric('ScriptDuration'),
      timesAsListed: drawn.every((time, i) => time === expected[i]), drawn, expected, calls, warnings, errors, cpuProfile, webglMethods,
    };
  } finally {
    await page.close();
  }
}

// --- the desktop ---

function onceExited(child) {
  return new Promise((resolve) => child.once('exit', (code, signal) => resolve(code === null ? signal : code)));
}

// kovaro-bench writes "enable" and "disable" to the first pipe around the measured frames and
// waits for an answer on the second (the protocol perf record's --control speaks).
async function drawOnDesktop(bench, effect, options) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'kovaro-web-effects-'));
  const control = path.join(folder, 'control'), ack = path.join(folder, 'ack');
  execFileSync('mkfifo', [control, ack]);
  const child = spawn(bench, ['--profile', effect[0], '--sizes', SIZE, '--frames', String(options.frames),
                              '--perf-fifo', control, '--perf-ack-fifo', ack],
                      { cwd: process.cwd(), stdio: ['ignore', 'ignore', 'pipe'],
                        env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy' } });
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr += chunk; });
  const exited = onceExited(child);
  const failed = exited.then((code) => { throw new Error(`${path.basename(bench)} ended (${code}): ${stderr.trim()}`); });
  const command = () => Promise.race([fs.promises.readFile(control, 'utf8'), failed]);
  const answer = () => Promise.race([fs.promises.writeFile(ack, 'ack\n'), failed]);
  try {
    if ((await command()).trim() !== 'enable') throw new Error('unexpected command from ' + bench);
    const before = processTime(child.pid);
    const wallStart = process.hrtime.bigint();
    const load = loadAverage();
    await answer();
    if ((await command()).trim() !== 'disable') throw new Error('unexpected command from ' + bench);
    const after = processTime(child.pid);
    const wall = Number(process.hrtime.bigint() - wallStart) / NS_PER_MS;
    await answer();
    const code = await exited;
    if (code !== 0) throw new Error(`${path.basename(bench)} ended (${code}): ${stderr.trim()}`);
    return {
      cpu: (after.all - before.all) / NS_PER_MS / options.frames,
      main: (after.main - before.main) / NS_PER_MS / options.frames,
      wall: wall / options.frames, load,
    };
  } finally {
    failed.catch(() => {});
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

// --- the profile: whose code the renderer's main thread ran ---

// Samples are taken on the wall clock; "(program)" holds both the thread's idle time and
// native code outside JavaScript that has no name of its own, so it is left out, and the rest
// is checked against the thread's processor time.
const isLayer = (name) => /^\$?(fixedgl::|fglu?[A-Z])/.test(name);
const isGlGlue = (name) => /^_(emscripten_)?gl[A-Z]|^emscriptenWebGL/.test(name);

function splitProfile(profile, webglMethods) {
  const counts = new Map();
  for (const id of profile.samples) counts.set(id, (counts.get(id) || 0) + 1);
  const split = { layer: 0, program: 0, glue: 0, webgl: 0, script: 0, native: 0, unnamed: 0 };
  const layerFunctions = new Map();
  for (const node of profile.nodes) {
    const samples = counts.get(node.id) || 0;
    if (samples === 0) continue;
    const { functionName, url } = node.callFrame;
    let kind;
    if (functionName === '(program)' || functionName === '(idle)') kind = 'unnamed';
    else if (url.endsWith('.wasm')) kind = isLayer(functionName) ? 'layer' : 'program';
    else if (url.endsWith('kovaro.js') && isGlGlue(functionName)) kind = 'glue';
    else if (url === '' && webglMethods.includes(functionName)) kind = 'webgl';
    else if (url !== '') kind = 'script';
    else kind = 'native';
    split[kind] += samples;
    if (kind === 'layer') layerFunctions.set(functionName, (layerFunctions.get(functionName) || 0) + samples);
  }
  const layerTotal = Math.max(split.layer, 1);
  const top = [...layerFunctions].sort((a, b) => b[1] - a[1]).slice(0, 4)
    .map(([name, samples]) => `${name.replace(/\(.*$/, '')} ${(100 * samples / layerTotal).toFixed(0)}%`);
  const intervalMs = (profile.endTime - profile.startTime) / 1000 / Math.max(profile.samples.length, 1);
  return { ...split, intervalMs, top };
}

// --- the run ---

const fixed = (value, digits = 1) => (value === undefined || value === null || Number.isNaN(value) ? '-' : value.toFixed(digits));

function printTable(rows) {
  console.log('\nProcessor milliseconds per frame at 640 x 480 (means over the same frames; load average 1/5/15 min at the start of each measurement)');
  console.log(['effect', 'frames', 'renderer', '(main)', 'gpu proc', '(raster)', 'browser', 'chromium', 'wall', 'mesa', 'layer', 'mesa wall', 'layer wall', 'load (chromium)']
    .map((h, i) => (i === 0 ? h.padEnd(9) : h.padStart(i === 13 ? 16 : 9))).join(' '));
  for (const row of rows) {
    const web = row.chromium, mesa = row.mesa || {}, layer = row.layer || {};
    const chromium = web.renderer + web.gpu + web.browser;
    console.log([row.effect.padEnd(9), String(web.frames).padStart(9), ...[web.renderer, web.rendererMain, web.gpu, web.gpuRaster, web.browser,
      chromium, web.wall, mesa.cpu, layer.cpu, mesa.wall, layer.wall].map((v) => fixed(v).padStart(9)), web.load.padStart(16)].join(' '));
  }
  console.log('renderer: the page\'s renderer process, all threads ((main): its main thread); gpu proc: Chromium\'s GPU process, all');
  console.log('threads ((raster): SwiftShader\'s rasteriser threads); browser: the browser process; chromium: the three together;');
  console.log('mesa, layer: kovaro-bench, all threads');
  console.log('(the program and llvmpipe), through Mesa\'s OpenGL 1.1 and through our layer over Mesa\'s OpenGL ES 3; wall: frame interval.');
}

// The profiler costs the main thread time of its own, so the samples give only the shares, which
// split the main thread's processor time measured without the profiler.
function printProfiles(rows) {
  console.log('\nThe renderer main thread by V8\'s sampling profiler (a build with function names):');
  console.log(['effect', 'build', 'samples', 'layer %', 'program %', 'webgl %', 'other %', 'layer ms', '% frame', '+webgl %', 'load'].map((h, i) =>
    (i < 2 ? h.padEnd(i === 0 ? 9 : 26) : h.padStart(i === 10 ? 16 : 9))).join(' '));
  for (const row of rows) {
    for (const run of row.profiles || []) {
      const p = run.split;
      const named = Math.max(p.layer + p.program + p.glue + p.webgl + p.script + p.native, 1);
      const clean = row.chromium;
      const frame = clean.renderer + clean.gpu + clean.browser;
      const ms = (samples) => clean.rendererMain * samples / named;
      console.log([row.effect.padEnd(9), path.basename(run.build).padEnd(26), String(named).padStart(9),
        ...[100 * p.layer / named, 100 * p.program / named, 100 * (p.glue + p.webgl) / named, 100 * (p.script + p.native) / named]
          .map((v) => fixed(v).padStart(9)),
        ...[ms(p.layer), 100 * ms(p.layer) / frame, 100 * ms(p.layer + p.glue + p.webgl) / frame].map((v) => fixed(v, 2).padStart(9)),
        run.load.padStart(16)].join(' '));
      if (p.top.length > 0) console.log('          the layer\'s time: ' + p.top.join(', '));
    }
  }
  console.log('samples: the main thread\'s samples with a name (the rest is idle time, or native code without a name); of');
  console.log('them, layer: wasm functions of fixedgl:: and the fgl entry points; program: the rest of the wasm; webgl:');
  console.log('Emscripten\'s WebGL functions in kovaro.js and the WebGL methods they call; other: the page\'s scripts and the');
  console.log('browser\'s named native code. layer ms: the layer\'s share times the main thread\'s processor time in the table');
  console.log('above (measured without the profiler); % frame: of that run\'s renderer, GPU process and browser processor time;');
  console.log('+webgl %: the layer with the WebGL calls it makes, of the frame.');
}

async function main() {
  let options;
  try {
    options = parseArguments(process.argv.slice(2));
  } catch (error) {
    console.error('web-effects: ' + error.message);
    process.exit(2);
  }
  const effects = EFFECTS.filter(([name]) => options.effects.includes(name));
  console.log(`kovaro web-effects: ${os.cpus().length} cores, ${options.frames} frame times per effect, ` +
              `${options.cycles} measured cycles in the browser; load average ${loadAverage()} at the start`);
  const rows = effects.map(([name]) => ({ effect: name }));
  const server = await startServer(options.web);
  const browser = await launchBrowser('chromium');
  try {
    for (const [i, effect] of effects.entries()) {
      process.stderr.write(`${effect[0]}: chromium`);
      rows[i].chromium = await drawInBrowser(browser, server.url, effect, options, false);
      for (const [key, bench] of [['mesa', options.mesaBench], ['layer', options.layerBench]]) {
        process.stderr.write(`, ${key}`);
        if (fs.existsSync(bench)) rows[i][key] = await drawOnDesktop(bench, effect, options);
        else rows[i][key] = { missing: bench };
      }
      process.stderr.write('\n');
    }
  } finally {
    await browser.close();
    await server.stop();
  }
  printTable(rows);
  for (const row of rows) {
    const web = row.chromium;
    const calls = Object.entries(web.calls).map(([name, count]) => `${name} ${fixed(count, 2)}`).join(', ');
    const notes = [];
    if (web.readback) {
      notes.push(`the renderer's main thread read the framebuffer back ${fixed(web.readback.count, 2)} times a frame, waiting ` +
                 `${fixed(web.readback.wall)} ms (wall) and working ${fixed(web.readback.cpu, 2)} ms there`);
    }
    if (!web.timesAsListed) notes.push('the measured frames were not all drawn at the listed times');
    if (web.errors.length > 0) notes.push('console errors: ' + web.errors.join(' | '));
    if (web.warnings.length > 0) notes.push('console warnings: ' + [...new Set(web.warnings)].join(' | '));
    for (const key of ['mesa', 'layer']) if (row[key].missing) notes.push(`${key}: no ${row[key].missing}`);
    console.log(`${row.effect}: WebGL calls per frame: ${calls || 'none counted'}; main thread TaskDuration ` +
                `${fixed(web.taskDuration)} ms, ScriptDuration ${fixed(web.scriptDuration)} ms (wall)` + (notes.length ? '; ' + notes.join('; ') : ''));
  }

  for (const build of options.profileWeb) {
    const profileServer = await startServer(build);
    const profileBrowser = await launchBrowser('chromium');
    try {
      for (const [i, effect] of effects.entries()) {
        process.stderr.write(`${effect[0]}: profile in ${build}\n`);
        // Under load the sampler falls far behind its interval: more frames, for enough samples.
        const run = await drawInBrowser(profileBrowser, profileServer.url, effect, { ...options, cycles: options.profileCycles }, true);
        if (options.profileFolder) {
          fs.mkdirSync(options.profileFolder, { recursive: true });
          fs.writeFileSync(path.join(options.profileFolder, `${path.basename(build)}-${effect[0]}.cpuprofile`), JSON.stringify(run.cpuProfile));
        }
        (rows[i].profiles = rows[i].profiles || []).push({ build, ...run, split: splitProfile(run.cpuProfile, run.webglMethods), cpuProfile: undefined, webglMethods: undefined });
      }
    } finally {
      await profileBrowser.close();
      await profileServer.stop();
    }
  }
  if (options.profileWeb.length > 0) printProfiles(rows);
  if (options.json) fs.writeFileSync(options.json, JSON.stringify(rows, null, 1));
}

main().then(() => process.exit(0), (error) => {
  console.error(error.stack || String(error));
  process.exit(1);
});
