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
      file.text().then(text => restartWith(pickedKey, JSON.stringify({ name: file.name, text })));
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

  function play(name, text) {
    FS.writeFile(playPath, text);
    ENV.PELLORIX_CONTROLLER = playPath;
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
      fetch(url).then(r => {
        if (!r.ok) throw new Error(r.status + ' ' + r.statusText);
        return r.text();
      }).then(text => play(url, text), error => say('The recording ' + url + ' could not be fetched: ' + error.message))
        .finally(() => removeRunDependency('replay'));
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
    if (/^pellorix: (bad controller script|can't write the recording)/.test(text)) say(text.replace(/^pellorix: /, ''));
    if (printErr) printErr(text);
  };
  const onExit = Module.onExit;
  Module.onExit = code => {
    if (onExit) onExit(code);
    if (recording) say(status.textContent.replace(/ ?Recording this run\.$/, '') + ' The recording is complete: download it above.');
  };
})();
