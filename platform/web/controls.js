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
  // A finger on START is held here as long as it stays; the game is told one
  // press of it however long that is (platform/web/touch.cpp).
  const fingers = new Map();
  const stick = document.querySelector('[data-stick]');
  const knob = stick && stick.querySelector('.knob');
  let sent = null;

  function controlAt(x, y) {
    const element = document.elementFromPoint(x, y);
    return element && element.closest('[data-button], [data-stick]');
  }

  // The game moves the ship only near either end of an axis (below 30, above 180),
  // where a console player pushes the stick to its rim. A linear touch stick would
  // get there at half its radius one way and most of it the other: past a small
  // dead zone a push is a full push, the same distance every way. The push counts
  // on each axis within 67.5 degrees of it, so diagonals come at that distance too.
  const DEAD_ZONE = 0.35;
  const SLANT = Math.sin(Math.PI / 8);

  function stickAxes(dx, dy) {
    const distance = Math.hypot(dx, dy);
    if (distance < DEAD_ZONE) return [REST, REST];
    const along = v => Math.abs(v) < distance * SLANT ? REST : v < 0 ? 0 : 255;
    return [along(dx), along(dy)];
  }

  // The finger's offset from the stick's centre, in radii, the knob kept on the rim.
  function stickOffset(touch) {
    const box = stick.getBoundingClientRect();
    const radius = box.width / 2;
    const dx = (touch.clientX - box.left - radius) / radius, dy = (touch.clientY - box.top - box.height / 2) / radius;
    const beyond = Math.max(1, Math.hypot(dx, dy));
    return [dx / beyond, dy / beyond];
  }

  // SELECT ends the game: a thumb on its way to START must not end it by a touch.
  // Held half a second it acts, filling meanwhile; keys and pads act at once.
  const HOLD_MS = 500;
  let holdTimer = 0;

  function update() {
    let buttons = 0, lx = REST, ly = REST, kx = 0, ky = 0, wait = Infinity;
    const held = new Set(), holding = new Set();
    const now = performance.now();
    for (const finger of fingers.values()) {
      if (finger.stick) {
        [kx, ky] = finger.stick;
        [lx, ly] = stickAxes(kx, ky);
      } else if (finger.button) {
        const name = finger.button.dataset.button;
        const left = name === 'SELECT' ? finger.since + HOLD_MS - now : 0;
        if (left > 0) {
          holding.add(finger.button);
          wait = Math.min(wait, left);
          continue;
        }
        buttons |= BITS[name] || 0;
        held.add(finger.button);
      }
    }
    document.querySelectorAll('[data-button]').forEach(b => {
      b.classList.toggle('held', held.has(b));
      b.classList.toggle('holding', holding.has(b) || (held.has(b) && b.dataset.button === 'SELECT'));
    });
    clearTimeout(holdTimer);
    if (wait !== Infinity) holdTimer = setTimeout(update, wait);
    if (knob) {
      const radius = stick.getBoundingClientRect().width / 2;
      knob.style.transform = `translate(${kx * radius}px, ${ky * radius}px)`;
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
    // After the end the controls take no touch, until Play again starts anew.
    if (root.classList.contains('ended')) return;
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
        finger.stick = stickOffset(touch);
      } else {
        // A finger slides from button to button, as on the console's d-pad.
        const control = controlAt(touch.clientX, touch.clientY);
        const button = control && control.hasAttribute('data-button') ? control : null;
        if (button !== finger.button) {
          finger.button = button;
          finger.since = performance.now();
        }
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
  new MutationObserver(() => root.classList.contains('ended') && fingers.size && letGoAll())
    .observe(root, { attributes: true, attributeFilter: ['class'] });

  // --- fullscreen -------------------------------------------------------------

  // The page's root goes fullscreen, its layout then the picture and the controls
  // alone (.full), with a way out of the page's own by the picture; however
  // fullscreen ends (that button, Escape, the back gesture) the browser says so
  // and the page is laid out as before.
  const full = document.getElementById('fullscreen');
  const leave = document.getElementById('leave');
  if (full && document.fullscreenEnabled) {
    full.hidden = false;
    const toggle = () => {
      if (document.fullscreenElement) {
        document.exitFullscreen().catch(() => {});
        return;
      }
      // Either way up: upright, the controls go under the picture.
      root.requestFullscreen({ navigationUI: 'hide' }).catch(() => {});
    };
    full.addEventListener('click', toggle);
    if (leave) leave.addEventListener('click', toggle);
    document.addEventListener('fullscreenchange', () => {
      root.classList.toggle('full', document.fullscreenElement === root);
      full.textContent = document.fullscreenElement ? 'Leave fullscreen' : 'Fullscreen';
      letGoAll();
      // The keys go back to the game, not to the button that was pressed.
      const canvas = document.getElementById('canvas');
      if (canvas) canvas.focus({ preventScroll: true });
    });
  }
})();
