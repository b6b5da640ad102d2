#!/usr/bin/env python3
"""The web edition's vertical blank is the animation frame, on a 60 Hz grid.

Usage: pacing_test.py SITE_DIR

The page gets a screen of its own before it loads: requestAnimationFrame and
performance.now() are stand-ins driven by a clock that moves only from frame
to frame, at 10 to 144 frames a second of that clock. The title menu takes
one controller sample per pass; the samples must come one per 1/60 s of the
page's clock whatever the screen's rate, each within a frame: every frame at
60 Hz, every other one at 120 Hz, two or three frames apart at 144 Hz; two
and three in a frame, back to back, at 30 and 20 Hz, whose frames come late;
and at 10 Hz four a frame at most, 40 a second. A corpus recording replayed
at 20 Hz, three passes back to back a frame, still matches every check.
These depend on no real time: the stand-in clock moves the same however busy
the machine.

Then, with the browser's own frames and clock, every other frame withheld
from the page (30 a second, as a browser that draws a moving canvas slowly
gives): the replay of that recording keeps 60 passes a second, matches, and
ends within 1.1 times its play time.
"""
import os
import shutil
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
  window.__screen = {samples: [], firstPass: null, ended: null};
  // A frame every few real milliseconds, each 1/hz s later on the page's clock.
  setInterval(() => {
    now += 1000 / hz;
    ++frame;
    const due = waiting;
    waiting = new Map();
    due.forEach(callback => callback(now));
    const s = window.__screen;
    if (s.firstPass === null && window.Module && Module.passes) s.firstPass = now;
    if (s.ended === null && document.documentElement.classList.contains('ended')) s.ended = now;
  }, 3);
  window.__screen.sampled = () => window.__screen.samples.push([frame, now]);
})();
"""

# Frames between two samples, and samples a second of the page's clock, for
# each screen rate: at 10 Hz six ticks fall in a frame, of which four run.
RATES = {60: ({1}, 60), 120: ({2}, 60), 144: ({2, 3}, 60), 30: ({0, 1}, 60), 20: ({0, 1}, 60), 10: ({0, 1}, 40)}
SAMPLES = 120
HERE = os.path.dirname(os.path.abspath(__file__))
REPLAYED = "worlds.txt"
RECORDING = os.path.join(HERE, "..", "recordings", REPLAYED)

# The browser's frames, every other one withheld from the page; counts the
# frames the page got and, once the game has begun its passes, the time of
# its first and of the end the page says.
HALF_FRAMES = """
(() => {
  if (!new URLSearchParams(location.search).has('half')) return;
  const real = window.requestAnimationFrame.bind(window), cancel = window.cancelAnimationFrame.bind(window);
  let next = 1, waiting = new Map(), odd = false;
  const s = window.__half = {frames: 0, firstPass: null, ended: null, passes: []};
  const frame = time => {
    odd = !odd;
    if (!odd) {
      ++s.frames;
      const due = waiting;
      waiting = new Map();
      due.forEach(callback => callback(time));
    }
    const now = performance.now();
    if (s.firstPass === null && window.Module && Module.passes) s.firstPass = now;
    if (s.ended === null && document.documentElement.classList.contains('ended')) s.ended = now;
    real(frame);
  };
  real(frame);
  window.requestAnimationFrame = callback => { waiting.set(next, callback); return next++; };
  window.cancelAnimationFrame = id => { waiting.delete(id); };
  // Passes and frames of each second of the replay.
  setInterval(() => { if (window.Module && s.ended === null) s.passes.push([performance.now(), Module.passes || 0, s.frames]); }, 1000);
})();
"""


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


def play_time():
    with open(RECORDING) as f:
        return int(f.read().splitlines()[-1].split()[1]) / 60


def replay_at(tools, base, hz):
    """The corpus recording replayed on a stand-in screen of hz frames a second."""
    tools.call("Page.navigate", url=f"{base}&replay={REPLAYED}&hz={hz}")
    told = bt.when_true(tools, bt.ENDED_TEXT, 300, 0.5)
    check(bool(told) and "The replay matched the recording: all " in told,
          f"{hz} Hz, passes back to back: the replay of {REPLAYED} matches every check ({told!r})")
    # The page's clock also runs on while the page waits on real time (its
    # turns between loads): what it took is a figure, not a check.
    first, ended = tools.evaluate("[__screen.firstPass, __screen.ended]")
    if first is not None and ended is not None:
        print(f"note {hz} Hz: the replay took {(ended - first) / 1000 / play_time():.3f} times its play time"
              " of the page's clock", flush=True)


def replay_at_half_frames(tools, base):
    """The corpus recording replayed in real time, the page getting every other frame of the browser's."""
    tools.call("Page.navigate", url=f"{base}&replay={REPLAYED}&half")
    told = bt.when_true(tools, bt.ENDED_TEXT, 300, 0.5)
    check(bool(told) and "The replay matched the recording: all " in told,
          f"30 frames a second: the replay of {REPLAYED} matches every check ({told!r})")
    h = tools.evaluate("__half")
    if h["firstPass"] is None or h["ended"] is None:
        check(False, f"30 frames a second: the replay's start and end seen ({h['firstPass']}, {h['ended']})")
        return
    seconds = (h["ended"] - h["firstPass"]) / 1000
    ratio = seconds / play_time()
    # The seconds the game played, its first and its last left out.
    marks = [m for m in h["passes"] if m[0] >= h["firstPass"]][1:]
    passes = (marks[-1][1] - marks[0][1]) / ((marks[-1][0] - marks[0][0]) / 1000) if len(marks) > 2 else 0
    frames = (marks[-1][2] - marks[0][2]) / ((marks[-1][0] - marks[0][0]) / 1000) if len(marks) > 2 else 0
    print(f"note 30 frames a second: {passes:.1f} passes and {frames:.1f} frames a second, the replay in {seconds:.1f} s"
          f" for {play_time():.1f} s of play ({ratio:.3f} times)", flush=True)
    check(frames <= 31.5, f"30 frames a second: the page got {frames:.1f} frames a second")
    check(passes >= 57, f"30 frames a second: the game keeps {passes:.1f} passes a second")
    check(ratio <= 1.1, f"30 frames a second: the replay ends in {ratio:.3f} times its play time")


def main():
    site = sys.argv[1]
    work = tempfile.mkdtemp(prefix="pellorix-pacing-")
    server = browser = None
    try:
        served = os.path.join(work, "site")
        shutil.copytree(site, served)
        shutil.copy(RECORDING, os.path.join(served, REPLAYED))
        server = serve(served)
        base = f"http://127.0.0.1:{server.server_address[1]}/index.html?time={bt.FIXED_TIME}"
        browser, port = bt.start_chromium(os.path.join(work, "profile"))

        tools = bt.first_page(port)
        tools.call("Runtime.enable")
        tools.call("Page.enable")
        tools.call("Page.addScriptToEvaluateOnNewDocument", source=SCREEN)
        tools.call("Page.addScriptToEvaluateOnNewDocument", source=HALF_FRAMES)
        for hz, (gaps, wanted) in RATES.items():
            samples = run(tools, base, hz)
            if not check(samples is not None and len(samples) >= SAMPLES + 30,
                         f"{hz} Hz: the title menu samples the controller"):
                continue
            # The first samples, taken while the page settles, are left out;
            # the rest from the first of a frame's, and the rate over whole frames.
            start = next(i for i in range(20, len(samples)) if samples[i][0] != samples[i - 1][0])
            kept = samples[start:start + SAMPLES]
            frames = [f for f, _ in kept]
            seen = {b - a for a, b in zip(frames, frames[1:])}
            check(seen <= gaps, f"{hz} Hz: samples are {sorted(gaps)} frames apart ({sorted(seen)})")
            seconds = (kept[-1][1] - kept[0][1]) / 1000
            rate = sum(1 for f in frames if f < frames[-1]) / seconds
            check(abs(rate - wanted) < 0.6, f"{hz} Hz: {rate:.2f} samples a second of the page's clock ({wanted} wanted)")
        replay_at(tools, base, 20)
        replay_at_half_frames(tools, base)
    finally:
        bt.stop(browser, server, work)
    return bt.verdict("pacing")


if __name__ == "__main__":
    sys.exit(main())
