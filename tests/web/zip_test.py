#!/usr/bin/env python3
"""The zip that ./web.sh --zip makes plays as a game site serves it.

Usage: zip_test.py SITE_DIR DESKTOP_PROGRAM

build-web/Pellorix-VERSION-web.zip (beside SITE_DIR, VERSION from
tools/version.sh): index.html at its root, at most 1000 files, no compressed
copies. Its files are served as they are, by a plain server that sends no
header of its own, under a deep path (/html/12345/), and the page is opened in
an <iframe allow="autoplay; fullscreen; gamepad"> of a page from another
port: it plays by keys from the title menu to a game (the menus as on the
desktop), nothing is asked for outside its folder, its canvas grows when the
frame does, its Fullscreen button works in the frame; and with the service
worker refused or absent the page plays all the same. The console stays clean.
"""
import functools
import http.server
import os
import subprocess
import sys
import tempfile
import threading
import time
import zipfile

import browser_test as bt
from browser_test import check, differing, compare, FIXED_TIME

HERE = os.path.dirname(os.path.abspath(__file__))
FOLDER = "/html/12345/"

HOST_PAGE = """<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>A game site</title><link rel="icon" href="data:,"></head>
<body style="margin:0"><h1 style="margin:0;height:40px">A game site</h1>
<iframe id="game" src="{src}" width="960" height="600" allow="autoplay; fullscreen; gamepad"
        style="border:0;display:block"></iframe></body></html>
"""

# What a frame with no service worker or a refused one meets, set before its scripts.
WORKERS = {
    "as the browser has it": "",
    "refused": "navigator.serviceWorker.register = () => Promise.reject(new DOMException('refused', 'SecurityError'));",
    "refused at the question (a sandboxed frame)":
        "Object.defineProperty(Navigator.prototype, 'serviceWorker', { get() { throw new DOMException("
        "'The document is sandboxed', 'SecurityError'); } });",
    "absent": "delete Navigator.prototype.serviceWorker;",
}


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class Recorder(http.server.SimpleHTTPRequestHandler):
    """Files as they are, no header of the page's own; every path asked for kept."""
    asked = []

    def log_message(self, *args):
        pass

    def do_GET(self):
        Recorder.asked.append(self.path)
        super().do_GET()


def serve(root, handler):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(handler, directory=root))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class Frame:
    """DevTools calls, the page's expressions evaluated in the iframe's own world."""

    def __init__(self, tools, context):
        self.tools, self.context = tools, context
        self.events = tools.events

    def call(self, method, **params):
        return self.tools.call(method, **params)

    def wait_event(self, predicate, timeout):
        return self.tools.wait_event(predicate, timeout)

    def evaluate(self, expression):
        result = self.tools.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True,
                                 contextId=self.context)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")


def frame_context(tools, timeout=30):
    """The default execution context of the game's frame, once it has one."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        children = tools.call("Page.getFrameTree")["frameTree"].get("childFrames", [])
        ids = {c["frame"]["id"] for c in children if FOLDER in c["frame"].get("url", "")}
        for e in reversed(tools.events):
            if e.get("method") == "Runtime.executionContextCreated":
                aux = e["params"]["context"].get("auxData", {})
                if aux.get("isDefault") and aux.get("frameId") in ids:
                    return e["params"]["context"]["id"]
        time.sleep(0.05)
    return None


def frame_offset(tools):
    return tools.evaluate("(() => { const b = document.getElementById('game').getBoundingClientRect();"
                          " return [b.left, b.top]; })()")


def click(tools, frame, selector):
    """A mouse click on an element of the frame, at the top page's coordinates."""
    ox, oy = frame_offset(tools)
    x, y, w, h = frame.evaluate(f"(() => {{ const b = document.querySelector('{selector}').getBoundingClientRect();"
                                " return [b.left, b.top, b.width, b.height]; })()")
    for kind in ("mousePressed", "mouseReleased"):
        tools.call("Input.dispatchMouseEvent", type=kind, x=ox + x + w / 2, y=oy + y + h / 2, button="left",
                   clickCount=1)


def canvas_width(frame):
    return frame.evaluate("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(() =>"
                          " r(document.getElementById('canvas').getBoundingClientRect().width))))")


def check_zip(path):
    with zipfile.ZipFile(path) as z:
        names = z.namelist()
    check("index.html" in names and len(names) <= 1000 and not [n for n in names if n.endswith(".gz")],
          f"the zip: index.html at its root, {len(names)} files (at most 1000), no compressed copies")
    check({"pellorix.js", "pellorix.wasm", "pellorix.data", "controls.js", "replay.js", "sw.js"} <= set(names),
          "the zip holds the game, its data, the page's scripts and the service worker")
    return names


def main():
    site, program = sys.argv[1], sys.argv[2]
    version = subprocess.run([os.path.join(HERE, "..", "..", "tools", "version.sh")], capture_output=True,
                             text=True, check=True).stdout.strip()
    packed = os.path.join(os.path.dirname(os.path.abspath(site)), f"Pellorix-{version}-web.zip")
    work = tempfile.mkdtemp(prefix="pellorix-zip-")
    servers, browser = [], None
    try:
        if not check(os.path.isfile(packed), f"./web.sh --zip made {os.path.basename(packed)}"):
            return bt.verdict("web zip")
        check_zip(packed)
        snaps = bt.desktop_snaps(program, os.path.join(work, "desktop"))
        games = os.path.join(work, "games")
        with zipfile.ZipFile(packed) as z:
            z.extractall(games + FOLDER)
        game_server = serve(games, Recorder)
        servers.append(game_server)
        src = f"http://127.0.0.1:{game_server.server_address[1]}{FOLDER}index.html?time={FIXED_TIME}"
        host = os.path.join(work, "host")
        os.makedirs(host)
        with open(os.path.join(host, "index.html"), "w") as f:
            f.write(HOST_PAGE.format(src=src))
        host_server = serve(host, Quiet)
        servers.append(host_server)
        host_url = f"http://127.0.0.1:{host_server.server_address[1]}/index.html"

        # The browser's own autoplay policy, as a player's: the frame is allowed sound.
        browser, port = bt.start_chromium(os.path.join(work, "profile"), sound_allowed=False)
        tools = bt.first_page(port)
        for domain in ("Runtime", "Page", "Log"):
            tools.call(f"{domain}.enable")
        tools.call("Emulation.setDeviceMetricsOverride", width=1400, height=900, deviceScaleFactor=1, mobile=False)
        tools.call("Runtime.addBinding", name="pellorixHeld")
        script = None
        for case, override in WORKERS.items():
            if script:
                tools.call("Page.removeScriptToEvaluateOnNewDocument", identifier=script)
            script = tools.call("Page.addScriptToEvaluateOnNewDocument",
                                source=f"if (location.pathname.startsWith('{FOLDER}')) {{ {override} }}")["identifier"]
            tools.events.clear()
            Recorder.asked.clear()
            tools.call("Page.navigate", url=host_url)
            context = frame_context(tools)
            if not check(context is not None, f"service worker {case}: the game's frame runs"):
                continue
            frame = Frame(tools, context)
            page = bt.Page(frame)
            deadline = time.time() + 30
            while time.time() < deadline and not frame.evaluate("typeof Module !== 'undefined' && !!Module.calledRun"):
                time.sleep(0.05)
            frame.evaluate(bt.PAGE_HELPER)
            title = page.wait_for(lambda f: not differing(f, snaps["title"]), 30, 0.1)
            if not check(title is not None, f"service worker {case}: the title menu, as on the desktop"):
                compare("zip title menu", page.canvas(), snaps["title"])
                continue
            # The keys go to the frame the player clicked.
            click(tools, frame, "#canvas")
            page.press("CROSS")
            compare(f"service worker {case}: world selection by keys", page.settle(0.5), snaps["world"])
            page.press("CROSS")
            check(differing(page.settle(0.5), snaps["world"]) != [], f"service worker {case}: a game starts by keys")
            outside = [p for p in Recorder.asked if not p.startswith(FOLDER)]
            check(not outside, f"service worker {case}: nothing asked for outside {FOLDER} ({outside})")

            if case == "as the browser has it":
                before = canvas_width(frame)
                tools.evaluate("(() => { const f = document.getElementById('game'); f.width = 1280; f.height = 720;"
                               " return true; })()")
                after = canvas_width(frame)
                check(after > before + 100, f"the frame resized from 960 x 600 to 1280 x 720: the canvas grows"
                      f" ({before:.0f} to {after:.0f} px wide)")
                shown = frame.evaluate("!document.getElementById('fullscreen').hidden")
                click(tools, frame, "#fullscreen")
                entered = None
                deadline = time.time() + 5
                while not entered and time.time() < deadline:
                    entered = frame.evaluate("document.fullscreenElement === document.documentElement")
                    time.sleep(0.05)
                check(shown and entered, "the Fullscreen button works inside the frame")
                frame.evaluate("document.exitFullscreen().then(() => true)")
            problems = bt.console_problems(tools)
            check(not problems, f"service worker {case}: no error, warning or uncaught exception ({problems})")
    finally:
        bt.stop(browser, None, work)
        for server in servers:
            server.shutdown()
            server.server_close()
    return bt.verdict("web zip")


if __name__ == "__main__":
    sys.exit(main())
