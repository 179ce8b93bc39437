#!/usr/bin/env node
// The page on a slow link: Chromium's network emulation (default 1.5 Mbit/s down, 40 ms
// latency, an empty cache each run), served from 127.0.0.1. Notes when the dialog shows and
// what the loading bar said until then (sampled every 50 ms: whether it ever moved back, and
// its first value), clicks "Yes" as soon as the dialog shows, and notes the first frame.
//
// usage: node tools/bench/web-slow-link.js BUILD_DIR [RUNS] [MBIT] [LATENCY_MS]
'use strict';
const os = require('node:os');
const path = require('node:path');
const { startServer, launchBrowser } = require('../../tests/web/harness.js');

// Runs in the page before its scripts.
function watchBar() {
  const seen = window.kovaroBar = [];
  const sample = () => {
    const bar = document.getElementById('loading-bar');
    const loading = document.getElementById('loading');
    if (bar && loading && !loading.hidden) {
      seen.push([performance.now(), bar.hasAttribute('value') ? bar.value : null, document.getElementById('loading-text').textContent]);
    }
  };
  setInterval(sample, 50);
  document.addEventListener('DOMContentLoaded', sample);
}

async function loadOnce(browser, url, mbit, latency) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  try {
    await page.setViewport({ width: 1280, height: 1024 });
    const session = await page.createCDPSession();
    await session.send('Network.enable');
    await session.send('Network.emulateNetworkConditions', {
      offline: false, latency, downloadThroughput: mbit * 1e6 / 8, uploadThroughput: mbit * 1e6 / 8 });
    await page.evaluateOnNewDocument(watchBar);
    await page.goto(url);
    await page.waitForSelector('#dialog:not([hidden])', { timeout: 300000 });
    const dialogAt = await page.evaluate(() => performance.now());
    await page.click('#control-1024');  // fullscreen off
    await page.click('#control-1000');
    await page.waitForFunction(() => /^Time elapsed:/.test(document.title), { timeout: 300000, polling: 50 });
    const frameAt = await page.evaluate(() => performance.now());
    const bar = await page.evaluate(() => window.kovaroBar);
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => window.kovaroResult !== undefined, { timeout: 60000 });
    const values = bar.filter(([, value]) => value !== null);
    let largestDrop = 0;
    for (let i = 1; i < values.length; i++) largestDrop = Math.max(largestDrop, values[i - 1][1] - values[i][1]);
    const beforeDialog = values.filter(([at]) => at <= dialogAt);
    return {
      dialogAt, frameAt, largestDrop, firstValue: values.length ? values[0] : null,
      atDialog: beforeDialog.length ? beforeDialog[beforeDialog.length - 1][1] : null,
      texts: [...new Set(bar.map(([, , text]) => text))],
    };
  } finally {
    await context.close();
  }
}

async function main() {
  const [buildDir, runs = '1', mbit = '1.5', latency = '40'] = process.argv.slice(2);
  if (!buildDir) {
    console.error('usage: node tools/bench/web-slow-link.js BUILD_DIR [RUNS] [MBIT] [LATENCY_MS]');
    process.exit(2);
  }
  console.log(`load average ${os.loadavg().map((x) => x.toFixed(2)).join(' ')}; ${mbit} Mbit/s, ${latency} ms`);
  const server = await startServer(path.resolve(buildDir));
  const browser = await launchBrowser('chromium');
  try {
    for (let i = 0; i < Number(runs); i++) {
      const r = await loadOnce(browser, server.url + 'index.html', Number(mbit), Number(latency));
      const pct = (x) => (x === null ? '-' : (x * 100).toFixed(1) + ' %');
      console.log(`dialog at ${(r.dialogAt / 1000).toFixed(1)} s, first frame at ${(r.frameAt / 1000).toFixed(1)} s ("Yes" at once); ` +
        `bar: first ${r.firstValue ? pct(r.firstValue[1]) + ' at ' + (r.firstValue[0] / 1000).toFixed(2) + ' s' : '-'}, ` +
        `at the dialog ${pct(r.atDialog)}, largest step back ${pct(r.largestDrop)}; texts: ${r.texts.join(' | ')}`);
    }
  } finally {
    await browser.close();
    await server.stop();
  }
  console.log(`load average ${os.loadavg().map((x) => x.toFixed(2)).join(' ')}`);
}

main().catch((error) => { console.error(error); process.exit(1); });
