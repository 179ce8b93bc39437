// What every browser test needs: the built page served from 127.0.0.1 by python3's http.server
// on a port the system picks (so runs never collide), a headless browser, and a page that
// records what the console said.
'use strict';
const { spawn } = require('node:child_process');
const puppeteer = require('puppeteer-core');

const CHROMIUM = process.env.KOVARO_CHROMIUM || '/usr/bin/chromium';
const FIREFOX = process.env.KOVARO_FIREFOX || '/usr/bin/firefox-esr';

// Resolves with { url, stop } once the server says which port it took.
function startServer(folder) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', folder],
                         { stdio: ['ignore', 'pipe', 'pipe'] });
    let output = '';
    const timer = setTimeout(() => { server.kill(); reject(new Error('the server did not start: ' + output)); }, 20000);
    server.stdout.on('data', (chunk) => {
      output += chunk;
      const match = /port (\d+)/.exec(output);
      if (match) {
        clearTimeout(timer);
        resolve({
          url: `http://127.0.0.1:${match[1]}/`,
          stop: () => new Promise((done) => { server.once('exit', done); server.kill(); }),
        });
      }
    });
    server.stderr.on('data', () => {});  // request lines
    server.on('exit', (code) => { clearTimeout(timer); reject(new Error('the server ended: ' + code)); });
  });
}

async function launchBrowser(kind) {
  if (kind === 'firefox') {
    return puppeteer.launch({
      browser: 'firefox', executablePath: FIREFOX, headless: false,
      extraPrefsFirefox: { 'media.autoplay.default': 0, 'media.autoplay.blocking_policy': 0 },
    });
  }
  return puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: ['--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required',
           '--no-sandbox', '--window-size=1280,1024'],
  });
}

// A page whose console errors and uncaught exceptions are collected.
async function openPage(browser) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 1024 });
  const errors = [];
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  page.on('pageerror', (error) => errors.push(String(error)));
  return { page, errors };
}

async function waitForEnd(page, timeout = 60000) {
  await page.waitForFunction(() => window.kovaroResult !== undefined, { timeout });
  return page.evaluate(() => window.kovaroResult);
}

module.exports = { startServer, launchBrowser, openPage, waitForEnd };
