// The page around the program: loading with progress, the music decoded while the setup
// dialog waits for its answer (the browser decodes only asynchronously), the dialog as a form,
// message boxes, the canvas, and the end with the logs. Every failure ends as text in the page.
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

  // Both downloads, the program's package (counted by the program's loader) and the music,
  // fill one bar.
  var downloads = { data: [0, 0], music: [0, 0] };

  function showDownloads() {
    var loaded = downloads.data[0] + downloads.music[0], total = downloads.data[1] + downloads.music[1];
    setProgress('Downloading the demo…', total > 0 ? Math.min(loaded / total, 1) : undefined);
  }

  // Resolves with the file's bytes, counting them into the bar as they come. The request
  // assembles them itself: no work on the page's thread per piece received.
  function download(url, counts) {
    return new Promise(function (resolve, reject) {
      var request = new XMLHttpRequest();
      request.open('GET', url);
      request.responseType = 'arraybuffer';
      request.onprogress = function (event) {
        counts[0] = event.loaded;
        if (event.lengthComputable) counts[1] = event.total;
        showDownloads();
      };
      request.onload = function () {
        if (request.status >= 200 && request.status < 300) {
          resolve(new Uint8Array(request.response));
        } else {
          reject(new Error(request.status + ' ' + request.statusText));
        }
      };
      request.onerror = function () { reject(new Error('network error')); };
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

  // --- the setup dialog: real controls with labels, Return answers "Yes", Escape "No" ---

  var dialogButtons = [];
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
    setProgress('Decoding the music…');
    $('loading').hidden = false;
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

  function onDialogKey(event) {
    if (event.key === 'Enter') {
      event.preventDefault();
      var yes = dialogButtons.find(function (b) { return b.isDefault; });
      if (yes) dialogCommand(yes.id, true);
    } else if (event.key === 'Escape') {
      event.preventDefault();
      dialogCommand(DIALOG_NO, false);
    }
  }

  function dialogShow() {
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

  function showCanvas(width, height) {
    var canvas = $('canvas');
    canvas.width = width;
    canvas.height = height;
    $('stage').hidden = false;
    $('stage-note').hidden = false;
    canvas.focus();
    return true;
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
  function keepAudioRunning(context) {
    var note = $('sound-note');
    var resume = function () { if (context.state === 'suspended') context.resume(); };
    var showNote = function () { note.hidden = context.state !== 'suspended'; };
    context.addEventListener('statechange', showNote);
    note.addEventListener('click', resume);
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
    $('ended-text').textContent = 'The demo ended (exit code ' + exitCode + ').';
    $('ended').hidden = false;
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
    setStatus: function (text) {
      var counts = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (counts) {
        downloads.data = [Number(counts[1]), Number(counts[2])];
        showDownloads();
      }
    },
    // The program starts once the music is in its file system.
    preRun: [function () {
      Module.addRunDependency(MUSIC_URL);
      musicBytes.then(function (bytes) {
        Module.FS_createPath('/', MUSIC_FOLDER.slice(1), true, true);
        Module.FS_createDataFile(MUSIC_FOLDER, MUSIC_NAME, bytes, true, true, true);
        Module.removeRunDependency(MUSIC_URL);
      }, function () {});  // the page shows the failure
    }],
    onRuntimeInitialized: function () {
      var removed = params.get('without');
      if (removed) {
        try { Module.FS.unlink('/' + removed); } catch (error) { console.warn('nothing to remove at ' + removed); }
      }
      var times = params.get('at');
      if (times) times.split(',').forEach(function (time) { Module._kovaro_test_clock_add(Number(time)); });
      // The dialog does not wait for the music: the viewer answers while it decodes.
      Module.callMain([]);
    },
    onExit: showEnd,
    onAbort: function (what) { showFailure('The program stopped: ' + what); },
  };

  var musicBytes = download(MUSIC_URL, downloads.music);
  musicBytes.catch(function (error) {
    showFailure(MUSIC_URL + ' did not load (' + error.message + '): check that it is served beside this page.');
  });
  musicDecoding = musicBytes.then(decodeMusic).catch(function () { return null; }).then(function (music) {
    Module.kovaroMusic = music;
    musicDecoding = null;
  });

  var script = document.createElement('script');
  script.src = 'kovaro.js';
  script.onerror = function () { showFailure('kovaro.js did not load: check that it is served beside this page.'); };
  document.body.appendChild(script);
  setProgress('Downloading the demo…');
})();
