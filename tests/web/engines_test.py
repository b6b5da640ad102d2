#!/usr/bin/env python3
"""The page in each browser engine: WebKit (Safari's), Firefox and Chromium.

Usage: engines_test.py SITE_DIR DESKTOP_PROGRAM [ENGINE ...]
(engines: webkit, firefox, chromium; all three unless named)

The same checks in each, through tests/web/engines.py: the title drawn as
the desktop draws it; the menus walked and a short game played by keys (the
ship moved, a shot fired); a screenshot said and listed, its file whole;
fullscreen in by the page's button and out again, where the engine allows it;
sound asked for within the first key's gesture, and running where the engine
has a sound device; SELECT's end;
no error on the console; a corpus recording replayed to its end and matched;
and the page played again with its server gone, from its offline copy. Every
wait is counted in the page's passes, so a slow engine is waited for and a
stopped one given up on.
"""
import os
import sys
import tempfile
import time
import urllib.parse

import browser_test as bt
import engines
from browser_test import check, differing, compare, FIXED_TIME

HERE = os.path.dirname(os.path.abspath(__file__))
# The corpus's shortest recording: about 40 s of play through the worlds.
RECORDING = os.path.join(HERE, "..", "recordings", "worlds.txt")

# The key helper of browser_test.py, its binding a counter here.
HELPER = "window.__heldCount = 0; window.pellorixHeld = () => ++window.__heldCount;" + bt.PAGE_HELPER


def run(driver, script):
    """Statements run in the page."""
    return driver.evaluate("(() => {" + script + "\n})()")


class EnginePage(bt.Page):
    """browser_test.Page with the engine's own keys, and waits counted in passes."""

    def __init__(self, driver):
        super().__init__(driver)
        self.driver = driver

    def press(self, name, samples=1):
        count = self.driver.evaluate(f"(__hold.want = {samples}, __hold.reads = 0, __hold.armed = false, __heldCount)")
        self.driver.key(bt.KEYS[name], True)
        held = bt.when_true(self.driver, f"__heldCount > {count}", (samples + 120) / 60, 0.02)
        self.driver.key(bt.KEYS[name], False)
        if not held:
            raise RuntimeError(f"{name} was never read")

    def passes(self):
        return self.driver.evaluate(bt.PASSES)

    def settle(self, seconds=0.3):
        """The canvas once that time has gone by and the page has made that
        time's passes too (a screen's start, loading its pictures, is one)."""
        start, end = self.passes(), time.time() + seconds
        bt.when_true(self.driver, f"{bt.PASSES} >= {start + round(seconds * 60)}", seconds + 0.05, 0.02)
        time.sleep(max(0, end - time.time()))
        return self.canvas()



def play(driver, snaps, site, base, server):
    page = EnginePage(driver)
    name = driver.name
    driver.open(f"{base}/index.html?time={FIXED_TIME}&watch")
    started = bt.when_true(driver, "typeof Module !== 'undefined' && !!Module.calledRun && typeof FS !== 'undefined'",
                           10, 0.1)
    if not check(bool(started), f"{name}: the page loads and its game starts"):
        return
    run(driver, HELPER)
    title = page.wait_for(lambda f: not differing(f, snaps["title"]), 10)
    if not check(title is not None, f"{name}: the title menu drawn, as on the desktop"):
        compare(f"{name} title menu", page.canvas(), snaps["title"])
        return
    problems = driver.problems()
    check(not problems, f"{name}: the console at load: no error or warning ({problems})")

    bt.walk_menus(page, snaps, page.press, name)
    # The page lets sound in from the first key's own handler, while the
    # browser counts it a user's gesture.
    asked, states = driver.evaluate("[__sound.asked, __sound.contexts.map(c => c.state)]")
    check(bool(asked) and all(a is not False for a in asked),
          f"{name}: the first key's gesture asks for sound ({len(asked)} asked, within a gesture: {asked})")
    if driver.sound:
        running = bt.when_true(driver, "__sound.contexts.some(c => c.state === 'running')", 2)
        check(bool(running), f"{name}: sound starts after a key ({states})")
    else:
        print(f"note {name}: the audio contexts after a key are {states} (no sound device here)", flush=True)

    game = page.settle(0.5)
    if not check(bool(differing(game, snaps["world"])), f"{name}: CROSS in world selection starts a game"):
        return
    before = page.canvas()
    page.press("STICK_RIGHT", 15)
    check(bool(differing(before, page.settle())), f"{name}: the ship moves with the stick keys")
    page.press("CROSS", 4)
    shot = bt.when_true(driver, "__redPixels()", 1, 0.02)
    check(bool(shot), f"{name}: CROSS fires a shot (red on the canvas)")

    # A screenshot: said over the picture, listed below it, its file whole.
    names_before = set(driver.evaluate("FS.readdir('/')"))
    page.press("UP")
    listed = bt.when_true(driver, "Array.from(document.querySelectorAll('#screenshots a')).map(a => a.download)", 2)
    new = [n for n in listed or [] if n not in names_before]
    if check(len(new) == 1, f"{name}: UP in a game lists one new screenshot ({new})"):
        said = driver.evaluate("document.getElementById('shot-note').textContent")
        check(new[0] in (said or ""), f"{name}: the page says the screenshot ({said!r})")
        size = driver.evaluate("fetch(document.querySelector('#screenshots a').href).then(r => r.blob()).then(b => b.size)")
        data = bytes(driver.evaluate(f"Array.from(FS.readFile('/{new[0]}'))"))
        try:
            w, h, _, _ = bt.decode_png(data)
        except Exception as error:  # whatever is wrong with it is the failure
            w = h = str(error)
        check((w, h) == (bt.W, bt.H) and size == len(data),
              f"{name}: the screenshot offered is the whole {w} x {h} PNG ({size} bytes offered, {len(data)} written)")

    fullscreen(driver)
    page.press("SELECT")
    ended = bt.when_true(driver, bt.ENDED_TEXT, 5, 0.05)
    check(bool(ended) and "ended" in ended, f"{name}: SELECT ends the game and the page says so ({ended!r})")
    problems = driver.problems()
    check(not problems, f"{name}: the console through a game by keys: no error or warning ({problems})")

    # On an origin of its own, a first visit: the service worker of the first
    # would answer with the site's page, which has no watch.
    server.shutdown()
    server.server_close()
    server = engines.serve(site)
    try:
        base = f"http://127.0.0.1:{server.server_address[1]}"
        replay(driver, page, base)
        offline(driver, page, snaps, base, server)
    finally:
        server.shutdown()
        server.server_close()


def fullscreen(driver):
    """In and out by the page's own buttons, where the engine allows it headless."""
    name = driver.name
    shown = driver.evaluate("!document.getElementById('fullscreen').hidden")
    if not check(shown, f"{name}: the page offers fullscreen"):
        return
    driver.click("#fullscreen")
    entered = bt.when_true(driver, "document.fullscreenElement === document.documentElement"
                                   " && document.documentElement.classList.contains('full')", 2)
    if driver.fullscreen:
        check(bool(entered), f"{name}: a click on Fullscreen takes the page fullscreen")
        # The page's way out where it shows one (a touch screen's), else its
        # Fullscreen button, which then leaves; else the browser's Escape.
        way = driver.evaluate("['#leave', '#fullscreen'].find(s => document.querySelector(s).offsetWidth > 0) || null")
        if way:
            driver.click(way)
        else:
            driver.key(27, True)
            driver.key(27, False)
        left = bt.when_true(driver, "!document.fullscreenElement && !document.documentElement.classList.contains('full')", 2)
        check(bool(left), f"{name}: {way or 'Escape'} ends fullscreen")
    else:
        asked, refused, active = driver.evaluate("[__full.asked, __full.refused, __full.active]")
        check(asked >= 1 and all(a is not False for a in active),
              f"{name}: a click on Fullscreen asks the browser for it, within the gesture ({asked} asked: {active})")
        print(f"note {name}: the browser refused fullscreen ({refused} refused, entered: {bool(entered)})", flush=True)
        if entered:
            driver.evaluate("document.exitFullscreen()")


def replay(driver, page, base):
    name = driver.name
    with open(RECORDING) as f:
        recording = f.read()
    samples = bt.samples_in(recording)
    address = urllib.parse.quote("data:text/plain," + urllib.parse.quote(recording))
    start = time.time()
    driver.open(f"{base}/index.html?watch&replay={address}")
    told = bt.when_true(driver, bt.ENDED_TEXT, bt.replay_time(recording), 0.5)
    took = time.time() - start
    check(bool(told) and "The replay matched the recording: all " in told,
          f"{name}: {os.path.basename(RECORDING)} replays to its end and matches ({told!r})")
    print(f"note {name}: {samples} samples replayed in {took:.1f} s, {samples / 60 / took:.2f}x the game's own speed",
          flush=True)
    problems = driver.problems()
    check(not problems, f"{name}: the console through a replay: no error or warning ({problems})")


def offline(driver, page, snaps, base, server):
    name = driver.name
    kept = bt.when_true(driver, "(async () => (await caches.keys()).some(n => n.startsWith('pellorix-'))"
                                " && !!(await navigator.serviceWorker.getRegistration())?.active)()", 10)
    if not check(bool(kept), f"{name}: after one visit the page keeps its offline copy"):
        return
    server.shutdown()
    server.server_close()
    driver.open(f"{base}/index.html?time={FIXED_TIME}")
    started = bt.when_true(driver, "typeof Module !== 'undefined' && !!Module.calledRun", 10, 0.1)
    title = started and page.wait_for(lambda f: not differing(f, snaps["title"]), 10)
    check(bool(title), f"{name}: with its server gone, the page loads from its offline copy and draws the title")
    if title:
        run(driver, HELPER)
        page.press("DOWN")
        check(differing(page.settle(), snaps["title"]) != [], f"{name}: offline, a key reaches the game")


def main():
    site, program = sys.argv[1], sys.argv[2]
    names = sys.argv[3:] or ["webkit", "firefox", "chromium"]
    work = tempfile.mkdtemp(prefix="pellorix-engines-")
    took = {}
    try:
        snaps = bt.desktop_snaps(program, os.path.join(work, "desktop"))
        for engine in names:
            start = time.time()
            server = engines.serve(site)
            driver = None
            try:
                driver = engines.start(engine, work)
                play(driver, snaps, site, f"http://127.0.0.1:{server.server_address[1]}", server)
            except (RuntimeError, OSError) as error:
                check(False, f"{engine}: the checks ran to their end ({error})")
            finally:
                if driver:
                    driver.close()
                server.shutdown()
                server.server_close()
            took[engine] = time.time() - start
    finally:
        engines.cleanup(work)
    print("note the engines' checks took " + ", ".join(f"{e} {t:.0f} s" for e, t in took.items()), flush=True)
    return bt.verdict("browser engines")


if __name__ == "__main__":
    sys.exit(main())
