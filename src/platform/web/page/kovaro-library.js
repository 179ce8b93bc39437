// The program's calls into the page (see PageCalls.h). Linked into kovaro.js; the page's own
// script (kovaro-page.js) draws what the calls ask for. Samples cross the boundary here, where
// the program's memory is at hand.
mergeInto(LibraryManager.library, {
  kovaro_page_show_message: function (caption, text) {
    Module.kovaroPage.showMessage(UTF8ToString(caption), UTF8ToString(text));
  },
  kovaro_page_set_title: function (title) {
    Module.kovaroPage.setTitle(UTF8ToString(title));
  },

  kovaro_page_dialog_begin: function (title, pictureWidth, pictureHeight, pictureRgb) {
    var rgb = HEAPU8.slice(pictureRgb, pictureRgb + pictureWidth * pictureHeight * 3);
    Module.kovaroPage.dialogBegin(UTF8ToString(title), pictureWidth, pictureHeight, rgb);
  },
  kovaro_page_dialog_add: function (kind, id, text) {
    Module.kovaroPage.dialogAdd(kind, id, UTF8ToString(text));
  },
  kovaro_page_dialog_show: function () {
    Module.kovaroPage.dialogShow();
  },
  kovaro_page_dialog_is_checked: function (id) {
    return Module.kovaroPage.dialogIsChecked(id) ? 1 : 0;
  },
  kovaro_page_dialog_set_checked: function (id, checked) {
    Module.kovaroPage.dialogSetChecked(id, checked !== 0);
  },
  kovaro_page_dialog_close: function () {
    Module.kovaroPage.dialogClose();
  },

  kovaro_page_canvas_show: function (width, height) {
    return Module.kovaroPage.showCanvas(width, height) ? 1 : 0;
  },
  kovaro_page_request_fullscreen: function () {
    return Module.kovaroPage.requestFullscreen() ? 1 : 0;
  },

  // The page decoded the music before the program started (see kovaro-page.js); the program
  // opens it by the bytes of its frames, which must begin the file the page decoded.
  kovaro_page_music_open: function (data, size) {
    var music = Module.kovaroMusic;
    if (!music || music.bytes.length < size) return 0;
    var bytes = HEAPU8.subarray(data, data + size);
    for (var i = 0; i < size; i++) {
      if (bytes[i] !== music.bytes[i]) return 0;
    }
    return music.rate;
  },
  kovaro_page_music_length: function () {
    return Module.kovaroMusic.left.length;
  },
  kovaro_page_music_read: function (samples, firstFrame, frameCount) {
    var music = Module.kovaroMusic;
    var count = Math.max(0, Math.min(frameCount, music.left.length - firstFrame));
    var out = samples >> 1;
    for (var i = 0; i < count; i++) {
      var l = music.left[firstFrame + i], r = music.right[firstFrame + i];
      HEAP16[out++] = Math.max(-32768, Math.min(32767, Math.round(l * 32768)));
      HEAP16[out++] = Math.max(-32768, Math.min(32767, Math.round(r * 32768)));
    }
    return count;
  },
  kovaro_page_music_close: function () {},

  // One audio context at the rate asked for. The sound is played on the audio thread (see
  // kovaro-output.js): the page's thread renders the music ahead, as far as its slowest recent
  // frames call for, and posts it there. The output says how much it has played; what is
  // handed over and not yet played is the device's latency, which the music's clock takes off.
  // A seek flushes what is queued. Where the browser offers no audio worklet (a page served
  // over plain HTTP from another machine is not a secure context), a script processor pulls
  // each buffer on the page's thread instead. While the context does not run (held back until a
  // click the browser counts as the viewer's, or closed by the browser), the page's timer pulls
  // the buffers at the pace the output would play them, and drops them: the music is the demo's
  // clock, and a clock whose fills stop stands still.
  kovaro_page_audio_open: function (device, rate, channels, bufferFrames, samples) {
    var PIECE_FRAMES = 2048, SHORTEST_LEAD_SECONDS = 0.5, LONGEST_LEAD_SECONDS = 2;
    var audio;
    try {
      audio = {
        context: new AudioContext({ sampleRate: rate }), node: null, worklet: false, paused: true,
        latency: bufferFrames, timer: 0, timerStart: null, timerFrames: 0,
        generation: 0, sent: 0, carried: 0, timerCarried: 0, report: { played: 0, time: 0 }, lead: SHORTEST_LEAD_SECONDS * rate,
        lastFill: null, running: false,
      };
    } catch (error) {
      console.warn('No sound: ' + error);
      return 0;
    }
    var context = audio.context;

    // Frames played by the output now: its last word, and the time gone since, never more
    // than it was given.
    var played = function () {
      var since = audio.paused ? 0 : (context.currentTime - audio.report.time) * rate;
      return Math.max(0, Math.min(audio.sent, audio.report.played + since));
    };
    // Frames the clock counts as handed over already (see pullOnTimer) start the new queue.
    var flush = function (carried) {
      audio.generation++;
      audio.carried = carried || 0;
      audio.sent = audio.carried;
      audio.report = { played: 0, time: context.currentTime };
      audio.lastFill = null;
      audio.node.port.postMessage({ type: 'flush', generation: audio.generation });
    };
    var post = function (frames) {
      var first = samples >> 1;
      var pieces = [];
      for (var ch = 0; ch < channels; ch++) {
        var data = new Float32Array(frames);
        for (var i = 0; i < frames; i++) data[i] = HEAP16[first + i * channels + ch] / 32768;
        pieces.push(data);
      }
      audio.node.port.postMessage({ type: 'samples', generation: audio.generation, channels: pieces },
                                  pieces.map(function (data) { return data.buffer; }));
      audio.sent += frames;
    };
    // Keeps the output's queue longer than twice the longest wait between two fills seen.
    var fill = function () {
      if (!audio.worklet || audio.paused) return;
      if ((context.state === 'running') !== audio.running) {
        pullOnTimer();  // which takes the change in first
        return;
      }
      if (!audio.running) return;
      var now = performance.now();
      if (audio.lastFill !== null) {
        var wanted = 2 * (now - audio.lastFill) / 1000 * rate;
        audio.lead = Math.min(Math.max(audio.lead, wanted), LONGEST_LEAD_SECONDS * rate);
      }
      audio.lastFill = now;
      for (var queued = audio.sent - played(); queued < audio.lead; queued += PIECE_FRAMES) {
        audio.latency = queued;
        _kovaro_audio_pull(device, PIECE_FRAMES);
        post(PIECE_FRAMES);
      }
    };
    // Once the program's frame that asked has returned: what is queued plays on until the new
    // place comes with the flush, rather than silence for the rest of a slow frame.
    audio.flush = function () {
      if (!audio.worklet) return;
      Promise.resolve().then(function () {
        flush();
        fill();
      });
    };
    audio.setPaused = function (paused) {
      if (audio.worklet && paused !== audio.paused) {
        audio.report = { played: played(), time: context.currentTime };
        audio.node.port.postMessage({ type: 'pause', paused: paused });
        audio.lastFill = null;
      }
      audio.paused = paused;
      if (!paused) fill();
    };

    var useWorklet = function (node) {
      node.port.onmessage = function (event) {
        if (event.data.generation !== audio.generation) return;
        audio.report = { played: event.data.played + audio.carried, time: event.data.time };
        fill();
      };
      node.connect(context.destination);
      audio.node = node;
      audio.worklet = true;
      audio.running = context.state === 'running';
      flush();
      node.port.postMessage({ type: 'pause', paused: audio.paused });
      fill();
    };
    var useScriptProcessor = function () {
      var node = context.createScriptProcessor(bufferFrames, 0, channels);
      node.onaudioprocess = function (event) {
        var out = event.outputBuffer;
        var frames = out.length;
        if (audio.paused) {
          for (var c = 0; c < out.numberOfChannels; c++) out.getChannelData(c).fill(0);
          return;
        }
        audio.latency = bufferFrames;
        _kovaro_audio_pull(device, frames);
        var first = samples >> 1;
        for (var ch = 0; ch < channels; ch++) {
          var data = out.getChannelData(ch);
          for (var i = 0; i < frames; i++) data[i] = HEAP16[first + i * channels + ch] / 32768;
        }
      };
      node.connect(context.destination);
      audio.node = node;
    };

    // A device holds what it was handed in front of what is heard. A late tick (a hidden tab's
    // timers are slowed) catches up on every buffer it owes. When the context stops, what the
    // output still held counts as pulled ahead of the wall clock; once it runs again, the output
    // starts afresh, and what the timer had pulled ahead counts as queued there: the clock goes
    // on without a jump.
    var timerLead = function (now) {
      return audio.timerStart === null ? 0 : Math.max(0, audio.timerFrames - (now - audio.timerStart) * rate / 1000);
    };
    var pullOnTimer = function () {
      var running = context.state === 'running';
      var now = performance.now();
      if (audio.worklet && running !== audio.running) {
        audio.running = running;
        if (running) {
          flush(timerLead(now));
        } else {
          audio.timerCarried = Math.max(0, audio.sent - played());
          flush(0);
        }
        audio.timerStart = null;
      }
      if (audio.paused || running) {
        audio.timerStart = null;
        fill();
        return;
      }
      if (audio.timerStart === null) {
        audio.timerStart = now;
        audio.timerFrames = audio.timerCarried;
        audio.timerCarried = 0;
      }
      var elapsed = (now - audio.timerStart) * rate / 1000;
      while (audio.timerFrames < elapsed + bufferFrames) {
        audio.latency = Math.max(0, audio.timerFrames - elapsed);
        _kovaro_audio_pull(device, bufferFrames);
        audio.timerFrames += bufferFrames;
      }
    };
    audio.timer = setInterval(pullOnTimer, bufferFrames / rate * 1000 / 2);
    context.addEventListener('statechange', pullOnTimer);

    if (context.audioWorklet && typeof AudioWorkletNode === 'function') {
      context.audioWorklet.addModule(Module.locateFile ? Module.locateFile('kovaro-output.js', '') : 'kovaro-output.js')
        .then(function () {
          if (Module.kovaroAudio !== audio) return;  // closed meanwhile
          useWorklet(new AudioWorkletNode(context, 'kovaro-output',
                                          { numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [channels] }));
        })
        .catch(function (error) {
          if (Module.kovaroAudio !== audio) return;
          console.warn('The sound plays on the page\'s thread: ' + error);
          useScriptProcessor();
        });
    } else {
      useScriptProcessor();
    }
    Module.kovaroPage.keepAudioRunning(context);
    Module.kovaroAudio = audio;
    return 1;
  },
  // Closed by the browser, not by the program: nothing will be heard again. A context that is
  // held back or interrupted can still start or come back.
  kovaro_page_audio_lost: function () {
    var audio = Module.kovaroAudio;
    return audio && audio.context.state === 'closed' ? 1 : 0;
  },
  kovaro_page_audio_latency: function () {
    return Module.kovaroAudio ? Math.round(Module.kovaroAudio.latency) : 0;
  },
  kovaro_page_audio_pause: function (paused) {
    if (Module.kovaroAudio) Module.kovaroAudio.setPaused(paused !== 0);
  },
  kovaro_page_audio_flush: function () {
    if (Module.kovaroAudio) Module.kovaroAudio.flush();
  },
  kovaro_page_audio_close: function () {
    var audio = Module.kovaroAudio;
    if (!audio) return;
    clearInterval(audio.timer);
    if (audio.node) {
      if (audio.worklet) {
        audio.node.port.onmessage = null;
        audio.node.port.postMessage({ type: 'close' });
      } else {
        audio.node.onaudioprocess = null;
      }
      audio.node.disconnect();
    }
    if (audio.context.state !== 'closed') audio.context.close();
    Module.kovaroAudio = null;
  },
});
