#!/usr/bin/env python3
"""Plays the web edition in headless Chromium through the DevTools protocol.

Usage: browser_test.py SITE_DIR DESKTOP_PROGRAM

Serves SITE_DIR on 127.0.0.1, opens it, and plays: the banner, the title menu,
world selection, a game (pause, ship moved, shots in all four directions, a
screenshot), SELECT and the page's end message. The title menu, world
selection and the pause picture are compared, pixel for pixel, with the
desktop edition's snaps of the same samples. Nothing reads a canvas back
meanwhile.
"""
import base64
import functools
import http.server
import json
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from web_site import decode_png  # noqa: E402,F401  (the tests' one PNG reader)

W, H = 480, 272
FIXED_TIME = 1700000000
failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


# --- a WebSocket client, enough for the DevTools protocol ---------------------

class WebSocket:
    def __init__(self, url):
        assert url.startswith("ws://")
        hostport, path = url[5:].split("/", 1)
        host, port = hostport.split(":")
        self.sock = socket.create_connection((host, int(port)))
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET /{path} HTTP/1.1\r\nHost: {hostport}\r\nUpgrade: websocket\r\n"
                           f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                           "Sec-WebSocket-Version: 13\r\n\r\n").encode())
        response = b""
        while b"\r\n\r\n" not in response:
            response += self.sock.recv(1)
        if b" 101 " not in response.split(b"\r\n")[0]:
            raise RuntimeError("websocket refused: " + response.decode(errors="replace"))
        self.buffer = b""

    def send(self, text):
        data = text.encode()
        header = bytes([0x81])
        n = len(data)
        if n < 126:
            header += bytes([0x80 | n])
        elif n < 65536:
            header += bytes([0x80 | 126]) + struct.pack(">H", n)
        else:
            header += bytes([0x80 | 127]) + struct.pack(">Q", n)
        mask = os.urandom(4)
        self.sock.sendall(header + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(data)))

    def _read(self, n):
        while len(self.buffer) < n:
            chunk = self.sock.recv(1 << 20)
            if not chunk:
                raise RuntimeError("websocket closed")
            self.buffer += chunk
        out, self.buffer = self.buffer[:n], self.buffer[n:]
        return out

    def recv(self):
        message = b""
        while True:
            b0, b1 = self._read(2)
            n = b1 & 0x7F
            if n == 126:
                n = struct.unpack(">H", self._read(2))[0]
            elif n == 127:
                n = struct.unpack(">Q", self._read(8))[0]
            payload = self._read(n)
            opcode = b0 & 0x0F
            if opcode == 8:
                raise RuntimeError("websocket closed by the browser")
            if opcode in (0, 1, 2):
                message += payload
                if b0 & 0x80:
                    return message.decode()


class DevTools:
    def __init__(self, url):
        self.ws = WebSocket(url)
        self.next_id = 0
        self.events = []

    def call(self, method, **params):
        self.next_id += 1
        my_id = self.next_id
        self.ws.send(json.dumps({"id": my_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == my_id:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message.get("result", {})
            self.events.append(message)

    def wait_event(self, predicate, timeout):
        deadline = time.time() + timeout
        self.ws.sock.settimeout(timeout)
        try:
            while True:
                for i, event in enumerate(self.events):
                    if predicate(event):
                        return self.events.pop(i)
                if time.time() > deadline:
                    return None
                self.ws.sock.settimeout(max(0.01, deadline - time.time()))
                try:
                    self.events.append(json.loads(self.ws.recv()))
                except socket.timeout:
                    return None
        finally:
            self.ws.sock.settimeout(None)

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")


# --- pictures -------------------------------------------------------------------

def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    parts = data.split(b"\n", 3)
    assert parts[0] == b"P6" and parts[1] == f"{W} {H}".encode(), path
    return parts[3]


def differing(rgb1, rgb2):
    """Pixels that differ, as (x, y) pairs."""
    out = []
    for i in range(0, W * H * 3, 3):
        if rgb1[i:i + 3] != rgb2[i:i + 3]:
            out.append(((i // 3) % W, (i // 3) // W))
    return out


def describe(points):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return f"{len(points)} pixels in x {min(xs)}-{max(xs)}, y {min(ys)}-{max(ys)}"


# --- the desktop edition's snaps -------------------------------------------------

# The same samples the browser gets below, one line per press.
DESKTOP_SCRIPT = f"""time {FIXED_TIME}
20 -
snap title.ppm
1 DOWN
5 -
1 UP
5 -
1 CROSS
10 -
snap world.ppm
1 RIGHT
5 -
snap world_right.ppm
1 LEFT
5 -
1 CROSS
30 -
1 START
40 -
snap pause.ppm
1 START
10 -
1 SELECT
"""


def desktop_snaps(program, work):
    os.makedirs(work, exist_ok=True)
    shutil.copy(program, os.path.join(work, "pellorix"))
    data = os.path.join(os.path.dirname(os.path.abspath(program)), "data")
    os.symlink(os.path.realpath(data), os.path.join(work, "data"))
    with open(os.path.join(work, "script.txt"), "w") as f:
        f.write(DESKTOP_SCRIPT)
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy",
               PELLORIX_CONTROLLER="script.txt")
    subprocess.run([os.path.join(work, "pellorix")], cwd=work, env=env, timeout=60, check=True)
    return {name: read_ppm(os.path.join(work, name + ".ppm"))
            for name in ("title", "world", "world_right", "pause")}


# --- the browser ------------------------------------------------------------------

KEYS = {"UP": 38, "DOWN": 40, "LEFT": 37, "RIGHT": 39, "SQUARE": 65, "TRIANGLE": 83,
        "CIRCLE": 88, "CROSS": 90, "START": 32, "SELECT": 13,
        "STICK_LEFT": 74, "STICK_RIGHT": 76, "STICK_UP": 73, "STICK_DOWN": 75}

# Counts the controller's keyboard reads after a key went down and, once it
# has been held for the samples wanted, lets it go at once, before the next
# sample (the browser's own key-up follows, too late to be sure of that).
PAGE_HELPER = """
window.__hold = {want: 0, reads: 0, armed: false, code: 0};
window.addEventListener('keydown', e => {
  if (__hold.want) { __hold.armed = true; __hold.code = e.keyCode; }
}, true);
Module.onKeyboardRead = () => {
  const h = window.__hold;
  if (h.armed && ++h.reads === h.want) {
    h.want = 0; h.armed = false; window.__readAt = performance.now();
    const up = new KeyboardEvent('keyup', {bubbles: true});
    Object.defineProperty(up, 'keyCode', {get: () => h.code});
    document.dispatchEvent(up);
    pellorixHeld('held');
  }
};
window.__endedAt = null;
new MutationObserver(() => {
  if (__endedAt === null && document.documentElement.classList.contains('ended')) __endedAt = performance.now();
}).observe(document.documentElement, { attributes: true, attributeFilter: ['class'] });
window.__redPixels = () => {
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

# The test's own look at the canvas: drawn into a canvas of the test's, which
# is read, so that the game's canvas itself is never read back (READ_BACKS).
CANVAS_RGB = """
(() => {
  const c = document.getElementById('canvas');
  if (!c || c.width !== 480) return null;
  const copy = window.__testCopy = window.__testCopy || document.createElement('canvas');
  copy.width = c.width;
  copy.height = c.height;
  const context = copy.getContext('2d', {willReadFrequently: true});
  context.drawImage(c, 0, 0);
  const d = context.getImageData(0, 0, c.width, c.height).data;
  let s = '';
  for (let i = 0; i < d.length; i += 4)
    s += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
  return [c.width, c.height, btoa(s)];
})()
"""


class Page:
    def __init__(self, tools):
        self.tools = tools

    def canvas(self):
        """The canvas at 1x, RGB; None before the page has it at the console's size."""
        try:
            value = self.tools.evaluate(CANVAS_RGB)
        except RuntimeError as error:
            # A page being loaded again has no context to evaluate in yet.
            if "navigated" in str(error) or "context" in str(error):
                return None
            raise
        return base64.b64decode(value[2]) if value else None

    def key(self, name, down):
        code = KEYS[name]
        self.tools.call("Input.dispatchKeyEvent", type="rawKeyDown" if down else "keyUp",
                        windowsVirtualKeyCode=code, nativeVirtualKeyCode=code)

    def press(self, name, samples=1):
        """Holds a key for exactly that many controller samples."""
        self.tools.evaluate(f"__hold.want = {samples}; __hold.reads = 0; __hold.armed = false; true")
        self.key(name, True)
        held = self.tools.wait_event(lambda e: e.get("method") == "Runtime.bindingCalled", 10)
        self.key(name, False)
        if not held:
            raise RuntimeError(f"{name} was never read")

    def wait_for(self, predicate, timeout, step=0.05):
        """The canvas once predicate holds for it; None once the page has made
        timeout seconds' worth of passes without it, or none (until())."""
        def probe():
            frame = self.canvas()
            return frame if frame and predicate(frame) else None
        return until(self.tools, probe, round(timeout * 60), step)

    def settle(self, seconds=0.3):
        time.sleep(seconds)
        return self.canvas()


def keep(name, frame):
    """With PELLORIX_WEB_KEEP=DIR, frames are kept there as PPM files to look at."""
    folder = os.environ.get("PELLORIX_WEB_KEEP")
    if folder:
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, name.replace(" ", "_").replace(",", "") + ".ppm"), "wb") as f:
            f.write(f"P6\n{W} {H}\n255\n".encode() + frame)


def compare(name, web, desktop):
    diff = differing(web, desktop)
    if diff:
        keep(name + " web", web)
        keep(name + " desktop", desktop)
    return check(not diff, f"{name}: the canvas equals the desktop's snap"
                 + ("" if not diff else f" ({describe(diff)} differ)"))


def colour_pixels(frame, rgb, rows=range(H), columns=range(W)):
    target = bytes(rgb)
    return sum(1 for y in rows for x in columns if frame[(y * W + x) * 3:(y * W + x) * 3 + 3] == target)


def serve(site):
    class Quiet(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass

    handler = functools.partial(Quiet, directory=site)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def start_chromium(profile, sound_allowed=True):
    """Chromium with its DevTools server; sound_allowed=False keeps the browser's own
    autoplay policy, under which audio starts only after a gesture."""
    browser = shutil.which("chromium") or shutil.which("chromium-browser")
    policy = ["--autoplay-policy=no-user-gesture-required"] if sound_allowed else []
    process = subprocess.Popen(
        [browser, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         *policy, "--window-size=1200,1000",
         f"--user-data-dir={profile}", "--remote-debugging-port=0", "about:blank"],
        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    deadline = time.time() + 30
    while time.time() < deadline:
        line = process.stderr.readline()
        if "DevTools listening on" in line:
            port = int(line.strip().rsplit(":", 1)[1].split("/")[0])
            # Chromium keeps writing there: drain it so that it never blocks.
            threading.Thread(target=lambda: [None for _ in process.stderr], daemon=True).start()
            return process, port
        if not line and process.poll() is not None:
            break
    process.kill()
    raise RuntimeError("chromium did not start its DevTools server")


def first_page(port):
    """The DevTools connection to the page a Chromium started with."""
    targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list"))
    target = next(t for t in targets if t["type"] == "page")
    return DevTools(target["webSocketDebuggerUrl"])


def console_problems(tools, ignore=()):
    """What the console got among the events so far (Runtime and Log enabled):
    uncaught exceptions, errors and warnings from the page's scripts, and the
    browser's own errors, less those matching any of ignore."""
    out = []
    for e in tools.events:
        method, params = e.get("method"), e.get("params", {})
        if method == "Runtime.exceptionThrown":
            details = params["exceptionDetails"]
            what = details.get("exception", {}).get("description") or details.get("text", "")
            out.append("uncaught " + what.splitlines()[0] if what else "uncaught exception")
        elif method == "Runtime.consoleAPICalled" and params.get("type") in ("error", "warning", "assert"):
            out.append(f"console {params['type']}: "
                       + " ".join(str(a.get("value", a.get("description", ""))) for a in params.get("args", [])))
        elif method == "Log.entryAdded" and params["entry"].get("level") == "error":
            out.append(f"browser error: {params['entry'].get('text', '')} {params['entry'].get('url', '')}".strip())
    return [p for p in out if not any(i in p for i in ignore)]


# What the page says over the picture once the game has ended; false before.
ENDED_TEXT = ("getComputedStyle(document.getElementById('ended')).display !== 'none' && "
              "document.getElementById('ended-text').textContent")


# The page's count of the console's passes (platform/web/clock.cpp), 0 before the first.
PASSES = "(typeof Module !== 'undefined' && Module.passes) || 0"
# How long a page may make no pass before a wait gives up on it: stopped,
# hung, or not started (a first load's compile on a busy machine included).
STALL = 60


def until(tools, probe, passes, step=0.2, stall=STALL):
    """probe()'s value once it is true; None once the page has made that many
    passes since the wait began, or none for stall seconds. The game's own
    time, not the machine's: a slow engine or a busy machine only makes the
    wait longer, and a page that stops is given up on. A page between two
    documents can't answer, and is asked again."""
    first = last = None
    since = time.time()
    while True:
        try:
            value = probe()
        except RuntimeError:
            value = None
        if value:
            return value
        try:
            n = tools.evaluate(PASSES)
        except RuntimeError:
            n = last
        if n is not None and (first is None or n < first):
            first = n  # a new document counts from 0
        if n != last:
            last, since = n, time.time()
        elif time.time() - since > stall:
            return None
        if first is not None and n - first >= passes:
            return None
        time.sleep(step)


def when_true(tools, expression, timeout, step=0.2, stall=STALL):
    """expression's value once it is true, asked every step seconds; None once
    the page has made timeout seconds' worth of passes without it (the game's
    seconds, 60 passes each), or none for stall seconds (until())."""
    return until(tools, lambda: tools.evaluate(expression), round(timeout * 60), step, stall)


def samples_in(recording):
    """The controller samples a recording holds (its lines are counts of samples)."""
    return sum(int(line.split()[0]) for line in recording.splitlines() if line.split() and line.split()[0].isdigit())


def replay_time(recording):
    """The game's seconds a replay of recording is given: its samples', the
    banner's and the end's passes beside them (touch.txt's are 122), a tenth
    to spare."""
    samples = samples_in(recording)
    return (samples + samples // 10 + 600) / 60


def walk_menus(page, snaps, press, how):
    """The title menu and world selection walked by press(name), each picture
    compared with the desktop's snap, to the CROSS that starts a game."""
    press("DOWN")
    check(differing(page.settle(), snaps["title"]) != [], f"{how}: DOWN on the title menu lights Exit")
    press("UP")
    compare(f"{how}: title menu after UP", page.settle(), snaps["title"])
    press("CROSS")
    compare(f"{how}: world selection after CROSS", page.settle(0.5), snaps["world"])
    press("RIGHT")
    compare(f"{how}: world selection, selector moved right", page.settle(), snaps["world_right"])
    press("LEFT")
    compare(f"{how}: world selection, selector back", page.settle(), snaps["world"])
    press("CROSS")


def stop(browser, server, work):
    """Ends what a browser test started: Chromium, the server, the work folder."""
    if browser:
        browser.terminate()
        try:
            browser.wait(10)
        except subprocess.TimeoutExpired:
            browser.kill()
    if server:
        server.shutdown()
        server.server_close()
    shutil.rmtree(work, ignore_errors=True)


def verdict(what):
    """The closing line of a browser test, and its exit status."""
    if failures:
        print(f"{len(failures)} {what} checks failed")
        return 1
    print(f"{what}: every check passed")
    return 0


# Installed before the page's scripts: every read back of a canvas's pixels
# but the test's own copy's. The screen lives in the program's memory: the
# game, its blends, its frame compare and its screenshots read none.
READ_BACKS = """
(() => {
  window.__readBacks = [];
  const P = CanvasRenderingContext2D.prototype;
  const read = P.getImageData;
  P.getImageData = function (...args) {
    if (this.canvas !== window.__testCopy) __readBacks.push(this.canvas.id || 'a canvas of ' + this.canvas.width + ' x ' + this.canvas.height);
    return read.apply(this, args);
  };
})();
"""


def play(page, snaps, url, site_data):
    tools = page.tools
    tools.call("Runtime.enable")
    tools.call("Page.enable")
    tools.call("Log.enable")
    tools.call("Runtime.addBinding", name="pellorixHeld")
    tools.call("Page.addScriptToEvaluateOnNewDocument", source=READ_BACKS)
    tools.call("Log.enable")
    tools.call("Page.navigate", url=url)

    # The banner: its blue title line and its yellow second line, for 1.5 s.
    banner = page.wait_for(lambda f: colour_pixels(f, (0, 0, 255), range(0, 8), range(0, 120)) > 0
                           and colour_pixels(f, (255, 255, 0), range(8, 16), range(0, 220)) > 0, 20, 0.1)
    check(banner is not None, "banner: blue first line, yellow second line")
    deadline = time.time() + 20
    while not tools.evaluate("typeof Module !== 'undefined' && !!Module.calledRun") and time.time() < deadline:
        time.sleep(0.05)
    tools.evaluate(PAGE_HELPER)
    problems = console_problems(tools)
    check(not problems, f"the console at load: no error, warning or uncaught exception ({problems})")

    title = page.wait_for(lambda f: not differing(f, snaps["title"]), 10)
    if not check(title is not None, "title menu shown after the banner"):
        compare("title menu", page.canvas(), snaps["title"])
    walk_menus(page, snaps, page.press, "keys")
    game_start = page.settle(0.5)
    check(differing(game_start, snaps["world"]) != [], "a game starts")
    page.press("START")
    pause = page.settle(0.8)
    # Keys reach the page at no exact sample, so the game beneath has run for
    # another number of passes than the desktop's (replay_test.py compares the
    # whole pause, sample for sample). Where the pause picture is opaque, the
    # frame beneath does not show.
    with open(os.path.join(site_data, "PAUSE.png"), "rb") as f:
        _, _, _, rgba = decode_png(f.read())
    opaque = [i for i in range(W * H) if rgba[4 * i + 3] == 255]
    covered = [i for i in opaque if pause[3 * i:3 * i + 3] != snaps["pause"][3 * i:3 * i + 3]]
    check(len(opaque) > 0 and not covered,
          f"pause picture: its {len(opaque)} opaque pixels equal the desktop's snap ({len(covered)} differ)")
    rest = differing(pause, snaps["pause"])
    print(f"note pause picture: {len(rest)} pixels of the game beneath differ from the desktop's"
          " (the game ran another number of passes before the pause)", flush=True)
    page.press("START")
    time.sleep(0.3)

    before = page.canvas()
    page.press("STICK_RIGHT", 20)
    page.press("STICK_DOWN", 10)
    moved = page.settle()
    check(len(differing(before, moved)) > 0, "the ship moves with the stick keys")
    # Only the blit's write-back holds the ship at the left edge: 100 samples of
    # 6 pixels take it far past it, and 5 back must bring it into view at x 30.
    page.press("STICK_LEFT", 100)
    at_edge = page.settle()
    page.press("STICK_RIGHT", 5)
    back = page.settle()
    near_edge = [p for p in differing(at_edge, back) if p[0] < 120]
    check(len(near_edge) > 50, f"the ship is held at the left edge ({len(near_edge)} pixels change near it)")
    for button in ("SQUARE", "CIRCLE", "TRIANGLE", "CROSS"):
        page.press(button)
        shot = None
        deadline = time.time() + 1
        while not shot and time.time() < deadline:
            shot = tools.evaluate("__redPixels()")
        if not check(shot is not None, f"{button} fires a shot (red on the canvas)"):
            keep(f"shot {button}", page.canvas())
        time.sleep(0.6)

    # A screenshot, read back from the page's file system.
    names_before = set(tools.evaluate("FS.readdir('/')"))
    page.press("UP")
    shown = page.canvas()
    time.sleep(0.5)
    new = [n for n in tools.evaluate("FS.readdir('/')") if n not in names_before and n.startswith("screenshot.")]
    if check(len(new) == 1, f"UP writes one screenshot ({new})"):
        data = bytes(tools.evaluate(f"Array.from(FS.readFile('/{new[0]}'))"))
        w, h, n, rgb = decode_png(data)
        check((w, h, n) == (W, H, 3), f"the screenshot is a {w} x {h} PNG of {n} channels")
        diff = differing(rgb, shown)
        check(len(diff) < W * H // 50, "the screenshot holds the frame shown"
              + (f" ({describe(diff)} differ from the canvas read just after)" if diff else ""))
        links = tools.evaluate("Array.from(document.querySelectorAll('#screenshots a')).map(a => a.download)")
        check(new[0] in links, f"the page offers {new[0]} for download")

    reads = tools.evaluate("__readBacks")
    check(not reads, f"no canvas is read back, from the banner to a screenshot in a game ({len(reads)} read: "
          f"{sorted(set(reads))})")
    warned = [e for e in tools.events if e.get("method") == "Log.entryAdded"
              and "willReadFrequently" in e["params"]["entry"].get("text", "")]
    check(not warned, f"the browser warns of no canvas read back ({len(warned)} warnings)")
    page.press("SELECT")
    ended = when_true(tools, "getComputedStyle(document.getElementById('ended')).display !== 'none' && "
                             "document.getElementById('ended').textContent", 5, 0.05)
    check(bool(ended) and "ended" in ended, f"SELECT ends the game and the page says so ({ended!r})")
    late = tools.evaluate("__endedAt !== null ? __endedAt - __readAt : null")
    check(late is not None and late <= 500, f"the end is said within half a second of SELECT's sample ({late} ms)")
    problems = console_problems(tools)
    check(not problems, f"the console from load to the end of a game, a pause and a screenshot:"
          f" no error, warning or uncaught exception ({problems})")
    tools.events.clear()
    tools.evaluate("document.getElementById('again').click(); true")
    again = page.wait_for(lambda f: not differing(f, snaps["title"]), 20, 0.1)
    check(again is not None, "Play again brings the title menu back")
    problems = console_problems(tools)
    check(not problems, f"the console after Play again: no error, warning or uncaught exception ({problems})")


def main():
    site, program = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp(prefix="pellorix-web-")
    server = None
    browser = None
    try:
        snaps = desktop_snaps(program, os.path.join(work, "desktop"))
        server = serve(site)
        url = f"http://127.0.0.1:{server.server_address[1]}/index.html?time={FIXED_TIME}"
        browser, port = start_chromium(os.path.join(work, "profile"))

        play(Page(first_page(port)), snaps, url,
             os.path.join(os.path.dirname(os.path.abspath(program)), "data"))
    finally:
        stop(browser, server, work)
    return verdict("web edition")


if __name__ == "__main__":
    sys.exit(main())
