#!/usr/bin/env python3
"""The page refuses what is no recording, and says why where the player looks.

Usage: refusal_test.py SITE_DIR DESKTOP_PROGRAM

?replay= of a picture, of a text that is no controller script, of a file
larger than any recording, and of a recording holding a controller script's
snap: each time the reason shows over the picture, the
game plays none of it, the console stays clean, and "Play again" starts the
page without the recording: the title menu, as on the desktop.
"""
import os
import shutil
import sys
import tempfile
import time

import browser_test as bt
from browser_test import serve, check, differing, FIXED_TIME

# Every line a sample with nothing held: a recording in its form, larger than
# the page takes (16 MB), so only its size refuses it.
HUGE_LINES = 17 * 1024 * 1024 // 4 + 1

CASES = [
    # (file, what the page must say, whether the game may start before it says so)
    ("favicon.png", "not a recording", False),
    ("notes.txt", "not a recording the game can play (line 1", True),
    ("huge.txt", "larger than any recording", False),
    ("future.txt", "future.txt is a recording of format 4, newer than this page plays (format 3)", True),
    # A recording is data: a controller script's snap in it is refused, never run.
    ("snap.txt", "not a recording the game can play (line 5: snap is a controller script's line", True),
]

SHOWN = """
(() => {
  const root = document.documentElement, text = document.getElementById('ended-text');
  if (!root.classList.contains('ended')) return null;
  const b = text.getBoundingClientRect(), c = document.getElementById('canvas').getBoundingClientRect();
  const over = b.left < c.right && b.right > c.left && b.top < c.bottom && b.bottom > c.top;
  const inView = b.top >= 0 && b.bottom <= innerHeight && b.left >= 0 && b.right <= innerWidth;
  return [text.textContent, over && inView, typeof Module !== 'undefined' && !!Module.calledRun];
})()
"""


def main():
    site, program = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp(prefix="pellorix-refusal-")
    server = browser = None
    try:
        snaps = bt.desktop_snaps(program, os.path.join(work, "desktop"))
        served = os.path.join(work, "site")
        shutil.copytree(site, served)
        with open(os.path.join(served, "notes.txt"), "w") as f:
            f.write("Things to take on the trip:\nsocks\n")
        with open(os.path.join(served, "huge.txt"), "w") as f:
            f.write("1 -\n" * HUGE_LINES)
        # A recording a later version made, with lines this one can't read.
        with open(os.path.join(served, "future.txt"), "w") as f:
            f.write("# Pellorix recording\nformat 4\nversion 9.0\nwarp 9\n30 -\n")
        with open(os.path.join(served, "snap.txt"), "w") as f:
            f.write("# Pellorix recording\nformat 3\nversion 9.0\ntime 1\nsnap /screenshot.1.png\n30 -\n")
        server = serve(served)
        base = f"http://127.0.0.1:{server.server_address[1]}/"
        browser, port = bt.start_chromium(os.path.join(work, "profile"))
        tools = bt.first_page(port)
        page = bt.Page(tools)
        for domain in ("Runtime", "Page", "Log"):
            tools.call(f"{domain}.enable")

        for name, said, may_start in CASES:
            tools.events.clear()
            tools.call("Page.navigate", url=base + f"index.html?time={FIXED_TIME}&replay={name}")
            shown = None
            deadline = time.time() + 30
            while time.time() < deadline and not shown:
                try:
                    shown = tools.evaluate(SHOWN)
                except RuntimeError:
                    pass
                time.sleep(0.05)
            text, where, started = shown or ("", False, None)
            check(said in text and name in text, f"?replay={name}: the page says why it plays none of it ({text!r})")
            check(where, f"?replay={name}: the reason over the picture, in view")
            if not may_start:
                check(started is False, f"?replay={name}: refused before the game starts")
            time.sleep(0.5)
            still = tools.evaluate("document.getElementById('ended-text').textContent")
            check(still == text, f"?replay={name}: the reason stays ({still!r})")
            problems = bt.console_problems(tools)
            check(not problems, f"?replay={name}: no error, warning or uncaught exception ({problems})")

            tools.evaluate("document.getElementById('again').click(); true")
            title = page.wait_for(lambda f: not differing(f, snaps["title"]), 30, 0.1)
            address = tools.evaluate("location.search")
            check(title is not None and "replay" not in address,
                  f"?replay={name}: Play again starts the page without it, at the title menu ({address})")
    finally:
        bt.stop(browser, server, work)
    return bt.verdict("refused recordings")


if __name__ == "__main__":
    sys.exit(main())
