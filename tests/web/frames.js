// Frames of the browser build against the desktop build's (kovaro-capture --at MS --png).
'use strict';

const fs = require('fs');
const path = require('path');

const GRID_FPS = 60;          // kovaro-capture's default frame rate
const SAMPLE_PERIOD = 1000;   // its quick warm-up samples each earlier effect this often
// The effects' windows, written from the demo's timeline table by kovaro-timeline when the
// desktop build that draws the expected frames is built.
const TIMELINE_FILE = process.env.KOVARO_TIMELINE ||
  path.resolve(__dirname, '../../build/release/timeline.json');
let timeline = null;
const effectWindows = () =>
  (timeline ??= JSON.parse(fs.readFileSync(TIMELINE_FILE, 'utf8')).map(({ start, end }) => [start, end]));

const gridTime = (n) => Math.floor(n * 1000 / GRID_FPS);
const firstGridAtOrAfter = (time) => Math.ceil(time * GRID_FPS / 1000);

// The frames the capture tool draws before the one at `at`, so that the state one effect
// leaves to the next is the same: samples of every effect that started before, the last
// frame of each, and the frame just before.
function warmUpTimes(at) {
  const times = new Set();
  for (const [start, end] of effectWindows()) {
    if (start >= at) continue;
    const after = firstGridAtOrAfter(Math.min(end, at));
    if (after === 0) continue;
    const last = gridTime(after - 1);
    if (last <= start) continue;
    for (let mark = start + 1; mark < last; mark += SAMPLE_PERIOD) times.add(gridTime(firstGridAtOrAfter(mark)));
    times.add(last);
  }
  if (at > 0) times.add(gridTime(firstGridAtOrAfter(at) - 1));
  return [...times].sort((a, b) => a - b);
}

// Per-pixel differences of two PNG pictures of the same size, decoded by the browser.
async function differences(page, pngA, pngB) {
  return page.evaluate(async (a, b) => {
    const pixels = async (base64) => {
      const image = new Image();
      image.src = 'data:image/png;base64,' + base64;
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = image.width;
      canvas.height = image.height;
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      return context.getImageData(0, 0, image.width, image.height);
    };
    const [first, second] = await Promise.all([pixels(a), pixels(b)]);
    if (first.width !== second.width || first.height !== second.height) {
      return { sizes: [[first.width, first.height], [second.width, second.height]] };
    }
    const histogram = new Array(256).fill(0);
    for (let i = 0; i < first.data.length; i += 4) {
      let largest = 0;
      for (let c = 0; c < 3; c++) largest = Math.max(largest, Math.abs(first.data[i + c] - second.data[i + c]));
      histogram[largest]++;
    }
    return { width: first.width, height: first.height, histogram };
  }, pngA.toString('base64'), pngB.toString('base64'));
}

module.exports = { warmUpTimes, differences };
