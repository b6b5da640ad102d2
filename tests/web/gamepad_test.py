#!/usr/bin/env python3
"""A gamepad plays the web edition: the menus, the stick, the four shots, the
pause and SELECT.

Usage: gamepad_test.py SITE_DIR DESKTOP_PROGRAM

The page gets a stand-in for navigator.getGamepads before it loads: no pad at
first, then one in the standard mapping "plugged in" once the title menu
shows. Each press holds a button for an exact number of controller samples
(the stand-in counts the samples through the page's keyboard hook). Menus are
compared with the desktop's snaps of the same presses.
"""
import json
import os
import sys
import tempfile
import time

import browser_test as bt
from browser_test import Page, serve, check, differing, desktop_snaps

# The standard mapping's buttons.
PAD = {"CROSS": 0, "CIRCLE": 1, "SQUARE": 2, "TRIANGLE": 3, "LTRIGGER": 4, "RTRIGGER": 5,
       "SELECT": 8, "START": 9, "UP": 12, "DOWN": 13, "LEFT": 14, "RIGHT": 15}

# A pad that a test plugs in and presses. Like the browser's, getGamepads
# hands out a snapshot: a button let go after a sample's snapshot was taken
# still counts for that sample. A press starts at the next snapshot and lasts
# for the samples wanted.
STAND_IN = """
(() => {
  const pad = {plugged: false, buttons: new Array(17).fill(false), axes: [0, 0, 0, 0],
               pending: null, held: null, reads: 0, unannounced: 0};
  window.__pad = pad;
  const snapshot = () => ({
    id: 'Test pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard',
    timestamp: performance.now(), axes: pad.axes.slice(),
    buttons: pad.buttons.map(p => ({pressed: p, touched: p, value: p ? 1 : 0})),
  });
  navigator.getGamepads = () => {
    if (!pad.plugged) ++pad.unannounced;
    if (pad.pending) {
      pad.held = pad.pending; pad.pending = null; pad.reads = 0;
      if (pad.held.button >= 0) pad.buttons[pad.held.button] = true;
      if (pad.held.axes) pad.axes = pad.held.axes.slice();
    }
    return [pad.plugged ? snapshot() : null, null, null, null];
  };
  pad.sampled = () => {
    if (!pad.held || ++pad.reads < pad.held.samples) return;
    if (pad.held.button >= 0) pad.buttons[pad.held.button] = false;
    if (pad.held.axes) pad.axes = [0, 0, 0, 0];
    pad.held = null;
    pellorixHeld('pad');
  };
  pad.plug = () => {
    pad.plugged = true;
    const e = new Event('gamepadconnected');
    e.gamepad = snapshot();
    window.dispatchEvent(e);
  };
})();
"""


RED_PIXELS = """
window.__redPixels = () => {
  // Through a canvas of the test's own: the game's is never read back.
  const copy = window.__testCopy = window.__testCopy || document.createElement('canvas');
  copy.width = 480;
  copy.height = 272;
  const context = copy.getContext('2d', {willReadFrequently: true});
  context.drawImage(document.getElementById('canvas'), 0, 0);
  const d = context.getImageData(0, 0, 480, 272).data;
  let n = 0;
  for (let i = 0; i < d.length; i += 4) if (d[i] === 255 && d[i + 1] === 0 && d[i + 2] === 0) ++n;
  return n;
};
true
"""


class PadPage(Page):
    def pad(self, button=-1, samples=1, axes=None):
        """Holds a pad button (or the stick at axes) for exactly that many samples."""
        held = json.dumps({"button": button, "samples": samples, "axes": axes})
        self.tools.evaluate(f"__pad.pending = {held}; true")
        held = self.tools.wait_event(lambda e: e.get("method") == "Runtime.bindingCalled", 10)
        if not held:
            raise RuntimeError(f"pad {held} was never read")

    def press_pad(self, name, samples=1):
        self.pad(PAD[name], samples)


def play(page, snaps, url):
    tools = page.tools
    tools.call("Runtime.enable")
    tools.call("Page.enable")
    tools.call("Log.enable")
    tools.call("Runtime.addBinding", name="pellorixHeld")
    tools.call("Page.addScriptToEvaluateOnNewDocument", source=STAND_IN)
    tools.call("Page.navigate", url=url)
    deadline = time.time() + 30
    while time.time() < deadline and not tools.evaluate("typeof Module !== 'undefined' && !!Module.calledRun"):
        time.sleep(0.05)
    # The keyboard hook runs once per sample; the pad counts its samples there.
    tools.evaluate("Module.onKeyboardRead = () => __pad.sampled(); true")
    tools.evaluate(RED_PIXELS)

    title = page.wait_for(lambda f: not differing(f, snaps["title"]), 20)
    check(title is not None, "title menu shown, with no pad plugged in")
    asked = tools.evaluate("__pad.unannounced")
    check(asked == 0, f"no pad announced: the page asks the browser for none ({asked} times)")
    tools.evaluate("__pad.plug(); true")
    bt.walk_menus(page, snaps, page.press_pad, "pad")
    game = page.settle(0.5)
    check(bool(differing(game, snaps["world"])), "pad: A in world selection starts a game")

    before = page.canvas()
    page.pad(samples=15, axes=[1, 0, 0, 0])
    moved = page.settle()
    check(len(differing(before, moved)) > 0, "pad: the left stick pushed right moves the ship")
    # The touch controls and the pad are one: the stick from whichever is off its rest.
    before = page.canvas()
    tools.evaluate("Module._pellorix_set_touch(0, 0, 128); true")
    time.sleep(0.3)
    tools.evaluate("Module._pellorix_set_touch(0, 128, 128); true")
    check(len(differing(before, page.settle())) > 0, "touch stick pushed left, the pad's at rest: the ship moves")
    for name in ("CROSS", "CIRCLE", "SQUARE", "TRIANGLE"):
        # Held for a few samples, auto-fire: a first shot may hit an enemy before it is drawn.
        page.press_pad(name, 4)
        shot = None
        deadline = time.time() + 1
        while not shot and time.time() < deadline:
            shot = tools.evaluate("__redPixels()")
        check(bool(shot), f"pad: {name} ({PAD[name]}) fires a shot (red on the canvas)")
        time.sleep(0.6)

    page.press_pad("START")
    paused = page.settle(0.8)
    page.press_pad("SELECT")
    check(not differing(paused, page.settle()), "pad: START pauses, and SELECT does nothing in the pause")
    page.press_pad("START")
    time.sleep(0.3)
    page.press_pad("SELECT")
    ended = bt.when_true(tools, "getComputedStyle(document.getElementById('ended')).display !== 'none'", 5, 0.05)
    check(bool(ended), "pad: back (SELECT) ends the game")
    problems = bt.console_problems(tools)
    check(not problems, f"pad: the console from load to the end: no error, warning or uncaught exception ({problems})")


def main():
    site, program = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp(prefix="pellorix-pad-")
    server = browser = None
    try:
        snaps = desktop_snaps(program, os.path.join(work, "desktop"))
        server = serve(site)
        url = f"http://127.0.0.1:{server.server_address[1]}/index.html?time={bt.FIXED_TIME}"
        browser, port = bt.start_chromium(os.path.join(work, "profile"))

        page = PadPage(bt.first_page(port))
        play(page, snaps, url)
    finally:
        bt.stop(browser, server, work)
    return bt.verdict("gamepad")


if __name__ == "__main__":
    sys.exit(main())
