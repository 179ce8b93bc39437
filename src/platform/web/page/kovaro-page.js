// The page around the program: loading with progress, the music downloaded and decoded while
// the setup dialog waits for its answer (the browser decodes only asynchronously), the dialog
// as a form, message boxes, the canvas with buttons for touch and mouse, and the end with the
// logs. Every failure ends as text in the page.
//
// URL parameters, for tests:
//   without=PATH  the data file PATH (e.g. gfx/visual6.pcx) is removed before the program starts
//   at=MS[,MS...] the program's millisecond clock is virtual, as in kovaro-capture: it reads 0
//                 when the demo starts, and each frame is drawn with the clock at the next of
//                 these times (the last one stays). With sound off the demo time is that clock.
'use strict';

(function () {
  var params = new URLSearchParams(location.search);
  var LOG_FILES = ['loki.htm', 'memleaks.log', 'memory.log'];
  var CONTROL_KIND = { defaultButton: 0, button: 1, picture: 2, radio: 3, check: 4 };
  var DIALOG_NO = 2;
  // The music is fetched beside the program's package, so that its decoding starts as soon as
  // it is here; it goes into the file system at the path the program reads.
  var MUSIC_URL = 'sound/song.mp3', MUSIC_FOLDER = '/sound', MUSIC_NAME = 'song.mp3';

  function $(id) { return document.getElementById(id); }

  // The program ends by an exception that unwinds through whoever called into it.
  function callProgram(call) {
    try {
      call();
    } catch (error) {
      if (!error || error.name !== 'ExitStatus') throw error;
    }
  }

  // The program writes Windows-1252 bytes; the console gets them line by line.
  function lineWriter(write) {
    var decoder = new TextDecoder('windows-1252');
    var bytes = [];
    return function (byte) {
      if (byte === null || byte === 10) {
        if (bytes.length > 0 || byte === 10) write(decoder.decode(new Uint8Array(bytes)));
        bytes = [];
      } else {
        bytes.push(byte & 0xff);
      }
    };
  }

  function showFailure(text) {
    $('loading').hidden = true;
    var failure = $('failure');
    failure.textContent = failure.hidden ? text : failure.textContent + '\n' + text;
    failure.hidden = false;
    console.error(text);
  }

  function setProgress(text, fraction) {
    $('loading-text').textContent = text;
    var bar = $('loading-bar');
    if (fraction === undefined) bar.removeAttribute('value'); else bar.value = fraction;
  }

  function hasWebGL2() {
    try {
      return document.createElement('canvas').getContext('webgl2') !== null;
    } catch (error) {
      return false;
    }
  }

  // The sampling rate of the first MP3 frame, after an ID3v2 tag if there is one.
  function mp3Rate(bytes) {
    var start = 0;
    if (bytes[0] === 0x49 && bytes[1] === 0x44 && bytes[2] === 0x33) {
      start = 10 + ((bytes[6] & 0x7f) << 21 | (bytes[7] & 0x7f) << 14 | (bytes[8] & 0x7f) << 7 | (bytes[9] & 0x7f));
    }
    var rates = { 3: [44100, 48000, 32000], 2: [22050, 24000, 16000], 0: [11025, 12000, 8000] };
    for (var i = start; i + 3 < bytes.length; i++) {
      if (bytes[i] !== 0xff || (bytes[i + 1] & 0xe0) !== 0xe0) continue;
      var version = (bytes[i + 1] >> 3) & 3, index = (bytes[i + 2] >> 2) & 3;
      if (version !== 1 && index !== 3) return rates[version][index];
    }
    return 0;
  }

  // Every file the page needs fills one bar, from the start: the program, its data and the
  // music. The music's size is asked for at once, its bytes only once the program is here, so
  // that the dialog does not wait for them. Until every size is known the bar shows only that
  // it is busy; then it never moves back.
  var DOWNLOADS = ['kovaro.js', 'kovaro.wasm', 'kovaro.data', MUSIC_URL];
  var downloads = {};
  DOWNLOADS.forEach(function (url) { downloads[url] = { loaded: 0, total: null }; });
  var shownFraction = 0;

  function downloadedFraction() {
    var loaded = 0, total = 0;
    for (var i = 0; i < DOWNLOADS.length; i++) {
      var counts = downloads[DOWNLOADS[i]];
      if (counts.total === null) return undefined;
      loaded += Math.min(counts.loaded, counts.total);
      total += counts.total;
    }
    shownFraction = Math.max(shownFraction, total > 0 ? loaded / total : 1);
    return shownFraction;
  }

  function showDownloads() {
    if (!$('loading').hidden) setProgress(downloadText(), downloadedFraction());
  }

  function downloadText() {
    return programReady ? 'Downloading the music…' : 'Downloading the demo…';
  }

  function loadFailure(url, error) {
    return url + ' did not load (' + error.message + '): check that it is served beside this page.';
  }

  // Resolves with the file's bytes, counting them into the bar as they come. The request
  // assembles them itself: no work on the page's thread per piece received.
  function download(url) {
    var counts = downloads[url];
    return new Promise(function (resolve, reject) {
      var request = new XMLHttpRequest();
      request.open('GET', url);
      request.responseType = 'arraybuffer';
      request.onprogress = function (event) {
        counts.loaded = event.loaded;
        if (event.lengthComputable && counts.total === null) counts.total = event.total;
        showDownloads();
      };
      request.onload = function () {
        if (request.status >= 200 && request.status < 300) {
          counts.loaded = request.response.byteLength;
          if (counts.total === null) counts.total = counts.loaded;
          showDownloads();
          resolve(new Uint8Array(request.response));
        } else {
          reject(new Error(request.status + ' ' + request.statusText));
        }
      };
      request.onerror = function () { reject(new Error('network error')); };
      request.send();
    });
  }

  // The size only: the bar counts the music from the start without fetching it yet. A file
  // that is not there is told at once; a host that does not answer this kind of request leaves
  // the size to the download.
  function askSize(url) {
    return new Promise(function (resolve, reject) {
      var request = new XMLHttpRequest();
      request.open('HEAD', url);
      request.onload = function () {
        if (request.status === 404 || request.status === 410) {
          reject(new Error(request.status + ' ' + request.statusText));
          return;
        }
        if (request.status < 200 || request.status >= 300) {
          resolve();
          return;
        }
        var size = Number(request.getResponseHeader('Content-Length'));
        if (size > 0 && downloads[url].total === null) downloads[url].total = size;
        showDownloads();
        resolve();
      };
      request.onerror = function () { resolve(); };  // the download itself will say
      request.send();
    });
  }

  // Decoded at the file's own rate: a context of another rate would resample it.
  function decodeMusic(bytes) {
    var rate = mp3Rate(bytes);
    if (rate === 0) return Promise.resolve(null);
    var context = new OfflineAudioContext(2, 1, rate);
    // The decoder takes the buffer it is given away; the file system keeps these bytes.
    return context.decodeAudioData(bytes.slice().buffer).then(function (buffer) {
      var left = buffer.getChannelData(0);
      var right = buffer.numberOfChannels > 1 ? buffer.getChannelData(1) : left;
      return { bytes: bytes, rate: rate, left: left, right: right };
    }, function (error) {
      console.warn('The music could not be decoded: ' + error);
      return null;
    });
  }

  // --- the setup dialog: real controls with labels, Return presses a button, Escape "No" ---

  var dialogButtons = [];
  // Set once the program's own files are here, the music once its bytes are, and runtimeReady
  // is called once the program's file system is there.
  var programReady = false, musicArrived = false, runtimeReady = null, failed = false;
  // Until the music is decoded, a promise that resolves when it is; then null.
  var musicDecoding = null;

  // "Yes" starts the demo, which plays the decoded music: given before the decoding ends, the
  // answer waits for it (the page shows the progress meanwhile). The others go at once.
  function dialogCommand(id, isDefault) {
    if (!isDefault || musicDecoding === null) {
      callProgram(function () { Module._kovaro_dialog_command(id); });
      return;
    }
    dialogClose();
    $('loading').hidden = false;
    if (musicArrived) setProgress('Decoding the music…'); else showDownloads();
    musicDecoding.then(function () {
      $('loading').hidden = true;
      callProgram(function () { Module._kovaro_dialog_command(id); });
    });
  }

  function dialogBegin(title, width, height, rgb) {
    $('dialog-title').textContent = title;
    var picture = $('dialog-picture');
    picture.width = width;
    picture.height = height;
    if (width > 0 && height > 0) {
      var context = picture.getContext('2d');
      var image = context.createImageData(width, height);
      for (var p = 0, q = 0; p < width * height; p++) {
        image.data[q++] = rgb[p * 3];
        image.data[q++] = rgb[p * 3 + 1];
        image.data[q++] = rgb[p * 3 + 2];
        image.data[q++] = 255;
      }
      context.putImageData(image, 0, 0);
    }
    $('dialog-radios').querySelectorAll('label').forEach(function (e) { e.remove(); });
    $('dialog-checks').querySelectorAll('label').forEach(function (e) { e.remove(); });
    $('dialog-buttons').textContent = '';
    dialogButtons = [];
  }

  function addChoice(container, type, id, text) {
    var label = document.createElement('label');
    var input = document.createElement('input');
    input.type = type;
    input.id = 'control-' + id;
    if (type === 'radio') input.name = 'resolution';
    label.appendChild(input);
    label.appendChild(document.createTextNode(' ' + text));
    container.appendChild(label);
  }

  function dialogAdd(kind, id, text) {
    if (kind === CONTROL_KIND.radio) {
      addChoice($('dialog-radios'), 'radio', id, text);
    } else if (kind === CONTROL_KIND.check) {
      addChoice($('dialog-checks'), 'checkbox', id, text);
    } else if (kind === CONTROL_KIND.defaultButton || kind === CONTROL_KIND.button) {
      var button = document.createElement('button');
      button.type = kind === CONTROL_KIND.defaultButton ? 'submit' : 'button';
      button.id = 'control-' + id;
      button.textContent = text;
      var isDefault = kind === CONTROL_KIND.defaultButton;
      button.addEventListener('click', function (event) {
        event.preventDefault();
        dialogCommand(id, isDefault);
      });
      $('dialog-buttons').appendChild(button);
      dialogButtons.push({ id: id, isDefault: isDefault });
    }
  }

  // Return presses the button that has the focus, and the default one when the focus is on
  // another control, as a desktop dialog does.
  function onDialogKey(event) {
    if (event.key === 'Enter') {
      event.preventDefault();
      var focused = document.activeElement;
      var pressed = dialogButtons.find(function (b) { return focused !== null && focused.id === 'control-' + b.id; }) ||
                    dialogButtons.find(function (b) { return b.isDefault; });
      if (pressed) dialogCommand(pressed.id, pressed.isDefault);
    } else if (event.key === 'Escape') {
      event.preventDefault();
      dialogCommand(DIALOG_NO, false);
    }
  }

  function dialogShow() {
    if (failed) return;  // the page has said what is missing
    $('loading').hidden = true;
    $('dialog').hidden = false;
    document.addEventListener('keydown', onDialogKey);
    var first = $('dialog').querySelector('button[type=submit]');
    if (first) first.focus();
  }

  function dialogIsChecked(id) {
    var input = $('control-' + id);
    return input !== null && input.checked;
  }

  function dialogSetChecked(id, checked) {
    var input = $('control-' + id);
    if (input !== null) input.checked = checked;
  }

  function dialogClose() {
    document.removeEventListener('keydown', onDialogKey);
    $('dialog').hidden = true;
  }

  // --- the demo's canvas ---

  var demoShown = false;

  function showCanvas(width, height) {
    demoShown = true;
    var canvas = $('canvas');
    canvas.width = width;
    canvas.height = height;
    $('stage').hidden = false;
    $('stage-note').hidden = false;
    canvas.focus();
    return true;
  }

  // --- buttons over the demo for touch and mouse: they press the keys the program reads ---

  var CONTROLS_SHOWN_MS = 3000;
  var controlsTimer = 0;

  function showControls() {
    $('controls').classList.add('shown');
    clearTimeout(controlsTimer);
    controlsTimer = setTimeout(function () { $('controls').classList.remove('shown'); }, CONTROLS_SHOWN_MS);
  }

  // Down and up at once, as a quick press: the program sees the press at its next frame.
  function pressKeys(keys) {
    var send = function (type, key) {
      document.dispatchEvent(new KeyboardEvent(type, { key: key, shiftKey: keys.indexOf('Shift') >= 0, bubbles: true }));
    };
    keys.forEach(function (key) { send('keydown', key); });
    keys.slice().reverse().forEach(function (key) { send('keyup', key); });
  }

  // A tap on a hidden button only shows the buttons: its click comes once they are shown.
  function listenToControls() {
    var shownAtPress = false;
    $('stage').addEventListener('pointerdown', function () {
      shownAtPress = $('controls').classList.contains('shown');
      showControls();
    });
    $('stage').addEventListener('pointermove', function (event) { if (event.pointerType === 'mouse') showControls(); });
    $('controls').querySelectorAll('button').forEach(function (button) {
      button.addEventListener('click', function (event) {
        event.preventDefault();
        var byKeyboard = event.detail === 0;
        if (!byKeyboard && !shownAtPress) return;
        showControls();
        pressKeys(button.dataset.keys.split(' '));
      });
    });
  }

  // Asked from the viewer's click; where the browser refuses, the demo plays in the page.
  function requestFullscreen() {
    var stage = $('stage');
    if (!document.fullscreenEnabled || !stage.requestFullscreen) return false;
    stage.requestFullscreen().catch(function (error) {
      console.warn('Fullscreen refused, the demo plays in the page: ' + error);
    });
    return true;
  }

  // A browser may keep audio suspended until a click on the page that it counts as the
  // viewer's (Firefox may not count the dialog's), or suspend it later: the page asks for a
  // click while it is. The music is the demo's clock, which runs on the page's timer meanwhile.
  // Where a click on the note has not started it either (a browser on a machine without a
  // sound device), the note says that the demo plays without sound.
  var HELD_BACK_NOTE = 'The browser holds the sound back: click here to start it.';
  var NO_SOUND_NOTE = 'The browser does not start the sound: the demo plays without it.';
  var SOUND_START_WAIT_MS = 1500;

  function keepAudioRunning(context) {
    var note = $('sound-note');
    var resume = function () { if (context.state === 'suspended') context.resume(); };
    var showNote = function () {
      note.hidden = context.state !== 'suspended';
      if (note.hidden) note.textContent = HELD_BACK_NOTE;
    };
    context.addEventListener('statechange', showNote);
    note.addEventListener('click', function () {
      resume();
      setTimeout(function () { if (context.state === 'suspended') note.textContent = NO_SOUND_NOTE; }, SOUND_START_WAIT_MS);
    });
    document.addEventListener('click', resume);
    document.addEventListener('keydown', resume);
    showNote();
    resume();
  }

  function showMessage(caption, text) {
    var box = document.createElement('div');
    box.className = 'message';
    box.setAttribute('role', 'alertdialog');
    var heading = document.createElement('h2');
    heading.textContent = caption;
    var body = document.createElement('p');
    body.textContent = text;
    var ok = document.createElement('button');
    ok.type = 'button';
    ok.textContent = 'OK';
    ok.addEventListener('click', function () { box.remove(); });
    box.append(heading, body, ok);
    $('messages').appendChild(box);
    ok.focus();
  }

  // --- the end: the logs the run wrote, and another run ---

  function readLogs() {
    var logs = {};
    LOG_FILES.forEach(function (name) {
      try {
        logs[name] = Module.FS.readFile('/' + name);
      } catch (error) {
        // not written by this run
      }
    });
    return logs;
  }

  var programEnded = false;

  function showEnd(exitCode) {
    programEnded = true;
    if (document.fullscreenElement) document.exitFullscreen().catch(function () {});
    $('stage').hidden = true;
    $('stage-note').hidden = true;
    $('dialog').hidden = true;
    $('loading').hidden = true;
    var logs = readLogs();
    var list = $('ended-logs');
    list.textContent = '';
    Object.keys(logs).forEach(function (name) {
      var type = name.endsWith('.htm') ? 'text/html' : 'text/plain';
      var link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([logs[name]], { type: type }));
      link.textContent = name;
      if (name === 'loki.htm') link.target = '_blank'; else link.download = name;
      var item = document.createElement('li');
      item.appendChild(link);
      list.appendChild(item);
    });
    var decoder = new TextDecoder('windows-1252');
    window.kovaroResult = { exitCode: exitCode, logs: {} };
    Object.keys(logs).forEach(function (name) { window.kovaroResult.logs[name] = decoder.decode(logs[name]); });
    $('ended-text').textContent = (demoShown ? 'The demo ended.' : 'The demo did not start.') +
      (exitCode === 0 ? '' : ' It stopped on an error: the log tells more.');
    $('ended').hidden = false;
    $('play-again').focus();
    document.title = 'Kovaro';
  }

  // --- start ---

  window.addEventListener('error', function (event) {
    showFailure('Error: ' + (event.message || event.error));
  });
  window.addEventListener('unhandledrejection', function (event) {
    showFailure('Error: ' + event.reason);
  });
  $('play-again').addEventListener('click', function () { location.reload(); });
  listenToControls();
  // Closing the page or leaving it ends the demo as Escape does, logs and all.
  window.addEventListener('pagehide', function () {
    if (Module && Module.calledRun && !programEnded) callProgram(function () { Module._kovaro_page_hidden_for_good(); });
  });

  if (!hasWebGL2()) {
    showFailure('This browser offers no WebGL 2, which the demo draws with. ' +
                'A current Firefox, Chrome, Edge or Safari with hardware acceleration on has it.');
    return;
  }

  var Module = window.Module = {
    canvas: $('canvas'),
    noInitialRun: true,
    kovaroPage: {
      showMessage: showMessage,
      setTitle: function (title) { document.title = title; },
      dialogBegin: dialogBegin, dialogAdd: dialogAdd, dialogShow: dialogShow,
      dialogIsChecked: dialogIsChecked, dialogSetChecked: dialogSetChecked, dialogClose: dialogClose,
      showCanvas: showCanvas, requestFullscreen: requestFullscreen, keepAudioRunning: keepAudioRunning,
    },
    stdout: lineWriter(function (line) { console.log(line); }),
    stderr: lineWriter(function (line) { console.warn(line); }),
    // The pictures' package is the page's download (see below), handed over when asked for.
    getPreloadedPackage: function () { return dataBytes.buffer; },
    instantiateWasm: function (imports, receiveInstance) {
      wasmBytes.then(function (bytes) { return WebAssembly.instantiate(bytes, imports); }).then(function (result) {
        receiveInstance(result.instance, result.module);
      }, function (error) {
        if (!failed) showFailure('kovaro.wasm could not be started: ' + error);
      });
      return {};
    },
    onRuntimeInitialized: function () {
      var removed = params.get('without');
      if (removed) {
        try { Module.FS.unlink('/' + removed); } catch (error) { console.warn('nothing to remove at ' + removed); }
      }
      var times = params.get('at');
      if (times) times.split(',').forEach(function (time) { Module._kovaro_test_clock_add(Number(time)); });
      runtimeReady();
      // The dialog waits neither for the music's bytes nor for their decoding: the viewer
      // answers meanwhile.
      Module.callMain([]);
    },
    onExit: showEnd,
    onAbort: function (what) { showFailure('The program stopped: ' + what); },
  };

  var failLoading = function (url) {
    return function (error) {
      if (failed) return;
      failed = true;
      dialogClose();
      showFailure(loadFailure(url, error));
    };
  };
  var whenRuntimeReady = new Promise(function (resolve) { runtimeReady = resolve; });
  var programBytes = download('kovaro.js');
  var wasmBytes = download('kovaro.wasm');
  var dataBytes = null;
  var dataArrived = download('kovaro.data').then(function (bytes) { dataBytes = bytes; });
  var musicSize = askSize(MUSIC_URL);
  [[programBytes, 'kovaro.js'], [wasmBytes, 'kovaro.wasm'], [dataArrived, 'kovaro.data'], [musicSize, MUSIC_URL]]
    .forEach(function (pair) { pair[0].catch(failLoading(pair[1])); });

  // The program runs once it and its pictures are here; the music comes behind it.
  Promise.all([programBytes, dataArrived, musicSize]).then(function (arrived) {
    var script = document.createElement('script');
    script.src = URL.createObjectURL(new Blob([arrived[0]], { type: 'text/javascript' }));
    document.body.appendChild(script);
  }, function () {});
  var musicBytes = Promise.all([programBytes, wasmBytes, dataArrived, musicSize]).then(function () {
    programReady = true;
    showDownloads();
    return download(MUSIC_URL);
  });
  musicBytes.catch(failLoading(MUSIC_URL));
  // Into the file system at the path the program reads, before a "Yes" goes on.
  musicDecoding = musicBytes.then(function (bytes) {
    musicArrived = true;
    if (!$('loading').hidden) setProgress('Decoding the music…');
    return Promise.all([decodeMusic(bytes), whenRuntimeReady]).then(function (done) {
      Module.FS_createPath('/', MUSIC_FOLDER.slice(1), true, true);
      Module.FS_createDataFile(MUSIC_FOLDER, MUSIC_NAME, bytes, true, true, true);
      return done[0];
    });
  }).catch(function () { return null; }).then(function (music) {
    Module.kovaroMusic = music;
    musicDecoding = null;
  });
  setProgress('Downloading the demo…');
})();
