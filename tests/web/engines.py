"""The page driven the same way in each browser engine.

Chromium through its DevTools protocol (browser_test.py's client), WebKitGTK
through classic WebDriver over HTTP (WebKitWebDriver driving MiniBrowser, on
an X server of its own) and Firefox ESR through WebDriver BiDi over a
WebSocket. A check is written once against Driver's few calls: open, evaluate,
key, click, problems, close. Keys and clicks are the engine's own input, which
the page takes as a user's gesture.

What the page's scripts say to the console, and what it asks of the browser's
sound and fullscreen, is watched by WATCH, which the test's server puts at the
head of index.html when its address asks for it (?watch): classic WebDriver
has no way to run a script before the page's own. The service worker keeps
the page's own index.html, which it checks by its hash, so a page played
offline is the site's.
"""
import functools
import http.server
import json
import os
import shutil
import socket
import subprocess
import threading
import time
import urllib.error
import urllib.request

import browser_test as bt

MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"

WATCH = """<script>
(() => {
  const said = window.__said = [];
  for (const level of ['error', 'warn']) {
    const original = console[level];
    console[level] = function (...args) {
      said.push(level + ': ' + args.map(String).join(' '));
      return original.apply(this, args);
    };
  }
  addEventListener('error', e => said.push('uncaught ' + (e.message || (e.target && (e.target.src || e.target.href)) || 'error')), true);
  addEventListener('unhandledrejection', e => said.push('unhandled rejection: ' + e.reason));
  // Sound: each resume the page asks for, and whether a user's gesture allowed it then.
  const sound = window.__sound = {asked: [], contexts: []};
  const Native = window.AudioContext || window.webkitAudioContext;
  if (Native) {
    const resume = Native.prototype.resume;
    Native.prototype.resume = function (...args) {
      sound.asked.push(navigator.userActivation ? navigator.userActivation.isActive : null);
      if (!sound.contexts.includes(this)) sound.contexts.push(this);
      return resume.apply(this, args);
    };
  }
  const full = window.__full = {asked: 0, refused: 0, active: []};
  const request = Element.prototype.requestFullscreen;
  if (request) Element.prototype.requestFullscreen = function (...args) {
    ++full.asked;
    full.active.push(navigator.userActivation ? navigator.userActivation.isActive : null);
    const answer = request.apply(this, args);
    if (answer && answer.catch) answer.catch(() => ++full.refused);
    return answer;
  };
})();
</script>
"""


def serve(site, extra=""):
    """site on 127.0.0.1, WATCH (and the script extra) at the head of any
    index.html asked with ?watch."""
    head = WATCH + (f"<script>\n{extra}\n</script>\n" if extra else "")

    class Handler(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass

        def handle(self):
            # A browser drops a download it no longer wants (a page left, a server stopped).
            try:
                super().handle()
            except (BrokenPipeError, ConnectionResetError):
                pass

        def do_GET(self):
            path, _, query = self.path.partition("?")
            if path.rstrip("/").endswith("index.html") and "watch" in query.split("&"):
                with open(os.path.join(site, "index.html"), "rb") as f:
                    body = f.read().replace(b"<head>", b"<head>\n" + head.encode(), 1)
                self.send_response(200)
                self.send_header("Content-Type", "text/html; charset=utf-8")
                self.send_header("Content-Length", str(len(body)))
                self.send_header("Cache-Control", "no-store")
                self.end_headers()
                self.wfile.write(body)
                return
            super().do_GET()

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=site))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


# A value the page gives back as JSON, in every engine alike; a promise is awaited.
def as_json(expression):
    return f"Promise.resolve({expression}).then(v => JSON.stringify(v === undefined ? null : v))"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


# WebDriver's names of the keys the page reads that are not characters.
WEBDRIVER_KEYS = {38: "\ue013", 40: "\ue015", 37: "\ue012", 39: "\ue014", 13: "\ue007", 32: " ", 27: "\ue00c"}


def webdriver_key(code):
    return WEBDRIVER_KEYS.get(code) or chr(code).lower()


def click_point(driver, selector):
    """The centre of selector's element in the viewport, scrolled into view."""
    point = driver.evaluate(f"(() => {{ const e = document.querySelector({json.dumps(selector)});"
                            " if (!e) return null; e.scrollIntoView({block: 'center'});"
                            " const r = e.getBoundingClientRect();"
                            " return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)]; })()")
    if not point:
        raise RuntimeError(f"no {selector} to click")
    return point


def pointer_click(x, y):
    return {"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
            "actions": [{"type": "pointerMove", "x": x, "y": y, "origin": "viewport"},
                        {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}]}


class Driver:
    name = "?"
    # What this engine can be shown doing here: sound let in and fullscreen
    # entered after a gesture (docs/hacking.md says why each is not).
    sound = True
    fullscreen = True

    def open(self, url):
        raise NotImplementedError

    def evaluate(self, expression):
        """expression's value, a promise awaited; RuntimeError if it throws."""
        raise NotImplementedError

    def key(self, code, down):
        raise NotImplementedError

    def click(self, selector):
        raise NotImplementedError

    def problems(self):
        """What the page's scripts said to the console, and the browser's own
        errors where the engine tells them."""
        try:
            said = self.evaluate("Array.isArray(window.__said) ? __said : null")
        except RuntimeError as error:
            said = None
            print(f"note {self.name}: the console could not be read: {error}", flush=True)
        return ["the page has no watch: its console was not seen"] if said is None else said

    def close(self):
        pass


class Chromium(Driver):
    name = "Chromium"

    def __init__(self, work):
        self.process, port = bt.start_chromium(os.path.join(work, "chromium"), sound_allowed=False)
        self.tools = bt.first_page(port)
        for domain in ("Runtime", "Page", "Log"):
            self.tools.call(f"{domain}.enable")

    def open(self, url):
        self.tools.call("Page.navigate", url=url)

    def evaluate(self, expression):
        return json.loads(self.tools.evaluate(as_json(expression)))

    def key(self, code, down):
        self.tools.call("Input.dispatchKeyEvent", type="rawKeyDown" if down else "keyUp",
                        windowsVirtualKeyCode=code, nativeVirtualKeyCode=code)

    def click(self, selector):
        x, y = click_point(self, selector)
        for kind in ("mousePressed", "mouseReleased"):
            self.tools.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)

    def problems(self):
        # The page's own, seen by the protocol too, are said once.
        return super().problems() + [p for p in bt.console_problems(self.tools)
                                     if p.startswith("browser error")]

    def close(self):
        bt.stop(self.process, None, "")


def start_x():
    """An X server of its own, on the first free display; (process, ':N')."""
    read, write = os.pipe()
    process = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                               pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as f:
        number = f.readline().strip()
    if not number:
        process.kill()
        raise RuntimeError("Xvfb did not start")
    return process, ":" + number


class WebKit(Driver):
    """MiniBrowser under WebKitWebDriver, on Xvfb."""
    name = "WebKit"

    def __init__(self, work):
        self.x, display = start_x()
        self.port = free_port()
        self.process = subprocess.Popen(["WebKitWebDriver", f"--port={self.port}"], env=dict(os.environ, DISPLAY=display),
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 30
        while True:
            try:
                socket.create_connection(("127.0.0.1", self.port), 1).close()
                break
            except OSError:
                if time.time() > deadline:
                    raise RuntimeError("WebKitWebDriver did not start")
                time.sleep(0.1)
        answer = self.call("POST", "/session", {"capabilities": {"alwaysMatch": {"webkitgtk:browserOptions": {
            "binary": MINIBROWSER, "args": ["--automation"]}}}})
        self.session = f"/session/{answer['sessionId']}"
        self.call("POST", self.session + "/window/rect", {"width": 1200, "height": 1000})

    def call(self, method, path, body=None):
        request = urllib.request.Request(f"http://127.0.0.1:{self.port}{path}", method=method,
                                         data=None if body is None else json.dumps(body).encode(),
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=300) as response:
                return json.load(response)["value"]
        except urllib.error.HTTPError as error:
            value = json.load(error).get("value", {})
            raise RuntimeError(f"{path}: {value.get('error')}: {value.get('message')}") from None

    def open(self, url):
        # The navigation answers once the page has loaded, the wasm still on its way.
        self.call("POST", self.session + "/url", {"url": url})

    def evaluate(self, expression):
        script = f"const done = arguments[0]; {as_json(expression)}.then(done, e => done(JSON.stringify({{thrown: String(e)}})));"
        value = json.loads(self.call("POST", self.session + "/execute/async", {"script": script, "args": []}))
        if isinstance(value, dict) and set(value) == {"thrown"}:
            raise RuntimeError(value["thrown"])
        return value

    def key(self, code, down):
        self.call("POST", self.session + "/actions", {"actions": [{"type": "key", "id": "keyboard", "actions": [
            {"type": "keyDown" if down else "keyUp", "value": webdriver_key(code)}]}]})

    def click(self, selector):
        self.call("POST", self.session + "/actions", {"actions": [pointer_click(*click_point(self, selector))]})

    def close(self):
        try:
            self.call("DELETE", self.session)
        except (RuntimeError, OSError, AttributeError):
            pass
        for process in (self.process, self.x):
            process.terminate()
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()


class Firefox(Driver):
    """The system's Firefox ESR, headless, under WebDriver BiDi. It refuses
    fullscreen to a click of BiDi's, and with no sound device it keeps an
    audio context suspended."""
    name = "Firefox"
    sound = False
    fullscreen = False

    def __init__(self, work):
        profile = os.path.join(work, "firefox")
        os.makedirs(profile, exist_ok=True)
        # No first-run pages, no updates, no reports: nothing fetched beyond the page.
        with open(os.path.join(profile, "user.js"), "w") as f:
            for pref, value in (("browser.shell.checkDefaultBrowser", "false"), ("app.update.disabledForTesting", "true"),
                                ("datareporting.policy.dataSubmissionEnabled", "false"),
                                ("browser.startup.homepage_override.mstone", '"ignore"'),
                                ("toolkit.telemetry.reportingpolicy.firstRun", "false"),
                                ("network.captive-portal-service.enabled", "false"),
                                ("extensions.update.enabled", "false")):
                f.write(f'user_pref("{pref}", {value});\n')
        self.log = open(os.path.join(work, "firefox.log"), "w+")
        self.process = subprocess.Popen(["firefox-esr", "--headless", "--no-remote", "--profile", profile,
                                         "--remote-debugging-port=0", "--width=1200", "--height=1000", "about:blank"],
                                        stdout=self.log, stderr=subprocess.STDOUT)
        url, deadline = None, time.time() + 60
        while not url:
            self.log.seek(0)
            for line in self.log.read().splitlines():
                if line.startswith("WebDriver BiDi listening on "):
                    url = line.split(" on ", 1)[1].strip()
            if not url:
                if time.time() > deadline or self.process.poll() is not None:
                    raise RuntimeError("firefox did not start its WebDriver BiDi server")
                time.sleep(0.1)
        self.ws = bt.WebSocket(url.rstrip("/") + "/session")
        self.next_id = 0
        self.entries = []
        self.call("session.new", capabilities={})
        self.call("session.subscribe", events=["log.entryAdded"])
        self.context = self.call("browsingContext.getTree")["contexts"][0]["context"]

    def call(self, method, **params):
        self.next_id += 1
        my_id = self.next_id
        self.ws.send(json.dumps({"id": my_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == my_id:
                if message.get("type") == "error":
                    raise RuntimeError(f"{method}: {message.get('error')}: {message.get('message')}")
                return message.get("result", {})
            if message.get("method") == "log.entryAdded":
                self.entries.append(message["params"])

    def open(self, url):
        self.call("browsingContext.navigate", context=self.context, url=url, wait="complete")

    def evaluate(self, expression):
        result = self.call("script.evaluate", expression=as_json(expression), target={"context": self.context},
                           awaitPromise=True)
        if result.get("type") == "exception":
            raise RuntimeError(f"{expression[:80]}: {result['exceptionDetails'].get('text')}")
        return json.loads(result["result"]["value"])

    def key(self, code, down):
        self.call("input.performActions", context=self.context, actions=[{"type": "key", "id": "keyboard", "actions": [
            {"type": "keyDown" if down else "keyUp", "value": webdriver_key(code)}]}])

    def click(self, selector):
        self.call("input.performActions", context=self.context, actions=[pointer_click(*click_point(self, selector))])

    def problems(self):
        # The engine's own errors (a script's or a load's), beside what the page said.
        own = [f"browser {e.get('level')}: {e.get('text')}" for e in self.entries
               if e.get("type") != "console" and e.get("level") in ("error", "warn")]
        return super().problems() + own

    def close(self):
        try:
            self.call("session.end")
        except (RuntimeError, OSError):
            pass
        self.process.terminate()
        try:
            self.process.wait(20)
        except subprocess.TimeoutExpired:
            self.process.kill()
        self.log.close()


ENGINES = {"chromium": Chromium, "webkit": WebKit, "firefox": Firefox}


def start(name, work):
    work = os.path.join(work, name)
    os.makedirs(work, exist_ok=True)
    return ENGINES[name](work)


def cleanup(work):
    shutil.rmtree(work, ignore_errors=True)
