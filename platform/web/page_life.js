// The page's life as the console's. Sound: the browser holds it back until a
// key or touch, so it is let in from that event's own handler, the sound the
// first press asked for included, and no sound call ever throws. A hidden page
// (another tab, another app, the screen off) is the console put to sleep: no
// sound, and the game's clock (platform/web/clock.cpp) makes no passes; shown
// again, or thawed by the browser, it goes on where it was, except that a
// game in play comes back paused (as if START had been pressed). And once the
// game has all its files, they are kept for play without the network.
(function () {
  // Every audio context the game makes, to resume and suspend.
  const contexts = [];
  const Native = window.AudioContext || window.webkitAudioContext;
  if (Native) {
    // A browser opens its sound device when the page's first audio context is
    // made, holding the page's thread until it is open (a fifth of a second
    // where the device is slow to answer): the title's start-up, in one long
    // task. Asking for the list of devices opens it away from the page's
    // thread, and the game's context is made long after.
    try { navigator.mediaDevices.enumerateDevices().catch(() => {}); } catch (e) { }
    window.AudioContext = window.webkitAudioContext = function (...args) {
      const context = new Native(...args);
      contexts.push(context);
      return context;
    };
    window.AudioContext.prototype = Native.prototype;
  }

  // The game's sounds play through its audio context; a browser without one
  // has them played by <audio> elements, whose refusals are no errors either.
  const play = HTMLMediaElement.prototype.play;
  const sounding = new Set();
  const tracked = new WeakSet();
  // While the page is hidden: what was sounding when it went.
  let asleep = null;

  HTMLMediaElement.prototype.play = function () {
    const element = this;
    if (asleep) {
      asleep.add(element);
      return Promise.resolve();
    }
    if (!tracked.has(element)) {
      tracked.add(element);
      for (const type of ['pause', 'ended']) element.addEventListener(type, () => sounding.delete(element));
    }
    sounding.add(element);
    try {
      const result = play.call(element);
      if (result && result.catch) result.catch(() => sounding.delete(element));
      return result;
    } catch (error) {
      sounding.delete(element);
      return Promise.resolve();
    }
  };

  // In the key's or touch's own handler, before the game reads the press: the
  // browser lets sound in from here on, and a sound started while it held it
  // back (the first touch's own: a touch lets sound in only when the finger
  // is lifted) plays now.
  function letSoundIn() {
    if (asleep) return;
    contexts.forEach(c => { if (c.state === 'suspended') c.resume().catch(() => {}); });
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

  // A game left running when the page was hidden waits, paused, for the
  // player's thumbs to be back: the game is told START, as a touch would tell
  // it, at its first pass; a pause and the menus stay as they were
  // (platform/web/touch.cpp).
  let away = document.hidden;
  const shown = () => {
    if (typeof Module !== 'undefined' && Module._pellorix_page_shown) Module._pellorix_page_shown();
  };
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) away = true;
    else if (away) {
      away = false;
      shown();
    }
  });
  window.addEventListener('pageshow', event => event.persisted && shown());
  document.addEventListener('freeze', sleep);
  document.addEventListener('resume', wake);
  window.addEventListener('pagehide', sleep);
  window.addEventListener('pageshow', wake);

  // The files are kept once the game has them all, so that keeping them
  // downloads nothing again (sw.js.in). A page in another site's frame may have
  // no service worker, or be refused one (a sandboxed frame throws at the very
  // question): it plays from the network then.
  function keep() {
    let workers = null;
    try { workers = navigator.serviceWorker; } catch (e) { }
    if (workers && workers.register) workers.register('sw.js').catch(() => {});
  }
  const ready = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = (...args) => {
    if (ready) ready(...args);
    if (document.readyState === 'complete') keep();
    else window.addEventListener('load', keep, { once: true });
  };
})();
