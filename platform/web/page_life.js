// The page's life as the console's. Sound: the browser holds it back until a
// key or touch, so it is let in from that event's own handler, the sound the
// first press asked for included, and no sound call ever throws. A hidden page
// (another tab, another app, the screen off) is the console put to sleep: no
// sound, and the game's clock (platform/web/clock.cpp) makes no passes; shown
// again, or thawed by the browser, it goes on where it was. And once the game
// has all its files, they are kept for play without the network.
(function () {
  // Every audio context the game makes, to resume and suspend.
  const contexts = [];
  const Native = window.AudioContext || window.webkitAudioContext;
  if (Native) {
    window.AudioContext = window.webkitAudioContext = function (...args) {
      const context = new Native(...args);
      contexts.push(context);
      return context;
    };
    window.AudioContext.prototype = Native.prototype;
  }

  const play = HTMLMediaElement.prototype.play;
  const sounding = new Set();
  const tracked = new WeakSet();
  // Sounds the browser refused before the first key or touch, and when.
  let held = [];
  // While the page is hidden: what was sounding when it went.
  let asleep = null;

  function track(element) {
    if (tracked.has(element)) return;
    tracked.add(element);
    for (const type of ['pause', 'ended']) element.addEventListener(type, () => sounding.delete(element));
  }

  // A refused sound that never sounds is over: the mixer frees its channel at its end.
  function ended(element) {
    if (typeof element.onended === 'function') element.onended();
  }

  HTMLMediaElement.prototype.play = function () {
    const element = this;
    if (asleep) {
      asleep.add(element);
      return Promise.resolve();
    }
    track(element);
    sounding.add(element);
    let result;
    try {
      result = play.call(element);
    } catch (error) {
      sounding.delete(element);
      return Promise.resolve();
    }
    if (result && result.catch) {
      result.catch(error => {
        sounding.delete(element);
        if (!error || error.name !== 'NotAllowedError') return;
        held.push([element, performance.now()]);
        // Music waits for the first press; a short sound is not worth it a moment later.
        if (!element.loop) setTimeout(() => {
          const before = held.length;
          held = held.filter(([e]) => e !== element);
          if (held.length !== before) ended(element);
        }, 1000);
      });
    }
    return result;
  };

  // In the key's or touch's own handler, before the game reads the press: the
  // browser lets sound in from here on, and what it held back sounds now.
  function letSoundIn() {
    if (asleep) return;
    contexts.forEach(c => { if (c.state === 'suspended') c.resume().catch(() => {}); });
    const waiting = held;
    held = [];
    waiting.forEach(([element]) => { if (element.paused) element.play(); });
  }
  for (const type of ['keydown', 'mousedown', 'pointerdown', 'touchstart', 'pointerup', 'touchend', 'click'])
    window.addEventListener(type, letSoundIn, { capture: true, passive: true });

  function sleep() {
    if (asleep) return;
    asleep = new Set([...sounding].filter(e => !e.paused));
    asleep.forEach(e => e.pause());
    contexts.forEach(c => { if (c.state === 'running') c.suspend().catch(() => {}); });
  }

  function wake() {
    if (!asleep || document.hidden) return;
    const sleeping = asleep;
    asleep = null;
    sleeping.forEach(e => e.play());
    contexts.forEach(c => { if (c.state === 'suspended') c.resume().catch(() => {}); });
  }
  document.addEventListener('visibilitychange', () => (document.hidden ? sleep() : wake()));
  document.addEventListener('freeze', sleep);
  document.addEventListener('resume', wake);
  window.addEventListener('pagehide', sleep);
  window.addEventListener('pageshow', wake);

  // The files are kept once the game has them all, so that keeping them
  // downloads nothing again (sw.js.in).
  function keep() {
    if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(() => {});
  }
  const ready = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = (...args) => {
    if (ready) ready(...args);
    if (document.readyState === 'complete') keep();
    else window.addEventListener('load', keep, { once: true });
  };
})();
