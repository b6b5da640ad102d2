#!/usr/bin/env python3
"""Every recording of the corpus (tests/recordings/) verifies in the page.

Usage: corpus_test.py SITE_DIR DESKTOP_PROGRAM

Each recording is played with ?replay=, which verifies it as it plays: the
page must say at the end that the replay matched every check. The page gets a
screen of its own before it loads, as pacing_test.py's: requestAnimationFrame
and performance.now() stand-ins whose clock moves 1/60 s a frame, a frame
every few real milliseconds, so that minutes of play take less than their
time; the game plays the same pass for pass, as its one rule that reads the
time reads the frame's tick.
"""
import glob
import os
import shutil
import sys
import tempfile

import browser_test as bt
from browser_test import serve, check

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "..", "recordings")

FAST_SCREEN = """
(() => {
  let now = 1000, next = 1, waiting = new Map();
  performance.now = () => now;
  window.requestAnimationFrame = callback => { waiting.set(next, callback); return next++; };
  window.cancelAnimationFrame = id => { waiting.delete(id); };
  const channel = new MessageChannel();
  let asked = false;
  const frame = () => {
    asked = false;
    now += 1000 / 60;
    const due = waiting;
    waiting = new Map();
    due.forEach(callback => callback(now));
    ask();
  };
  const ask = () => { if (!asked) { asked = true; setTimeout(frame, 1); } };
  setInterval(ask, 4);
})();
"""


def main():
    site = sys.argv[1]
    work = tempfile.mkdtemp(prefix="pellorix-corpus-")
    server = browser = None
    try:
        served = os.path.join(work, "site")
        shutil.copytree(site, served)
        names = sorted(os.path.basename(p) for p in glob.glob(os.path.join(CORPUS, "*.txt")))
        check(len(names) >= 6, f"the corpus holds six recordings or more ({len(names)})")
        for name in names:
            shutil.copy(os.path.join(CORPUS, name), os.path.join(served, name))
        server = serve(served)
        base = f"http://127.0.0.1:{server.server_address[1]}/index.html"
        browser, port = bt.start_chromium(os.path.join(work, "profile"))
        tools = bt.first_page(port)
        for domain in ("Runtime", "Page", "Log"):
            tools.call(f"{domain}.enable")
        tools.call("Page.addScriptToEvaluateOnNewDocument", source=FAST_SCREEN)
        for name in names:
            tools.call("Page.navigate", url=f"{base}?replay={name}")
            with open(os.path.join(CORPUS, name)) as f:
                budget = bt.replay_time(f.read())
            told = bt.when_true(tools, bt.ENDED_TEXT, budget, 0.5)
            check(bool(told) and "The replay matched the recording: all " in told,
                  f"{name} verifies in the page ({told!r})")
        problems = bt.console_problems(tools)
        check(not problems, f"the console through the corpus: no error, warning or uncaught exception ({problems})")
    finally:
        bt.stop(browser, server, work)
    return bt.verdict("corpus")


if __name__ == "__main__":
    sys.exit(main())
