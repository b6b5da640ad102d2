#!/usr/bin/env python3
"""The web edition's vertical blank is the animation frame, on a 60 Hz grid.

Usage: pacing_test.py SITE_DIR

The page gets a screen of its own before it loads: requestAnimationFrame and
performance.now() are stand-ins driven by a clock that moves only from frame
to frame, at 60, 120 or 144 frames a second of that clock. The title menu
takes one controller sample per pass; the samples must come one per 1/60 s of
the page's clock whatever the screen's rate, each within a frame: every frame
at 60 Hz, every other one at 120 Hz, two or three frames apart at 144 Hz. The
test depends on no real time: the stand-in clock moves the same however busy
the machine.
"""
import os
import sys
import tempfile
import time

import browser_test as bt
from browser_test import serve, check

SCREEN = """
(() => {
  const hz = Number(new URLSearchParams(location.search).get('hz'));
  if (!hz) return;
  let now = 1000, frame = 0, next = 1, waiting = new Map();
  performance.now = () => now;
  window.requestAnimationFrame = callback => { waiting.set(next, callback); return next++; };
  window.cancelAnimationFrame = id => { waiting.delete(id); };
  window.__screen = {samples: []};
  // A frame every few real milliseconds, each 1/hz s later on the page's clock.
  setInterval(() => {
    now += 1000 / hz;
    ++frame;
    const due = waiting;
    waiting = new Map();
    due.forEach(callback => callback(now));
  }, 3);
  window.__screen.sampled = () => window.__screen.samples.push([frame, now]);
})();
"""

# Frames between two samples, for each screen rate.
GAPS = {60: {1}, 120: {2}, 144: {2, 3}}
SAMPLES = 120


def run(tools, base, hz):
    tools.call("Page.navigate", url=f"{base}&hz={hz}")
    deadline = time.time() + 60
    ready = False
    while time.time() < deadline and not ready:
        try:
            ready = tools.evaluate("typeof Module !== 'undefined' && !!Module.calledRun && !!window.__screen")
        except RuntimeError:
            pass
        time.sleep(0.05)
    if not ready:
        return None
    # Once per controller sample (the page's keyboard hook).
    tools.evaluate("Module.onKeyboardRead = () => __screen.sampled(); true")
    samples = []
    deadline = time.time() + 120
    while time.time() < deadline and len(samples) < SAMPLES + 30:
        samples = tools.evaluate("__screen.samples")
        time.sleep(0.2)
    return samples


def main():
    site = sys.argv[1]
    work = tempfile.mkdtemp(prefix="pellorix-pacing-")
    server = browser = None
    try:
        server = serve(site)
        base = f"http://127.0.0.1:{server.server_address[1]}/index.html?time={bt.FIXED_TIME}"
        browser, port = bt.start_chromium(os.path.join(work, "profile"))

        tools = bt.first_page(port)
        tools.call("Runtime.enable")
        tools.call("Page.enable")
        tools.call("Page.addScriptToEvaluateOnNewDocument", source=SCREEN)
        for hz, gaps in GAPS.items():
            samples = run(tools, base, hz)
            if not check(samples is not None and len(samples) >= SAMPLES + 30,
                         f"{hz} Hz: the title menu samples the controller"):
                continue
            # The first samples, taken while the page settles, are left out.
            kept = samples[20:20 + SAMPLES]
            frames = [f for f, _ in kept]
            seen = {b - a for a, b in zip(frames, frames[1:])}
            check(seen <= gaps, f"{hz} Hz: samples are {sorted(gaps)} frames apart ({sorted(seen)})")
            seconds = (kept[-1][1] - kept[0][1]) / 1000
            rate = (len(kept) - 1) / seconds
            check(abs(rate - 60) < 0.6, f"{hz} Hz: {rate:.2f} samples a second of the page's clock")
    finally:
        bt.stop(browser, server, work)
    return bt.verdict("pacing")


if __name__ == "__main__":
    sys.exit(main())
