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

  // One audio context at the rate asked for; a script processor pulls each buffer from the
  // program on the page's main thread. While the context does not run (held back until a click
  // the browser counts as the viewer's, or closed by the browser), the page's timer pulls the
  // buffers instead, at the pace the output would play them, and drops them: the music is the
  // demo's clock, and a clock whose fills stop stands still. Once the context runs, the script
  // processor goes on from the same place in the music.
  kovaro_page_audio_open: function (device, rate, channels, bufferFrames, samples) {
    var audio;
    try {
      var context = new AudioContext({ sampleRate: rate });
      var node = context.createScriptProcessor(bufferFrames, 0, channels);
      audio = { context: context, node: node, paused: true, timer: 0, timerStart: null, timerFrames: 0 };
    } catch (error) {
      console.warn('No sound: ' + error);
      return 0;
    }
    audio.node.onaudioprocess = function (event) {
      var out = event.outputBuffer;
      var frames = out.length;
      if (audio.paused) {
        for (var c = 0; c < out.numberOfChannels; c++) out.getChannelData(c).fill(0);
        return;
      }
      _kovaro_audio_pull(device, frames);
      var first = samples >> 1;
      for (var ch = 0; ch < channels; ch++) {
        var data = out.getChannelData(ch);
        for (var i = 0; i < frames; i++) data[i] = HEAP16[first + i * channels + ch] / 32768;
      }
    };
    // A device holds one buffer in front of what is heard. A late tick (a hidden tab's timers
    // are slowed) catches up on every buffer it owes.
    var pullOnTimer = function () {
      if (audio.paused || audio.context.state === 'running') {
        audio.timerStart = null;
        return;
      }
      var now = performance.now();
      if (audio.timerStart === null) {
        audio.timerStart = now;
        audio.timerFrames = 0;
      }
      var due = (now - audio.timerStart) * rate / 1000 + bufferFrames;
      while (audio.timerFrames < due) {
        _kovaro_audio_pull(device, bufferFrames);
        audio.timerFrames += bufferFrames;
      }
    };
    audio.timer = setInterval(pullOnTimer, bufferFrames / rate * 1000 / 2);
    audio.node.connect(audio.context.destination);
    Module.kovaroPage.keepAudioRunning(audio.context);
    Module.kovaroAudio = audio;
    return 1;
  },
  // Closed by the browser, not by the program: nothing will be heard again. A context that is
  // held back or interrupted can still start or come back.
  kovaro_page_audio_lost: function () {
    var audio = Module.kovaroAudio;
    return audio && audio.context.state === 'closed' ? 1 : 0;
  },
  kovaro_page_audio_pause: function (paused) {
    if (Module.kovaroAudio) Module.kovaroAudio.paused = paused !== 0;
  },
  kovaro_page_audio_close: function () {
    var audio = Module.kovaroAudio;
    if (!audio) return;
    clearInterval(audio.timer);
    audio.node.onaudioprocess = null;
    audio.node.disconnect();
    if (audio.context.state !== 'closed') audio.context.close();
    Module.kovaroAudio = null;
  },
});
