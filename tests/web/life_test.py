#!/usr/bin/env python3
"""The page's sound and life, and its files downloaded once, in headless Chromium.

Usage: life_test.py SITE_DIR

Chromium runs with its own autoplay rules, as a player's does: sound is held
back until a key or touch. Served as ./web.sh serves it (tools/serve_web.py),
counting what goes out. A first visit: no sound call throws, though the title
music is refused; each file is sent once, and no more than 1.1 times what the
page itself downloaded, the service worker's copy included. The first touch
(a d-pad press on the title menu) sounds; the menus, hidden and shown again, are
as they were; a game's music plays. A hidden page is the console asleep: no
passes, nothing sounding; shown again, the music goes on from where it stopped
and, with the CPU slowed 4x, a game that was running is paused (as if START had
been pressed), one paused before stays so, and a touch on START resumes it. A
page frozen and resumed by the browser has its music back.
The page plays its sound through one audio context, so what sounds is what
that context runs.
"""
import functools
import http.server
import os
import shutil
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools"))
import browser_test as bt  # noqa: E402
import phone_test  # noqa: E402
import serve_web  # noqa: E402
from browser_test import FIXED_TIME, check  # noqa: E402

# Before the page's own scripts: the page's audio contexts, every sound
# started in them (a sound started in a context the browser holds back plays
# once it runs), the controller's samples, and a page hidden or shown at will.
WATCH = """
(() => {
  const audio = window.__audio = {contexts: [], started: []};
  const Native = window.AudioContext;
  window.AudioContext = function (...args) {
    const context = new Native(...args);
    audio.contexts.push(context);
    return context;
  };
  window.AudioContext.prototype = Native.prototype;
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (...args) {
    audio.started.push([performance.now(), this.loop, this.context.state]);
    return start.apply(this, args);
  };
  window.__reads = 0;
  let hidden = false;
  Object.defineProperty(document, 'hidden', {configurable: true, get: () => hidden});
  Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => hidden ? 'hidden' : 'visible'});
  window.__hide = value => { hidden = value; document.dispatchEvent(new Event('visibilitychange')); return true; };
})();
"""

# The game's own pictures, as the site was built from them.
DATA = os.path.join(HERE, "..", "..", "data")
CONTEXT = "__audio.contexts[0]"
RUNNING = f"!!{CONTEXT} && {CONTEXT}.state === 'running'"


class Counting(serve_web.Handler):
    sent = []

    def copyfile(self, source, destination):
        data = source.read()
        destination.write(data)
        Counting.sent.append((self.path.split("?")[0], len(data)))


def uncaught(tools):
    return [e["params"]["exceptionDetails"].get("exception", {}).get("description", "")
            or e["params"]["exceptionDetails"].get("text", "")
            for e in tools.events if e.get("method") == "Runtime.exceptionThrown"]


def wait(tools, expression, timeout):
    deadline = time.time() + timeout
    while time.time() < deadline:
        value = tools.evaluate(expression)
        if value:
            return value
        time.sleep(0.1)
    return None


def single_download(tools, site):
    """The page's own downloads are what went out before it asked for its service worker."""
    first_worker = next((i for i, (p, _) in enumerate(Counting.sent) if p.endswith("/sw.js")), None)
    own = sum(n for _, n in Counting.sent[:first_worker])
    files = len([n for n in os.listdir(site) if not n.endswith(".gz") and n != "sw.js"])
    kept = wait(tools, "navigator.serviceWorker.ready.then(r => caches.keys()).then(k => k.length === 1 && "
                       f"caches.open(k[0])).then(c => c && c.keys()).then(r => r && r.length >= {files})", 60)
    check(bool(kept), f"the service worker keeps the site's {files} files")
    total = sum(n for _, n in Counting.sent)
    paths = [p for p, _ in Counting.sent if not p.endswith("/sw.js")]
    twice = sorted({p for p in paths if paths.count(p) > 1})
    check(not twice, f"each file is sent once ({twice or 'none twice'})")
    check(total <= 1.1 * own, f"a first visit downloads {total} bytes, {total / own:.2f} times the page's own {own}")


def first_touch_sounds(tools):
    game = phone_test.Game(bt.Page(tools))
    x, y = game.touch.centre("[data-button=DOWN]")
    check(tools.evaluate(f"!!{CONTEXT} && {CONTEXT}.state") == "suspended",
          f"before a key or touch the browser holds the page's sound back ({tools.evaluate(f'{CONTEXT} && {CONTEXT}.state')})")
    tools.evaluate("__audio.started.length = 0; true")
    game.touch.down(1, x, y)
    game.wait_reads(6)
    game.touch.up(1)
    sounded = wait(tools, f"{RUNNING} && __audio.started.filter(([t, loop]) => !loop).length", 2)
    check(bool(sounded), "the first touch's own sound plays: started, and the sound let in by the touch")
    # Back to Play, and into a game: its music. The menus, hidden and shown
    # again, are as they were.
    game.tap("UP")
    menu_comes_back(game, "the title menu")
    game.tap("CROSS")
    time.sleep(0.5)
    world = menu_comes_back(game, "world selection")
    game.tap("RIGHT")
    moved = game.page.settle()
    game.tap("LEFT")
    back = game.page.settle()
    check(moved != world and back == world, "world selection shown again still moves its selector, one place a tap")
    game.tap("CROSS")
    check(bool(wait(tools, f"{RUNNING} && __audio.started.some(([t, loop]) => loop)", 5)), "a game's music plays")


def menu_comes_back(game, name):
    """A menu hidden and shown again is as it was: no START acts there."""
    page = game.page
    before = page.settle()
    game.tools.evaluate("__hide(true)")
    time.sleep(0.5)
    game.tools.evaluate("__hide(false)")
    game.wait_reads(20)
    after = page.settle()
    check(before is not None and after == before, f"{name}, hidden and shown again, is as it was")
    return after


def hidden_is_asleep(tools):
    wait(tools, "__reads > 10", 10)
    tools.evaluate("__hide(true)")
    time.sleep(0.3)
    reads = tools.evaluate("__reads")
    state = tools.evaluate(f"{CONTEXT}.state")
    at = tools.evaluate(f"{CONTEXT}.currentTime")
    time.sleep(1.5)
    later = tools.evaluate("__reads")
    check(later - reads == 0, f"a hidden page makes no passes ({later - reads} in 1.5 s)")
    check(state == "suspended" and tools.evaluate(f"{CONTEXT}.currentTime") == at,
          f"a hidden page sounds nothing: its sound stands still ({state})")
    tools.evaluate("__hide(false)")
    time.sleep(1)
    passes = tools.evaluate("__reads") - later
    check(passes > 5, f"shown again, the console wakes ({passes} samples in 1 s)")
    now = tools.evaluate(f"[{CONTEXT}.state, {CONTEXT}.currentTime]")
    check(now[0] == "running" and at < now[1] < at + 1.5,
          f"shown again, the sound goes on from where it stood ({at:.2f} s, now {now[1]:.2f} s)")


def coming_back(tools, pause):
    """With the CPU slowed 4x: a page shown again after being hidden in a
    running game finds it paused, as if START had been pressed, and a touch
    on START resumes it; a game paused before, and one hidden in the pause's
    first half second, stay paused."""
    page = bt.Page(tools)
    game = phone_test.Game(page)
    tools.call("Emulation.setCPUThrottlingRate", rate=4)
    try:
        x, y = game.touch.centre("[data-button=START]")

        def tap_start():
            game.touch.down(1, x, y)
            time.sleep(0.15)
            game.touch.up(1)
            time.sleep(0.8)

        def away(seconds=0.8):
            tools.evaluate("__hide(true)")
            time.sleep(seconds)
            tools.evaluate("__hide(false)")
            time.sleep(0.8)

        # The game was running when hidden_is_asleep hid the page.
        first = [pause.state(page), pause.state(page, 1)]
        check(first == ["paused"] * 2,
              f"shown again after being hidden in a running game: the game paused, as by START, and it stays so ({first})")
        frame = page.canvas()
        away()
        check(pause.state(page) == "paused" and page.canvas() == frame,
              "a game paused before the page was hidden stays paused, as it was, when shown again")
        tap_start()
        check(pause.state(page) == "running", "a touch on START resumes the game paused on coming back")
        away()
        again = [pause.state(page), pause.state(page, 1)]
        check(again == ["paused"] * 2, f"hidden in a running game again, shown again: paused again ({again})")
        tap_start()
        running = pause.state(page)
        # START, and the page hidden before the pause's half second is over.
        game.touch.down(1, x, y)
        time.sleep(0.1)
        game.touch.up(1)
        away(1)
        late = [pause.state(page), pause.state(page, 1)]
        check(running == "running" and late == ["paused"] * 2,
              f"a page hidden in the pause's first half second finds the game still paused when shown ({running}, {late})")
        tap_start()
        check(pause.state(page) == "running", "and a touch on START resumes it")
    finally:
        tools.call("Emulation.setCPUThrottlingRate", rate=1)


def frozen_and_resumed(tools):
    tools.call("Page.setWebLifecycleState", state="frozen")
    time.sleep(1)
    tools.call("Page.setWebLifecycleState", state="active")
    time.sleep(1)
    reads = tools.evaluate("__reads")
    time.sleep(0.5)
    check(tools.evaluate("__reads") > reads, "a page frozen and resumed plays on")
    check(bool(wait(tools, RUNNING, 3)), "a page frozen and resumed has its sound back")


def main():
    site = sys.argv[1]
    work = tempfile.mkdtemp(prefix="pellorix-life-")
    server = browser = None
    try:
        served = os.path.join(work, "site")
        shutil.copytree(site, served)
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Counting, directory=served))
        threading.Thread(target=server.serve_forever, daemon=True).start()
        base = f"http://127.0.0.1:{server.server_address[1]}/"
        browser, port = bt.start_chromium(os.path.join(work, "profile"), sound_allowed=False)
        tools = bt.first_page(port)
        for domain in ("Runtime", "Page"):
            tools.call(f"{domain}.enable")
        tools.call("Page.addScriptToEvaluateOnNewDocument", source=WATCH)
        phone_test.set_metrics(tools, phone_test.LANDSCAPE, True)
        tools.call("Page.navigate", url=base + f"index.html?time={FIXED_TIME}")
        check(bool(wait(tools, "typeof Module !== 'undefined' && !!Module.calledRun", 60)), "the game starts")
        tools.evaluate("Module.onKeyboardRead = () => ++__reads; true")
        # No key or touch yet, for some seconds: sound held back.
        time.sleep(4)
        check(not uncaught(tools), f"no sound call throws before the first touch ({uncaught(tools)})")
        single_download(tools, served)
        first_touch_sounds(tools)
        hidden_is_asleep(tools)
        with open(os.path.join(DATA, "PAUSE.png"), "rb") as f:
            _, _, _, rgba = bt.decode_png(f.read())
        coming_back(tools, phone_test.Pause(rgba))
        frozen_and_resumed(tools)
        check(not uncaught(tools), f"no sound call ever throws ({uncaught(tools)})")
    finally:
        bt.stop(browser, server, work)
    return bt.verdict("the page's sound and life")


if __name__ == "__main__":
    sys.exit(main())
