// The sound output on the browser's audio thread. The page's thread renders the music ahead
// and posts it here in pieces; this plays them in order, so a slow frame on the page's thread
// does not break the sound up as long as the queue lasts. It tells the page how much it has
// played, which is what the music's clock follows. A flush drops what is queued (a seek is
// heard at once) and fades from the last sample played into what comes next: no click.
'use strict';

// How often the page hears how far the output has come: it also paces the page's filling.
const REPORT_EVERY_FRAMES = 1024;
const FADE_SECONDS = 0.005;

class KovaroOutput extends AudioWorkletProcessor {
  constructor() {
    super();
    this.queue = [];
    this.offset = 0;  // frames of queue[0] already played
    this.played = 0;  // frames played since the last flush
    this.generation = 0;
    this.paused = false;
    this.closed = false;
    this.sinceReport = 0;
    this.last = [0, 0];
    this.fadeFrom = [0, 0];
    this.fadeLeft = 0;
    this.fadeLength = Math.max(1, Math.round(sampleRate * FADE_SECONDS));
    this.port.onmessage = (event) => this.receive(event.data);
  }

  receive(message) {
    if (message.type === 'samples') {
      if (message.generation === this.generation) this.queue.push(message.channels);
    } else if (message.type === 'flush') {
      this.queue = [];
      this.offset = 0;
      this.played = 0;
      this.generation = message.generation;
      this.fadeFrom = this.last.slice();
      this.fadeLeft = this.fadeLength;
    } else if (message.type === 'pause') {
      this.paused = message.paused;
    } else if (message.type === 'close') {
      this.closed = true;
    }
  }

  process(inputs, outputs) {
    const out = outputs[0];
    const frames = out[0].length;
    let written = 0;
    while (!this.paused && written < frames && this.queue.length > 0) {
      const piece = this.queue[0];
      const count = Math.min(frames - written, piece[0].length - this.offset);
      for (let c = 0; c < out.length; c++) {
        out[c].set(piece[Math.min(c, piece.length - 1)].subarray(this.offset, this.offset + count), written);
      }
      written += count;
      this.offset += count;
      if (this.offset === piece[0].length) {
        this.queue.shift();
        this.offset = 0;
      }
    }
    this.fade(out, written);
    this.played += written;
    this.sinceReport += frames;
    if (this.sinceReport >= REPORT_EVERY_FRAMES) {
      this.sinceReport = 0;
      // Counted up to the end of this quantum, which is heard from currentTime on.
      this.port.postMessage({ generation: this.generation, played: this.played, time: currentTime + frames / sampleRate });
    }
    return !this.closed;
  }

  fade(out, written) {
    for (let c = 0; c < out.length && c < 2; c++) {
      const data = out[c];
      for (let i = 0, left = this.fadeLeft; i < written && left > 0; i++, left--) {
        const weight = (this.fadeLength - left + 1) / (this.fadeLength + 1);
        data[i] = this.fadeFrom[c] * (1 - weight) + data[i] * weight;
      }
      if (written > 0) this.last[c] = data[written - 1];
    }
    this.fadeLeft = Math.max(0, this.fadeLeft - written);
  }
}

registerProcessor('kovaro-output', KovaroOutput);
