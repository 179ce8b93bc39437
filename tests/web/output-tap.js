// What reaches the sound output: a recorder of the test's own on the audio thread, fed from the
// page's sound node beside the output, and where in the song (as the page decoded it) each
// piece it heard comes from. Used by the page tests and the sound benchmark.
'use strict';

// Runs in the page. Connects a recorder after the page's node; it gives out silence, so what
// is heard stays the same. Each piece holds TAP_FRAMES frames of the left channel, numbered by
// the audio thread's frame counter, which runs on with the output whether anything plays.
async function installTap(page) {
  await page.evaluate(async () => {
    const TAP_FRAMES = 2048;
    const audio = Module.kovaroAudio;
    const context = audio.context;
    const source = `registerProcessor('kovaro-test-tap', class extends AudioWorkletProcessor {
      constructor() { super(); this.piece = new Float32Array(${TAP_FRAMES}); this.filled = 0; this.first = 0; }
      process(inputs) {
        const left = inputs[0] && inputs[0][0];
        for (let i = 0; i < 128; i++) {
          if (this.filled === 0) this.first = currentFrame + i;
          this.piece[this.filled++] = left ? left[i] : 0;
          if (this.filled === ${TAP_FRAMES}) {
            this.port.postMessage({ frame: this.first, left: this.piece }, [this.piece.buffer]);
            this.piece = new Float32Array(${TAP_FRAMES});
            this.filled = 0;
          }
        }
        return true;
      }
    });`;
    const url = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
    await context.audioWorklet.addModule(url);
    const tap = new AudioWorkletNode(context, 'kovaro-test-tap', { numberOfInputs: 1, numberOfOutputs: 1, outputChannelCount: [1] });
    window.kovaroTap = [];
    tap.port.onmessage = (event) => window.kovaroTap.push({ at: performance.now(), frame: event.data.frame, left: event.data.left });
    audio.node.connect(tap);
    tap.connect(context.destination);
    window.kovaroTapNode = tap;
  });
}

const tappedCount = (page) => page.evaluate(() => window.kovaroTap.length);

async function waitForTapped(page, count, timeout = 60000) {
  await page.waitForFunction((count) => window.kovaroTap.length >= count, { timeout }, count);
}

// Where in the song each tapped piece comes from: its first frame, found by a run of its
// 16-bit samples (what the program reads) that occurs once in the whole song, taken past the
// first frames, which a seek cross-fades from the sound before. Null for silence or a piece
// that holds a jump before the run.
async function tappedPlaces(page) {
  return page.evaluate(() => {
    const PROBE_START = 1024, PROBE_LENGTH = 128;
    const toSample = (x) => Math.max(-32768, Math.min(32767, Math.round(x * 32768)));
    window.kovaroSong = window.kovaroSong || Int16Array.from(Module.kovaroMusic.left, toSample);
    const song = window.kovaroSong;
    const matches = (probe, at) => at >= 0 && probe.every((sample, k) => song[at + k] === sample);
    // Where the piece before says it should be is tried first: the whole song is searched
    // only where that fails.
    const place = (left, predicted) => {
      const probe = Array.from(left.subarray(PROBE_START, PROBE_START + PROBE_LENGTH), toSample);
      if (probe.every((sample) => sample === probe[0])) return null;
      if (predicted !== null && matches(probe, predicted + PROBE_START)) return predicted;
      const found = [];
      search: for (let i = 0; i + PROBE_LENGTH <= song.length; i++) {
        if (song[i] !== probe[0]) continue;
        for (let k = 1; k < PROBE_LENGTH; k++) if (song[i + k] !== probe[k]) continue search;
        found.push(i - PROBE_START);
      }
      return found.length === 1 ? found[0] : null;
    };
    const places = [];
    window.kovaroTap.forEach(({ at, frame, left }, i) => {
      const before = places[i - 1];
      const predicted = before && before.first !== null ? before.first + frame - before.frame : null;
      places.push({ at, frame, frames: left.length, first: place(left, predicted) });
    });
    return places;
  });
}

// The places where what was heard does not go on from the piece before: a jump in the song,
// a pause or a piece that is not the song. Pieces follow each other on the output.
function breaks(places) {
  const found = [];
  for (let i = 1; i < places.length; i++) {
    const [before, after] = [places[i - 1], places[i]];
    const expected = before.first === null ? null : before.first + (after.frame - before.frame);
    if (after.first === null || expected === null || after.first !== expected) {
      found.push({ index: i, frame: after.frame, ms: expected === null || after.first === null ? null : (after.first - expected) * 1000 / 44100 });
    }
  }
  return found;
}

// The output frame at which the song stopped going on from where it was at the piece `from`,
// searched sample by sample from that piece through the piece `to`.
async function jumpFrame(page, places, from, to) {
  return page.evaluate((from, to, first) => {
    const toSample = (x) => Math.max(-32768, Math.min(32767, Math.round(x * 32768)));
    const song = window.kovaroSong;
    const origin = window.kovaroTap[from].frame;
    for (const piece of window.kovaroTap.slice(from, to + 1)) {
      for (let i = 0; i < piece.left.length; i++) {
        if (toSample(piece.left[i]) !== song[first + piece.frame - origin + i]) return piece.frame + i;
      }
    }
    return null;
  }, from, to, places[from].first);
}

// Breaks next to each other are one: a piece that holds a jump (its run taken after it) is
// not found, and the one after it does not go on from the one before. Each is measured from
// the piece before it to the first piece found after it.
function breakEvents(places) {
  const events = [];
  for (const found of breaks(places)) {
    const last = events[events.length - 1];
    if (last && last.to === found.index - 1) last.to = found.index;
    else events.push({ from: found.index, to: found.index, frame: found.frame });
  }
  for (const event of events) {
    const [before, after] = [places[event.from - 1], places[event.to]];
    event.ms = before.first === null || after.first === null ? null
      : (after.first - (before.first + after.frame - before.frame)) * 1000 / 44100;
  }
  return events;
}

module.exports = { installTap, tappedCount, waitForTapped, tappedPlaces, breaks, breakEvents, jumpFrame };
