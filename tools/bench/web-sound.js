#!/usr/bin/env node
// Whether the music stays whole when the page's thread is slow, and how soon a seek is heard:
// Chromium's CPU throttling slows the page down, and a recorder on the audio thread
// (tests/web/output-tap.js) takes what reaches the output, each piece located in the song.
//
// usage: node tools/bench/web-sound.js BUILD_DIR [RATES] [SECONDS] [SEEKS]
//   RATES    comma-separated throttling rates (default 1,6,10,20; 1 is real speed)
//   SECONDS  how long the music is recorded at each rate before the seeks (default 20)
//   SEEKS    Right presses after that, 2 s apart (default 5)
//
// Per rate: the page's frame interval (median and longest), the breaks (places where what the
// output plays does not go on in the song from what it played before, at a resolution of the
// recorder's pieces of 2048 frames; a repeated piece is one break; seeks left out), and per
// seek the time from the key to the jump in the output, found sample by sample. The first line gives the machine's load.
'use strict';
const os = require('node:os');
const path = require('node:path');
const { startServer, launchBrowser } = require('../../tests/web/harness.js');
const tap = require('../../tests/web/output-tap.js');

const RATE = 44100;
// The recorder's pieces; its first ones may start before the output is connected.
const PIECE = 2048, FIRST_PIECE = 2;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function startDemo(page, url) {
  await page.goto(url);
  await page.waitForSelector('#dialog:not([hidden])', { timeout: 120000 });
  await page.click('#control-1021');
  await page.click('#control-1024');  // fullscreen off
  await page.click('#control-1000');
  await page.waitForFunction(() => /^Time elapsed:(\d+\.\d+)/.test(document.title) &&
    Number(/^Time elapsed:(\d+\.\d+)/.exec(document.title)[1]) > 2, { timeout: 120000 });
  await page.evaluate(() => {
    window.frameTimes = [];
    const note = (time) => { window.frameTimes.push(time); requestAnimationFrame(note); };
    requestAnimationFrame(note);
  });
}

// The key goes down and up at once; the audio thread's frame at that moment is noted.
const pressRight = (page) => page.evaluate(() => {
  const frame = Module.kovaroAudio.context.currentTime * Module.kovaroAudio.context.sampleRate;
  for (const type of ['keydown', 'keyup']) document.dispatchEvent(new KeyboardEvent(type, { key: 'ArrowRight', bubbles: true }));
  return frame;
});

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length === 0 ? NaN : sorted[Math.floor(sorted.length / 2)];
}

async function measure(browser, url, rate, seconds, seeks) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 1024 });
  try {
    await startDemo(page, url);
    await tap.installTap(page);
    const session = await page.createCDPSession();
    await session.send('Emulation.setCPUThrottlingRate', { rate });
    await sleep(seconds * 1000);
    const recordedUntil = await tap.tappedCount(page);
    const keyFrames = [];
    for (let i = 0; i < seeks; i++) {
      keyFrames.push(await pressRight(page));
      await sleep(2000);
    }
    const frameTimes = await page.evaluate(() => window.frameTimes);
    await session.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    const places = await tap.tappedPlaces(page);
    const events = tap.breakEvents(places).filter((event) => event.from >= FIRST_PIECE);
    const intervals = frameTimes.slice(1).map((time, i) => time - frameTimes[i]);
    const heard = [];
    const seekEvents = new Set();
    for (const keyFrame of keyFrames) {
      const at = events.find((event) => places[event.to].frame + PIECE > keyFrame && !seekEvents.has(event));
      if (!at) { heard.push(null); continue; }
      seekEvents.add(at);
      const jump = await tap.jumpFrame(page, places, at.from - 1, at.to);
      heard.push(jump === null ? null : (jump - keyFrame) * 1000 / RATE);
    }
    const before = events.filter((event) => event.from < recordedUntil).length;
    const otherBreaks = events.filter((event) => !seekEvents.has(event)).length;
    const latency = await page.evaluate(() => [Module.kovaroAudio.context.baseLatency, Module.kovaroAudio.context.outputLatency]);
    return {
      rate, frameMedianMs: median(intervals), frameLongestMs: Math.max(...intervals),
      recordedSeconds: (recordedUntil - FIRST_PIECE) * PIECE / RATE, latency, breaksWhileRecording: before,
      breaksBesideSeeks: otherBreaks, seekHeardMs: heard,
    };
  } finally {
    await page.close();
  }
}

async function main() {
  const [buildDir, rates = '1,6,10,20', seconds = '20', seeks = '5'] = process.argv.slice(2);
  if (!buildDir) {
    console.error('usage: node tools/bench/web-sound.js BUILD_DIR [RATES] [SECONDS] [SEEKS]');
    process.exit(2);
  }
  console.log(`load average ${os.loadavg().map((x) => x.toFixed(2)).join(' ')}, ${os.cpus().length} processors`);
  const server = await startServer(path.resolve(buildDir));
  const browser = await launchBrowser('chromium');
  try {
    for (const rate of rates.split(',').map(Number)) {
      const r = await measure(browser, server.url + 'index.html', rate, Number(seconds), Number(seeks));
      console.log(`rate ${r.rate}x: frames median ${r.frameMedianMs.toFixed(0)} ms, longest ${r.frameLongestMs.toFixed(0)} ms; ` +
        `${r.breaksWhileRecording} breaks in ${r.recordedSeconds.toFixed(1)} s recorded, ${r.breaksBesideSeeks} beside the seeks in all; ` +
        `seek heard after ${r.seekHeardMs.map((ms) => ms === null ? '-' : ms.toFixed(0)).join(' / ')} ms ` +
        `(at the output's render position; the browser's own output latency on top: base ${r.latency[0]} s, output ${r.latency[1]} s)`);
    }
  } finally {
    await browser.close();
    await server.stop();
  }
  console.log(`load average ${os.loadavg().map((x) => x.toFixed(2)).join(' ')}`);
}

main().catch((error) => { console.error(error); process.exit(1); });
