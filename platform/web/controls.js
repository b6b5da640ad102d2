// The page's touch controls, its fullscreen button and its offline copy.
'use strict';

(function () {
  // The console's button bits (platform/console/ctrl.h).
  const BITS = {
    SELECT: 0x1, START: 0x8, UP: 0x10, RIGHT: 0x20, DOWN: 0x40, LEFT: 0x80,
    LTRIGGER: 0x100, RTRIGGER: 0x200, TRIANGLE: 0x1000, CIRCLE: 0x2000, CROSS: 0x4000, SQUARE: 0x8000,
  };
  const REST = 128;
  const root = document.documentElement;

  // --- touch ----------------------------------------------------------------

  // Every finger down, by its identifier: the button under it, or the stick.
  const fingers = new Map();
  const stick = document.querySelector('[data-stick]');
  const knob = stick && stick.querySelector('.knob');
  let sent = null;

  function controlAt(x, y) {
    const element = document.elementFromPoint(x, y);
    return element && element.closest('[data-button], [data-stick]');
  }

  function axis(offset, radius) {
    return Math.max(0, Math.min(255, Math.round(REST + offset / radius * 128)));
  }

  function stickValues(touch) {
    const box = stick.getBoundingClientRect();
    const radius = box.width / 2;
    return [axis(touch.clientX - box.left - radius, radius), axis(touch.clientY - box.top - box.height / 2, radius)];
  }

  function update() {
    let buttons = 0, lx = REST, ly = REST;
    const held = new Set();
    for (const finger of fingers.values()) {
      if (finger.stick) {
        [lx, ly] = finger.stick;
      } else if (finger.button) {
        buttons |= BITS[finger.button.dataset.button] || 0;
        held.add(finger.button);
      }
    }
    document.querySelectorAll('[data-button]').forEach(b => b.classList.toggle('held', held.has(b)));
    if (knob) {
      const radius = stick.getBoundingClientRect().width / 2;
      knob.style.transform = `translate(${(lx - REST) / 128 * radius}px, ${(ly - REST) / 128 * radius}px)`;
    }
    const state = `${buttons} ${lx} ${ly}`;
    // Until the game has started there is nothing to tell: the next change tells it all.
    if (state !== sent && typeof Module !== 'undefined' && Module._pellorix_set_touch) {
      Module._pellorix_set_touch(buttons, lx, ly);
      sent = state;
    }
  }

  function touched(event) {
    event.preventDefault();
    for (const touch of event.changedTouches) {
      if (event.type === 'touchend' || event.type === 'touchcancel') {
        fingers.delete(touch.identifier);
        continue;
      }
      let finger = fingers.get(touch.identifier);
      if (!finger) {
        const control = controlAt(touch.clientX, touch.clientY);
        finger = { onStick: !!control && control.hasAttribute('data-stick') };
        fingers.set(touch.identifier, finger);
      }
      if (finger.onStick) {
        // The stick keeps its finger wherever it goes, as a thumb slips off a real one.
        finger.stick = stickValues(touch);
      } else {
        // A finger slides from button to button, as on the console's d-pad.
        const control = controlAt(touch.clientX, touch.clientY);
        finger.button = control && control.hasAttribute('data-button') ? control : null;
      }
    }
    update();
  }

  function letGoAll() {
    fingers.clear();
    update();
  }

  function showControls() {
    root.classList.add('touch');
  }

  document.querySelectorAll('.pad').forEach(pad => {
    for (const type of ['touchstart', 'touchmove', 'touchend', 'touchcancel'])
      pad.addEventListener(type, touched, { passive: false });
  });
  window.addEventListener('touchstart', showControls, { passive: true, capture: true });
  window.addEventListener('blur', letGoAll);
  document.addEventListener('visibilitychange', () => document.hidden && letGoAll());

  // --- fullscreen -------------------------------------------------------------

  const full = document.getElementById('fullscreen');
  if (full && document.fullscreenEnabled) {
    full.hidden = false;
    full.addEventListener('click', () => {
      if (document.fullscreenElement) {
        document.exitFullscreen().catch(() => {});
        return;
      }
      root.requestFullscreen({ navigationUI: 'hide' }).then(() => {
        // Only some browsers lock the orientation, and only in fullscreen.
        if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
      }).catch(() => {});
    });
    document.addEventListener('fullscreenchange', () => {
      full.textContent = document.fullscreenElement ? 'Leave fullscreen' : 'Fullscreen';
      letGoAll();
    });
  }
})();
