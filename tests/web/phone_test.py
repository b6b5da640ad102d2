#!/usr/bin/env python3
"""The web edition on a phone, in headless Chromium through the DevTools protocol.

Usage: phone_test.py SITE_DIR DESKTOP_PROGRAM

Serves a copy of SITE_DIR as ./web.sh does (tools/serve_web.py) and, in a phone's
metrics with touch emulation: the page fits every screen from 320 x 568 to
2560 x 1440 with no sideways scroll, the controls under the canvas in portrait and
beside it in landscape; a game is played by touch alone (the menus, equal to the
desktop's snaps; the stick in four directions; each face button firing its way;
the stick and a fire button at once; START pausing; SELECT ending); then, with the
server gone and the network off, the page starts again from its service worker.
"""
import functools
import gzip
import http.server
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools"))
import browser_test as bt  # noqa: E402
import serve_web  # noqa: E402
from browser_test import W, H, FIXED_TIME, check, differing, compare  # noqa: E402

PORTRAIT, LANDSCAPE = (390, 844), (844, 390)
TOUCH_SIZES = [(320, 568), (568, 320), PORTRAIT, LANDSCAPE, (768, 1024), (1024, 768), (1440, 2560), (2560, 1440)]
DESKTOP_SIZES = [(1024, 768), (1200, 1000), (2560, 1440)]
# Ship colours no world, enemy or shot has: where they are is where the ship is.
SHIP = bytes((122, 146, 178))
RED = bytes((255, 0, 0))

LAYOUT = """
(() => {
  const box = e => { const b = e.getBoundingClientRect(); return [b.left, b.top, b.right, b.bottom]; };
  const $ = s => document.querySelector(s);
  let smallest = 100;
  for (const e of document.querySelectorAll('body *')) {
    const own = [...e.childNodes].some(n => n.nodeType === 3 && n.textContent.trim());
    if (own && e.getClientRects().length) smallest = Math.min(smallest, parseFloat(getComputedStyle(e).fontSize));
  }
  return {
    scrollWidth: document.documentElement.scrollWidth, width: innerWidth, height: innerHeight,
    canvas: box($('#canvas')), screen: box($('#screen')), left: box($('#left')), right: box($('#right')),
    padsShown: getComputedStyle($('#left')).display !== 'none',
    controls: [...document.querySelectorAll('[data-button], [data-stick]')]
      .map(e => [e.dataset.button || 'stick', box(e)]),
    smallestText: smallest,
  };
})()
"""


def set_metrics(tools, size, touch):
    tools.call("Emulation.setDeviceMetricsOverride", width=size[0], height=size[1],
               deviceScaleFactor=2 if touch else 1, mobile=touch)
    tools.call("Emulation.setTouchEmulationEnabled", enabled=touch, maxTouchPoints=5)


def inside(box, width, height, slack=0.5):
    return box[0] >= -slack and box[1] >= -slack and box[2] <= width + slack and box[3] <= height + slack


def check_layout(tools, size, touch):
    set_metrics(tools, size, touch)
    # The new metrics reach the layout at the next frame.
    tools.evaluate("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(() => r(true))))")
    m = tools.evaluate(LAYOUT)
    name = f"{size[0]} x {size[1]}{' touch' if touch else ''}"
    # A phone's browser widens its viewport to what overflows: measure against the screen.
    w, h = size
    check(m["width"] == w, f"{name}: the page is laid out {m['width']} wide")
    c = m["canvas"]
    cw, ch = c[2] - c[0], c[3] - c[1]
    check(m["scrollWidth"] <= w, f"{name}: no sideways scroll (document {m['scrollWidth']} wide)")
    check(inside(c, w, h), f"{name}: the canvas is fully visible ({[round(v) for v in c]})")
    check(abs(cw / ch - W / H) < 0.01, f"{name}: the canvas keeps the console's proportions ({cw:.0f} x {ch:.0f})")
    landscape = w > h
    fills = cw >= m["screen"][2] - m["screen"][0] - 1 or (landscape and c[3] >= h - 16)
    check(fills, f"{name}: the canvas is as large as fits ({cw:.0f} x {ch:.0f})")
    check(m["smallestText"] >= 12, f"{name}: no text under 12 px ({m['smallestText']} px)")
    check(m["padsShown"] == touch, f"{name}: touch controls {'shown' if touch else 'hidden'}")
    if not touch:
        return
    off = [n for n, b in m["controls"] if not inside(b, w, h)]
    check(not off, f"{name}: every control on the screen ({off} off it)")
    over = [n for n, b in m["controls"] if b[0] < c[2] and b[2] > c[0] and b[1] < c[3] and b[3] > c[1]]
    check(not over, f"{name}: no control over the canvas ({over})")
    left, right = m["left"], m["right"]
    if landscape:
        check(left[2] <= c[0] and right[0] >= c[2], f"{name}: controls beside the canvas, d-pad left, face buttons right")
    else:
        check(left[1] >= c[3] and right[1] >= c[3] and left[0] < right[0],
              f"{name}: controls under the canvas, d-pad left, face buttons right")


class Touch:
    """Fingers on the page's controls, by DevTools touch events."""

    def __init__(self, tools):
        self.tools = tools
        self.points = {}

    def where(self, selector):
        return self.tools.evaluate(
            f"(() => {{ const b = document.querySelector('{selector}').getBoundingClientRect();"
            " return [b.left, b.top, b.width, b.height]; })()")

    def centre(self, selector):
        x, y, w, h = self.where(selector)
        return x + w / 2, y + h / 2

    def _send(self, kind):
        points = [{"x": x, "y": y, "id": i} for i, (x, y) in self.points.items()]
        self.tools.call("Input.dispatchTouchEvent", type=kind, touchPoints=points)

    def down(self, finger, x, y):
        self.points[finger] = (x, y)
        self._send("touchStart")

    def move(self, finger, x, y):
        self.points[finger] = (x, y)
        self._send("touchMove")

    def up(self, finger):
        del self.points[finger]
        # A finger left out of the next event is a finger lifted.
        self._send("touchMove" if self.points else "touchEnd")


class Game:
    def __init__(self, page):
        self.page = page
        self.tools = page.tools
        self.touch = Touch(page.tools)

    def reads(self):
        return self.tools.evaluate("window.__reads")

    def wait_reads(self, n, timeout=10, since=None):
        """Waits for n more controller samples (than there were at since)."""
        target = (self.reads() if since is None else since) + n
        deadline = time.time() + timeout
        while self.reads() < target:
            if time.time() > deadline:
                raise RuntimeError("the game stopped reading the controller")
            time.sleep(0.01)

    def tap(self, button, samples=4):
        x, y = self.touch.centre(f"[data-button={button}]")
        # Counted from before the finger is down: on a busy machine the
        # samples that see it may come before this side looks again.
        before = self.reads()
        self.tools.evaluate(f"window.__tapSamples = {samples}; true")
        self.touch.down(1, x, y)
        self.wait_reads(samples, since=before)
        self.touch.up(1)
        self.wait_reads(4)

    def stick(self, finger, dx, dy):
        """A finger on the stick's knob, then dragged by (dx, dy) of the stick's radius."""
        x, y, w, h = self.touch.where("[data-stick]")
        cx, cy = x + w / 2, y + h / 2
        self.touch.down(finger, cx, cy)
        self.touch.move(finger, cx + dx * w / 2, cy + dy * h / 2)

    def frame(self):
        return self.page.canvas()


def points_of(frame, colour):
    out = []
    for i in range(0, W * H * 3, 3):
        if frame[i:i + 3] == colour:
            out.append(((i // 3) % W, (i // 3) // W))
    return out


def centre_of(points):
    return (sum(p[0] for p in points) / len(points), sum(p[1] for p in points) / len(points))


def ship_at(frame):
    points = points_of(frame, SHIP)
    return centre_of(points) if len(points) >= 40 else None


def play_by_touch(page, snaps, data):
    game = Game(page)
    tools = page.tools

    title = page.wait_for(lambda f: not differing(f, snaps["title"]), 30, 0.1)
    if not check(title is not None, "portrait: the title menu shown, as on the desktop"):
        compare("title menu", page.canvas(), snaps["title"])
    # A tap's finger is lifted by the page at the sample wanted (before the
    # touch controls are read for it), as the keyboard tests let a key go:
    # this side's own lift comes too late on a busy machine.
    tools.evaluate("window.__reads = 0; window.__lift = 0; window.__tapSamples = 0;"
                   " window.addEventListener('touchstart', () => { if (window.__tapSamples) {"
                   " window.__lift = window.__reads + window.__tapSamples + 1; window.__tapSamples = 0; } }, true);"
                   " Module.onKeyboardRead = () => {"
                   " if (++window.__reads === window.__lift) { window.__lift = 0;"
                   " Module._pellorix_set_touch(0, 128, 128); } }; true")
    game.tap("DOWN")
    check(differing(page.settle(), snaps["title"]) != [], "touch DOWN lights Exit")
    game.tap("UP")
    compare("touch UP: title menu", page.settle(), snaps["title"])
    game.tap("CROSS")
    compare("touch CROSS: world selection", page.settle(0.5), snaps["world"])
    game.tap("RIGHT")
    compare("touch RIGHT: selector moved right", page.settle(), snaps["world_right"])
    game.tap("LEFT")
    compare("touch LEFT: selector back", page.settle(), snaps["world"])
    game.tap("CROSS")
    game.wait_reads(10)

    check_layout(tools, LANDSCAPE, True)
    start = ship_at(game.frame())
    if not check(start is not None, "landscape: a game starts, the ship in view"):
        return
    # The ship's 6 pixels a sample, each way; a drag upwards must not scroll the page either.
    for name, dx, dy, samples in (("right", 1, 0, 12), ("left", -1, 0, 24), ("down", 0, 1, 8), ("up", 0, -1, 16),
                                  ("right, a thumb past the stick's edge", 2.5, 0, 12)):
        before = ship_at(game.frame())
        game.stick(1, dx, dy)
        game.wait_reads(samples)
        game.touch.up(1)
        game.wait_reads(3)
        after = ship_at(game.frame())
        moved = (after[0] - before[0], after[1] - before[1]) if before and after else (0, 0)
        along = moved[0] * (1 if dx > 0 else -1) if dx else moved[1] * (1 if dy > 0 else -1)
        check(along >= 30 and abs(moved[1] if dx else moved[0]) < 6,
              f"stick {name}: the ship moves that way ({moved[0]:+.0f}, {moved[1]:+.0f})")
    check(tools.evaluate("scrollX === 0 && scrollY === 0"), "drags on the controls scroll nothing")
    still = ship_at(game.frame())
    game.wait_reads(10)
    now = ship_at(game.frame())
    check(still and now and abs(now[0] - still[0]) < 1 and abs(now[1] - still[1]) < 1,
          "the stick at rest once let go: the ship stays")

    for button, (sx, sy) in (("SQUARE", (-1, 0)), ("TRIANGLE", (0, -1)), ("CIRCLE", (1, 0)), ("CROSS", (0, 1))):
        page.wait_for(lambda f: not points_of(f, RED), 5)
        x, y = game.touch.centre(f"[data-button={button}]")
        game.touch.down(1, x, y)
        seen = page.wait_for(lambda f: len(points_of(f, RED)) > 0 and ship_at(f), 3, 0.02)
        game.touch.up(1)
        way = None
        if seen:
            shots, ship = centre_of(points_of(seen, RED)), ship_at(seen)
            way = (shots[0] - ship[0], shots[1] - ship[1])
        ok = way is not None and (way[0] * sx + way[1] * sy) > 2 * abs(way[0] * sy + way[1] * sx)
        if not check(ok, f"touch {button} fires {['left', 'up', 'right', 'down'][[(-1, 0), (0, -1), (1, 0), (0, 1)].index((sx, sy))]}"
                     + (f" (shots at {way[0]:+.0f}, {way[1]:+.0f} from the ship)" if way else " (no shot seen)")):
            bt.keep(f"phone shot {button}", page.canvas())

    # Two fingers at once: the stick to the left and CROSS, for as long as both are down.
    page.wait_for(lambda f: not points_of(f, RED), 5)
    before = ship_at(game.frame())
    game.stick(1, -1, 0)
    x, y = game.touch.centre("[data-button=CROSS]")
    game.touch.down(2, x, y)
    game.wait_reads(8)
    both = game.frame()
    game.touch.up(2)
    game.touch.up(1)
    ship = ship_at(both)
    below = [p for p in points_of(both, RED) if ship and p[1] > ship[1]]
    check(before and ship and ship[0] < before[0] - 20 and len(below) > 0,
          f"stick and CROSS together: the ship moves left and fires down ({len(below)} shot pixels below it)")

    # One sample of START: the pause waits for the next press after half a second.
    game.tap("START", 1)
    pause = page.settle(0.8)
    with open(os.path.join(data, "PAUSE.png"), "rb") as f:
        _, _, _, rgba = bt.decode_png(f.read())
    opaque = [i for i in range(W * H) if rgba[4 * i + 3] == 255]
    covered = [i for i in opaque if pause[3 * i:3 * i + 3] != snaps["pause"][3 * i:3 * i + 3]]
    if not check(len(opaque) > 0 and not covered,
                 f"touch START pauses: the pause picture as on the desktop ({len(covered)} differ)"):
        bt.keep("phone pause", pause)
    game.wait_reads(30)
    check(not differing(game.frame(), pause), "the pause holds")
    game.tap("START", 1)
    game.wait_reads(20)
    check(differing(game.frame(), pause) != [], "touch START again: the game goes on")

    # SELECT ends at once: no sample comes after it.
    x, y = game.touch.centre("[data-button=SELECT]")
    game.touch.down(1, x, y)
    ended = None
    deadline = time.time() + 5
    while time.time() < deadline and not ended:
        ended = tools.evaluate("getComputedStyle(document.getElementById('ended')).display !== 'none'")
        time.sleep(0.05)
    game.touch.up(1)
    check(bool(ended), "touch SELECT ends the game and the page says so")


def check_served(base, site):
    """What ./web.sh's server sends: the right types, compressed where it pays."""
    for name, kind, compressed in (("", "text/html", True), ("index.html?time=1", "text/html", True),
                                   ("pellorix.js", "text/javascript", True), ("pellorix.wasm", "application/wasm", True),
                                   ("pellorix.data", "application/octet-stream", True),
                                   ("manifest.webmanifest", "application/manifest+json", True),
                                   ("sw.js", "text/javascript", True), ("icon-512.png", "image/png", False)):
        request = urllib.request.Request(base + name, headers={"Accept-Encoding": "gzip"})
        with urllib.request.urlopen(request) as response:
            body = response.read()
            encoding = response.headers.get("Content-Encoding")
            ok_type = response.headers.get("Content-Type", "").startswith(kind)
        if encoding == "gzip":
            body = gzip.decompress(body)
        with open(os.path.join(site, name.split("?")[0] or "index.html"), "rb") as f:
            same = f.read() == body
        check(ok_type and (encoding == "gzip") == compressed and same,
              f"served /{name}: {kind}{', gzip' if compressed else ''}, the file as built")
    with urllib.request.urlopen(base + "manifest.webmanifest") as response:
        manifest = json.loads(response.read())
    sizes = []
    for icon in manifest["icons"]:
        with urllib.request.urlopen(base + icon["src"]) as response:
            data = response.read()
        w, h = struct.unpack(">II", data[16:24])
        sizes.append(f"{w}x{h}")
        check(icon["sizes"] == f"{w}x{h}", f"manifest icon {icon['src']} is {icon['sizes']}")
    check({"192x192", "512x512"} <= set(sizes) and manifest["display"] in ("fullscreen", "standalone")
          and manifest["orientation"] == "landscape", "the manifest: icons at 192 and 512, fullscreen, landscape")


def no_unload_listener(tools):
    window = tools.call("Runtime.evaluate", expression="window")["result"]["objectId"]
    listeners = tools.call("DOMDebugger.getEventListeners", objectId=window)["listeners"]
    return not [l for l in listeners if l["type"] in ("unload", "beforeunload")]


def offline_start(page, snaps, server, url):
    tools = page.tools
    ready = tools.evaluate("navigator.serviceWorker.ready.then(r => !!r.active)")
    caches = tools.evaluate("caches.keys().then(k => Promise.all(k.map(n => caches.open(n)"
                            ".then(c => c.keys()).then(r => [n, r.map(q => new URL(q.url).pathname.slice(1))]))))")
    with urllib.request.urlopen(url.split("index.html")[0] + "sw.js") as response:
        worker = response.read().decode()
    named = [n for n, _ in caches if n in worker]
    check(ready and len(caches) == 1 and len(named) == 1,
          f"one cache, named after the build in sw.js ({[n for n, _ in caches]})")
    files = set(caches[0][1]) if caches else set()
    check({"index.html", "pellorix.js", "pellorix.wasm", "pellorix.data", "title.png"} <= files,
          f"the cache holds the page, the script, the wasm, the data and the title picture ({len(files)} files)")

    server.shutdown()
    server.server_close()
    tools.call("Network.enable")
    tools.call("Network.emulateNetworkConditions", offline=True, latency=0, downloadThroughput=-1, uploadThroughput=-1)
    tools.call("Page.navigate", url=url)
    title = page.wait_for(lambda f: not differing(f, snaps["title"]), 30, 0.1)
    check(title is not None, "network off, server gone: the page starts again and shows the title menu")


def replaced_by_new_build(page, snaps, served, port, url, devtools_port):
    """A new build on the same address: its files come whole, once no page uses the last one."""
    tools = page.tools
    with open(os.path.join(served, "controls.js"), "a") as f:
        f.write("\n// the next build\n")
    subprocess.run([sys.executable, os.path.join(HERE, "..", "..", "tools", "web_site.py"),
                    os.path.join(HERE, "..", ".."), served], check=True)
    with open(os.path.join(served, "sw.js")) as f:
        new_cache = f.read().split("'pellorix-", 1)[1].split("'", 1)[0]
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(serve_web.Handler, directory=served))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        tools.call("Network.emulateNetworkConditions", offline=False, latency=0, downloadThroughput=-1, uploadThroughput=-1)
        tools.call("Page.navigate", url=url)
        page.wait_for(lambda f: True, 20)
        waiting = False
        deadline = time.time() + 30
        while not waiting and time.time() < deadline:
            waiting = tools.evaluate("navigator.serviceWorker.getRegistration().then(r => !!(r && r.waiting))")
            time.sleep(0.1)
        fetched = "fetch('controls.js').then(r => r.text()).then(t => t.includes('the next build'))"
        names = "caches.keys()"
        check(waiting and not tools.evaluate(fetched) and len(tools.evaluate(names)) == 2,
              "a new build is cached beside the last, which the open page keeps using whole")
        # A page left for another address stays in the browser's back/forward
        # cache, still the last build's page: only once its tab is closed does
        # no page use the last build.
        pages = [t["id"] for t in json.load(urllib.request.urlopen(f"http://127.0.0.1:{devtools_port}/json/list"))
                 if t["type"] == "page"]
        fresh = tools.call("Target.createTarget", url="about:blank")["targetId"]
        for old in pages:
            urllib.request.urlopen(f"http://127.0.0.1:{devtools_port}/json/close/{old}").read()
        target = next(t for t in json.load(urllib.request.urlopen(f"http://127.0.0.1:{devtools_port}/json/list"))
                      if t["id"] == fresh)
        tools = page.tools = bt.DevTools(target["webSocketDebuggerUrl"])
        for domain in ("Runtime", "Page"):
            tools.call(f"{domain}.enable")
        new = False
        for _ in range(10):
            tools.call("Page.navigate", url=url)
            page.wait_for(lambda f: True, 20)
            new = tools.evaluate(fetched)
            if new:
                break
            time.sleep(0.3)
        # The new worker drops the last build's cache while it activates; the
        # page, sent from the network meanwhile, is already the new build's.
        # Only the activation's end says the cache is dropped.
        activated = ("navigator.serviceWorker.getRegistration().then(r => !!(r && r.active && !r.waiting"
                     " && !r.installing && r.active.state === 'activated'))")
        deadline = time.time() + 30
        while new and not tools.evaluate(activated) and time.time() < deadline:
            time.sleep(0.1)
        keys = tools.evaluate(names)
        workers = tools.evaluate("navigator.serviceWorker.getRegistration().then(r => r ? ['installing', 'waiting',"
                                 " 'active'].map(k => k + ' ' + (r[k] ? r[k].state : '-')).join(', ') : 'none')")
        check(new and keys == ["pellorix-" + new_cache],
              "once no page uses the last build, the page is the new build's and only its cache is kept "
              f"(the page {'new' if new else 'old'}, caches {keys}, workers: {workers})")
        check(page.wait_for(lambda f: not differing(f, snaps["title"]), 30, 0.1) is not None,
              "the new build starts: the title menu")
    finally:
        server.shutdown()
        server.server_close()


def title_before_the_game(tools, base):
    """With the game's wasm held back, the page shows its title picture where the game will be."""
    tools.call("Network.setBlockedURLs", urls=["*pellorix.wasm"])
    tools.call("Page.navigate", url=base + "index.html")
    shown = None
    deadline = time.time() + 20
    while not shown and time.time() < deadline:
        shown = tools.evaluate("(() => { const p = document.getElementById('poster'), c = document.getElementById('canvas');"
                               " if (!p || !p.complete || !p.naturalWidth) return null;"
                               " const a = p.getBoundingClientRect(), b = c.getBoundingClientRect();"
                               " return [p.naturalWidth, getComputedStyle(p).display, Math.abs(a.left - b.left) + Math.abs(a.top - b.top)"
                               " + Math.abs(a.width - b.width) + Math.abs(a.height - b.height)]; })()")
        time.sleep(0.05)
    check(shown is not None and shown[0] == W and shown[1] != "none" and shown[2] < 2,
          f"before the wasm: the title picture shown over the canvas's place ({shown})")
    tools.call("Network.setBlockedURLs", urls=[])


def fullscreen_and_first_touch(tools):
    x, y, w, h = Touch(tools).where("#fullscreen")
    for want in (True, False):
        for kind in ("mousePressed", "mouseReleased"):
            tools.call("Input.dispatchMouseEvent", type=kind, x=x + w / 2, y=y + h / 2, button="left", clickCount=1)
        state = None
        deadline = time.time() + 5
        while state != want and time.time() < deadline:
            state = tools.evaluate("document.fullscreenElement !== null")
            time.sleep(0.05)
        check(state == want, f"the Fullscreen button {'enters' if want else 'leaves'} fullscreen")
    # A screen that did not say it is a touch screen shows the controls at its first touch.
    tools.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
    hidden = tools.evaluate("getComputedStyle(document.getElementById('left')).display === 'none'")
    touch = Touch(tools)
    touch.down(1, 5, 5)
    touch.up(1)
    shown = tools.evaluate("getComputedStyle(document.getElementById('left')).display !== 'none'")
    check(hidden and shown, "without touch the controls are hidden; the first touch shows them")
    tools.call("Emulation.setTouchEmulationEnabled", enabled=False)


def first_load_problems(tools):
    bad = []
    for e in tools.events:
        method, params = e.get("method"), e.get("params", {})
        if method == "Network.responseReceived" and params["response"]["status"] >= 400:
            bad.append(f"{params['response']['status']} {params['response']['url']}")
        elif method == "Network.loadingFailed" and not params.get("canceled"):
            bad.append(f"failed {params.get('errorText')}")
        elif method == "Runtime.exceptionThrown":
            bad.append("exception " + params["exceptionDetails"].get("text", ""))
        elif method == "Runtime.consoleAPICalled" and params.get("type") == "error":
            bad.append("console error " + " ".join(str(a.get("value", "")) for a in params.get("args", [])))
    return bad


def main():
    site, program = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp(prefix="pellorix-phone-")
    server = browser = None
    try:
        snaps = bt.desktop_snaps(program, os.path.join(work, "desktop"))
        served = os.path.join(work, "site")
        shutil.copytree(site, served)
        handler = functools.partial(serve_web.Handler, directory=served)
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        base = f"http://127.0.0.1:{server.server_address[1]}/"
        check_served(base, served)

        browser, port = bt.start_chromium(os.path.join(work, "profile"))


        tools = bt.first_page(port)
        page = bt.Page(tools)
        for domain in ("Runtime", "Page", "Network"):
            tools.call(f"{domain}.enable")

        # A desktop first: no touch controls, the canvas as large as the window allows.
        set_metrics(tools, DESKTOP_SIZES[0], False)
        title_before_the_game(tools, base)
        tools.call("Page.navigate", url=base + "index.html")
        page.wait_for(lambda f: True, 20)
        for size in DESKTOP_SIZES:
            check_layout(tools, size, False)
        fullscreen_and_first_touch(tools)

        set_metrics(tools, PORTRAIT, True)
        tools.events.clear()
        url = base + f"index.html?time={FIXED_TIME}"
        tools.call("Page.navigate", url=url)
        deadline = time.time() + 30
        while not tools.evaluate("typeof Module !== 'undefined' && !!Module.calledRun") and time.time() < deadline:
            time.sleep(0.05)
        problems = first_load_problems(tools)
        check(not problems, f"the page loads with no failed request and no error ({problems})")
        check(no_unload_listener(tools), "no unload listener on the page")
        check(tools.evaluate("document.querySelector('meta[name=viewport]') !== null"), "a viewport tag")
        for size in TOUCH_SIZES:
            check_layout(tools, size, True)
        set_metrics(tools, PORTRAIT, True)
        play_by_touch(page, snaps, os.path.join(os.path.dirname(os.path.abspath(program)), "data"))
        offline_start(page, snaps, server, url)
        server = None
        replaced_by_new_build(page, snaps, served, int(base.rsplit(":", 1)[1].strip("/")), url, port)
    finally:
        bt.stop(browser, server, work)
    return bt.verdict("web edition on a phone")


if __name__ == "__main__":
    sys.exit(main())
