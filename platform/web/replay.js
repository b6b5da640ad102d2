// Recordings in the page: play one (a file picked, or ?replay=URL) as the
// desktop's PELLORIX_CONTROLLER plays it, and record a run (PELLORIX_RECORD)
// to download. The game reads them from the page's file system at start, so
// a recording picked or asked for starts the game again.
(function () {
  const playPath = '/replay.txt';
  const recordPath = '/recording.txt';
  const pickedKey = 'pellorix-replay';
  const recordKey = 'pellorix-record';
  const params = new URLSearchParams(location.search);
  const box = document.getElementById('recordings');
  let recording = false;
  let refused = false;
  // An hour of play is a few MB of recording, even with a change at every sample:
  // anything larger is no recording, and is not read into the page's memory.
  const LIMIT = 16 * 1024 * 1024;
  const tooLarge = name => name + ' is larger than any recording (over ' + LIMIT / 1024 / 1024 + ' MB): it is not played.';

  function element(kind, text, attributes) {
    const e = document.createElement(kind);
    if (text) e.textContent = text;
    Object.assign(e, attributes || {});
    return e;
  }
  const status = element('p', '', { id: 'recording-status' });
  const download = element('a', 'Download the recording', { id: 'recording-download', download: 'pellorix-recording.txt', href: '#' });
  download.hidden = true;

  function say(text) { status.textContent = text; }

  // Said over the picture, where the player looks; the game does not start, and
  // "Play again" starts it without the recording.
  function refuse(text) {
    refused = true;
    say(text);
    params.delete('replay');
    const query = params.toString();
    document.getElementById('again').dataset.address = location.pathname + (query ? '?' + query : '');
    document.getElementById('ended-text').textContent = text;
    document.documentElement.classList.add('ended');
    const loading = document.getElementById('status');
    if (loading) loading.textContent = '';
  }

  // A recording is text: a NUL or a byte that is no UTF-8 makes it something else.
  const isText = text => !/[\0\uFFFD]/.test(text);

  // The body read as text, up to LIMIT bytes; past it, the download stops.
  async function limitedText(response, name) {
    const told = Number(response.headers.get('Content-Length'));
    if (told > LIMIT) throw new Error(tooLarge(name));
    if (!response.body || !response.body.getReader) return response.text();
    const reader = response.body.getReader();
    const parts = [];
    let size = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      size += value.length;
      if (size > LIMIT) {
        reader.cancel().catch(() => {});
        throw new Error(tooLarge(name));
      }
      parts.push(value);
    }
    return new TextDecoder().decode(await new Blob(parts).arrayBuffer());
  }

  // Once read, a picked recording is gone: the next start plays as usual.
  function taken(key) {
    let value = null;
    try { value = sessionStorage.getItem(key); sessionStorage.removeItem(key); } catch (e) { }
    return value;
  }

  function restartWith(key, value) {
    try { sessionStorage.setItem(key, value); } catch (e) { say('The browser keeps no storage for this page.'); return; }
    // A ?replay= of the address would win over what was asked.
    params.delete('replay');
    const query = params.toString();
    location.href = location.pathname + (query ? '?' + query : '');
  }

  if (box) {
    const picker = element('input', '', { type: 'file', id: 'replay-file', accept: '.txt,text/plain' });
    const label = element('label', 'Play a recording: ', { htmlFor: 'replay-file' });
    picker.addEventListener('change', () => {
      const file = picker.files && picker.files[0];
      if (!file) return;
      if (file.size > LIMIT) {
        say(tooLarge(file.name));
        return;
      }
      file.text().then(text => isText(text) ? restartWith(pickedKey, JSON.stringify({ name: file.name, text }))
        : say(file.name + ' is not a recording: it is not text.'));
    });
    const record = element('button', 'Record a run', { type: 'button', id: 'record' });
    record.addEventListener('click', () => restartWith(recordKey, '1'));
    download.addEventListener('click', () => {
      if (typeof FS === 'undefined') return;
      let bytes;
      try { bytes = FS.readFile(recordPath); } catch (e) { return; }
      // The recording as written so far: it grows as the game goes.
      if (download.href.startsWith('blob:')) URL.revokeObjectURL(download.href);
      download.href = URL.createObjectURL(new Blob([bytes], { type: 'text/plain' }));
    });
    box.append(label, picker, ' ', record, ' ', download, status);
  }

  let playing = '';
  // What the game said of the recording it verified: its one line of result,
  // and a line before it when another version made it or there was nothing to verify.
  let verdict = '';
  let note = '';
  function play(name, text) {
    playing = name;
    FS.writeFile(playPath, text);
    ENV.PELLORIX_CONTROLLER = playPath;
    // The recording's checks are compared as it plays; the result names it.
    ENV.PELLORIX_VERIFY = name;
    say('Playing the recording ' + name + '.');
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(() => {
    const picked = taken(pickedKey);
    const url = params.get('replay');
    if (picked) {
      const { name, text } = JSON.parse(picked);
      play(name, text);
    } else if (url) {
      addRunDependency('replay');
      // A recording refused keeps the game from starting: its dependency stays.
      fetch(url).then(r => {
        if (!r.ok) throw new Error('The recording ' + url + ' could not be fetched: ' + r.status + ' ' + r.statusText);
        return limitedText(r, url);
      }).then(text => {
        if (!isText(text)) throw new Error(url + ' is not a recording: it is not text.');
        return text;
      }).then(text => {
        play(url, text);
        removeRunDependency('replay');
      }, error => refuse(error.message.startsWith('The recording') || error.message.startsWith(url) ? error.message
        : 'The recording ' + url + ' could not be fetched: ' + error.message));
    }
    if (taken(recordKey) || params.has('record')) {
      ENV.PELLORIX_RECORD = recordPath;
      recording = true;
      download.hidden = false;
      say((status.textContent ? status.textContent + ' ' : '') + 'Recording this run.');
    }
  });

  // The game tells a recording it can't play on its standard error.
  const printErr = Module.printErr;
  Module.printErr = text => {
    const bad = /^pellorix: bad (?:controller script|recording): [^:]*:(\d+): (.*)$/.exec(text);
    const newer = /^pellorix: \/replay\.txt is a recording of format (\d+), newer than this Pellorix plays \(format (\d+)\)/.exec(text);
    if (bad) {
      const reason = bad[2].length > 120 ? bad[2].slice(0, 120) + '\u2026' : bad[2];
      refuse(playing + ' is not a recording the game can play (line ' + bad[1] + ': ' + reason + ').');
    } else if (newer) {
      refuse(playing + ' is a recording of format ' + newer[1] + ', newer than this page plays (format ' + newer[2] +
        '): play it with a later version.');
    } else if (/^pellorix: (not verified: |.* was recorded by Pellorix )/.test(text)) {
      note = text.replace(/^pellorix: (not verified: )?/, '');
      say(status.textContent + ' ' + note + '.');
    } else if (/^pellorix: (bad controller script|can't write the recording)/.test(text)) {
      say(text.replace(/^pellorix: /, ''));
    }
    if (printErr) printErr(text);
  };
  // And what it found on its standard output, as --verify says it.
  const print = Module.print;
  Module.print = text => {
    if (playing && (text.startsWith(playing + ': verified: ') || text.startsWith(playing + ': diverged '))) verdict = text;
    if (print) print(text);
  };
  const onExit = Module.onExit;
  Module.onExit = code => {
    // The reason a recording was refused stays in view.
    if (refused) return;
    if (onExit) onExit(code);
    if (playing) {
      // Said over the picture, where the player looks, as the replay ends.
      const result = verdict.startsWith(playing + ': verified: ')
        ? 'The replay matched the recording: ' + verdict.slice(playing.length + ': verified: '.length) + '.'
        : verdict ? 'The replay diverged from the recording ' + verdict.slice(playing.length + ': diverged '.length) + '.'
          : 'The recording ' + playing + ' was played' + (note ? ' (' + note + ')' : '') + '.';
      document.getElementById('ended-text').textContent = 'Pellorix has ended. ' + result;
    }
    if (recording) say(status.textContent.replace(/ ?Recording this run\.$/, '') + ' The recording is complete: download it above.');
    if (playing) say(status.textContent + ' ' + document.getElementById('ended-text').textContent.replace(/^Pellorix has ended\. /, ''));
  };
})();
