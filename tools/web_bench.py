#!/usr/bin/env python3
"""The web edition's speed on a slow phone, beside the least a page can cost.

Usage: web_bench.py SITE_DIR [--rounds N] [--seconds S] [--rates 1,4,6 | --rates none]
                   [--engines chromium,webkit,firefox]

Serves SITE_DIR as tools/serve_web.py does and opens it in headless Chromium
at a phone's size, its CPU slowed by each rate in turn. Each round, at each
rate, a bare page of its own (a new 480 x 272 ImageData put on a canvas every
animation frame: the floor) and the game, playing bench/web/long_play.txt
from a first visit, take turns. Over S seconds of play it counts the game's
passes (controller samples), the main thread's busy share, long tasks and the
animation frames in which the game's canvas changed, and the canvas
read-backs (getImageData) a pass; at start-up, when the wasm was ready, when
the runtime was and when the title menu took its first sample (the page's
count of passes, platform/web/clock.cpp), with the long tasks before that. Prints one
table of medians over the rounds.

Then, in each engine named (through tests/web/engines.py, at the desktop's
size, the CPU as it is), the same bare page beside the game on a still screen
(the title menu, no key pressed) and moving (bench/web/long_play.txt), taking
turns each round: the game's passes a second, the animation frames a second
and those in which its canvas changed, and the bare page's frames a second.
A second table gives their medians, and the game's frames a second as a
share of the bare page's in the same engine and run.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.parse
import urllib.request

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
import browser_test as bt  # noqa: E402
import engines  # noqa: E402

# Lighthouse's mobile screen (a mid-range phone).
PHONE = dict(width=412, height=823, deviceScaleFactor=1.75, mobile=True)

# Installed in every page before its own scripts: what the measures read.
PROBE = """
(() => {
  const probe = window.__probe = {passes: 0, title: null, long: [], changed: 0, frames: 0, reads: 0,
                                  runtime: null, instantiated: null};
  const P = CanvasRenderingContext2D.prototype;
  let dirty = false;
  for (const name of ['putImageData', 'drawImage', 'fillRect']) {
    const original = P[name];
    P[name] = function (...args) {
      if (this.canvas && this.canvas.id === 'canvas') dirty = true;
      return original.apply(this, args);
    };
  }
  const read = P.getImageData;
  P.getImageData = function (...args) { ++probe.reads; return read.apply(this, args); };
  const frame = () => {
    ++probe.frames;
    if (dirty) ++probe.changed;
    dirty = false;
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
  try {
    new PerformanceObserver(list => list.getEntries().forEach(e => probe.long.push([e.startTime, e.duration])))
      .observe({type: 'longtask', buffered: true});
  } catch (e) { }
  for (const name of ['instantiate', 'instantiateStreaming']) {
    const original = WebAssembly[name];
    WebAssembly[name] = function (...args) {
      return original.apply(this, args).then(result => { probe.instantiated = performance.now(); return result; });
    };
  }
  // The page's Module, as it is set: its count of passes and the runtime's start.
  let module;
  Object.defineProperty(window, 'Module', {
    configurable: true,
    get: () => module,
    set: value => {
      module = value;
      if (!value || value.__probed) return;
      value.__probed = true;
      Object.defineProperty(value, 'passes', {
        get: () => probe.passes,
        set: n => {
          probe.passes = n;
          if (probe.title === null) probe.title = performance.now();
        },
      });
      const ready = value.onRuntimeInitialized;
      value.onRuntimeInitialized = (...args) => {
        probe.runtime = performance.now();
        if (ready) return ready(...args);
      };
    },
  });
})();
"""

FLOOR = """
(() => {
  document.body.innerHTML = '<canvas id="floor" width="480" height="272"></canvas>';
  const context = document.getElementById('floor').getContext('2d');
  let n = 0;
  window.__floor = {frames: 0};
  const frame = () => {
    const image = new ImageData(480, 272);
    const pixels = new Uint32Array(image.data.buffer);
    pixels.fill(0xff000000 | (n++ * 2654435761 >>> 8));
    context.putImageData(image, 0, 0);
    ++__floor.frames;
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
  return true;
})()
"""


def metrics(tools):
    values = {m["name"]: m["value"] for m in tools.call("Performance.getMetrics")["metrics"]}
    return values["Timestamp"], values["TaskDuration"]


def wait(tools, expression, timeout, step=0.05):
    deadline = time.time() + timeout
    while time.time() < deadline:
        try:
            value = tools.evaluate(expression)
            if value:
                return value
        except RuntimeError:
            pass
        time.sleep(step)
    return None


def run_floor(tools, seconds):
    tools.call("Page.navigate", url="about:blank")
    time.sleep(0.3)
    tools.evaluate(FLOOR)
    time.sleep(0.5)
    t0, busy0 = metrics(tools)
    f0 = tools.evaluate("__floor.frames")
    time.sleep(seconds)
    t1, busy1 = metrics(tools)
    f1 = tools.evaluate("__floor.frames")
    frames = f1 - f0
    return dict(rate=frames / (t1 - t0), busy=(busy1 - busy0) / (t1 - t0),
                cost=(busy1 - busy0) / max(frames, 1) * 1000)


def run_game(tools, url, origin, seconds, first_pass):
    tools.call("Storage.clearDataForOrigin", origin=origin, storageTypes="all")
    tools.call("Network.clearBrowserCache")
    tools.call("Page.navigate", url=url)
    start = wait(tools, f"window.__probe && __probe.passes > {first_pass} && [__probe.runtime, "
                        "__probe.instantiated, __probe.title, performance.getEntriesByType('resource')"
                        ".map(e => [e.name.split('/').pop(), e.responseEnd, e.transferSize])]", 240)
    if not start:
        return None
    runtime, instantiated, title, resources = start
    t0, busy0 = metrics(tools)
    p0, c0, r0, at0 = tools.evaluate("[__probe.passes, __probe.changed, __probe.reads, performance.now()]")
    time.sleep(seconds)
    t1, busy1 = metrics(tools)
    p1, c1, r1, at1, long = tools.evaluate(
        "[__probe.passes, __probe.changed, __probe.reads, performance.now(), __probe.long]")
    passes = p1 - p0
    during = [d for s, d in long if at0 <= s <= at1]
    starting = [d for s, d in long if s < title]
    loaded = {name.split("?")[0]: end for name, end, _ in resources}
    return dict(rate=passes / (t1 - t0), busy=(busy1 - busy0) / (t1 - t0),
                cost=(busy1 - busy0) / max(passes, 1) * 1000, long=len(during),
                longest=max(during, default=0), start_long=len(starting), start_longest=max(starting, default=0),
                frames=(c1 - c0) / (t1 - t0), reads=(r1 - r0) / max(passes, 1),
                title=title, runtime=runtime or 0, wasm=instantiated or 0,
                data=loaded.get("pellorix.data", 0))


# --- every engine, through one driver ---------------------------------------------

def engine_floor(driver, seconds):
    driver.open("about:blank")
    driver.evaluate(FLOOR)
    time.sleep(0.5)
    f0, t0 = driver.evaluate("[__floor.frames, performance.now()]")
    time.sleep(seconds)
    f1, t1 = driver.evaluate("[__floor.frames, performance.now()]")
    return dict(floor=(f1 - f0) * 1000 / (t1 - t0))


def engine_game(driver, site, query, seconds, first_pass):
    # A server of its own, a new origin: a first visit, as in Chromium's table,
    # and no service worker answering with a page that has no probe.
    server = engines.serve(site, PROBE)
    try:
        driver.open(f"http://127.0.0.1:{server.server_address[1]}/index.html?watch&{query}")
        if not bt.when_true(driver, f"window.__probe && __probe.passes > {first_pass}", (first_pass + 600) / 60, 0.1):
            return None
        p0, f0, c0, t0 = driver.evaluate("[__probe.passes, __probe.frames, __probe.changed, performance.now()]")
        time.sleep(seconds)
        p1, f1, c1, t1 = driver.evaluate("[__probe.passes, __probe.frames, __probe.changed, performance.now()]")
    finally:
        server.shutdown()
        server.server_close()
    span = (t1 - t0) / 1000
    return dict(passes=(p1 - p0) / span, frames=(f1 - f0) / span, changed=(c1 - c0) / span)


def bench_engines(site, names, rounds, seconds, recording, first_pass):
    """{(engine, kind): [result, ...]} for kind floor, still and moving."""
    results = {}
    work = tempfile.mkdtemp(prefix="pellorix-web-bench-engines-")
    queries = {"still": f"time={bt.FIXED_TIME}",
               "moving": "replay=" + urllib.parse.quote("data:text/plain," + urllib.parse.quote(recording))}
    for name in names:
        driver = None
        try:
            driver = engines.start(name, work)
            for n in range(rounds):
                kinds = ("floor", "still", "moving") if n % 2 == 0 else ("moving", "still", "floor")
                for kind in kinds:
                    result = engine_floor(driver, seconds) if kind == "floor" else \
                        engine_game(driver, site, queries[kind], seconds, 62 if kind == "still" else first_pass)
                    if result:
                        results.setdefault((name, kind), []).append(result)
                    print(f"{name}, round {n + 1}, {kind}: " + (json.dumps(
                        {k: round(v, 2) for k, v in result.items()}) if result else "did not start"),
                        file=sys.stderr, flush=True)
        finally:
            if driver:
                driver.close()
    engines.cleanup(work)
    return results


def print_engines(results, names, rounds, seconds):
    med = lambda rows, key: statistics.median(r[key] for r in rows) if rows else float("nan")
    print(f"\nWeb edition in each engine at 1200x1000, the CPU as it is, {rounds} rounds of {seconds:g} s, medians")
    print("| engine | floor frames/s | screen | passes/s | frames/s | frames/s changed | frames ÷ floor "
          "| changed ÷ floor | passes ÷ 60 |")
    print("|" + "---|" * 9)
    for name in names:
        floor = med(results.get((name, "floor"), []), "floor")
        for kind in ("still", "moving"):
            rows = results.get((name, kind), [])
            if not rows:
                print(f"| {name} | {floor:.1f} | {kind} | did not run |")
                continue
            passes, frames, changed = med(rows, "passes"), med(rows, "frames"), med(rows, "changed")
            print(f"| {name} | {floor:.1f} | {kind} | {passes:.1f} | {frames:.1f} | {changed:.1f} "
                  f"| {frames / floor:.2f} | {changed / floor:.2f} | {passes / 60:.2f} |")


def serve(site):
    log = tempfile.TemporaryFile(mode="w+")
    server = subprocess.Popen([sys.executable, os.path.join(ROOT, "tools", "serve_web.py"), site, "--port", "0"],
                              stdout=log, stderr=subprocess.STDOUT)
    for _ in range(100):
        log.seek(0)
        for line in log.read().splitlines():
            if line.startswith("Pellorix, web edition: "):
                return server, line.split(": ", 1)[1].strip()
        time.sleep(0.1)
    server.kill()
    raise RuntimeError("the server did not start")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("site")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=6)
    parser.add_argument("--rates", default="1,4,6")
    parser.add_argument("--engines", default="chromium,webkit,firefox")
    args = parser.parse_args()
    rates = [] if args.rates == "none" else [float(r) for r in args.rates.split(",")]
    names = [n for n in args.engines.split(",") if n]
    with open(os.path.join(ROOT, "bench", "web", "long_play.txt")) as f:
        recording = f.read()
    # The passes before play: the menus' samples, then a second of the game.
    first_pass = 62 + 60

    if not rates:
        print_engines(bench_engines(args.site, names, args.rounds, args.seconds, recording, first_pass),
                      names, args.rounds, args.seconds)
        return 0
    work = tempfile.mkdtemp(prefix="pellorix-web-bench-")
    server = browser = None
    results = {(kind, rate): [] for rate in rates for kind in ("floor", "game")}
    try:
        server, base = serve(args.site)
        base = base.rstrip("/") + "/"
        origin = "/".join(base.split("/")[:3])
        url = base + "index.html?replay=" + urllib.parse.quote("data:text/plain," + urllib.parse.quote(recording))
        browser, port = bt.start_chromium(os.path.join(work, "profile"))
        tools = bt.first_page(port)
        for domain in ("Page", "Runtime", "Network", "Performance"):
            tools.call(f"{domain}.enable")
        tools.call("Page.addScriptToEvaluateOnNewDocument", source=PROBE)
        tools.call("Emulation.setDeviceMetricsOverride", **PHONE)
        tools.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        for n in range(args.rounds):
            for rate in rates:
                tools.call("Emulation.setCPUThrottlingRate", rate=rate)
                # Alternated, so that a change in the machine's load falls on both.
                order = ("floor", "game") if n % 2 == 0 else ("game", "floor")
                for kind in order:
                    result = run_floor(tools, args.seconds) if kind == "floor" else \
                        run_game(tools, url, origin, args.seconds, first_pass)
                    if result:
                        results[(kind, rate)].append(result)
                    print(f"round {n + 1}, {rate:g}x, {kind}: " + (json.dumps(
                        {k: round(v, 3) for k, v in result.items()}) if result else "did not start"),
                        file=sys.stderr, flush=True)
        tools.call("Emulation.setCPUThrottlingRate", rate=1)
    finally:
        bt.stop(browser, None, work)
        if server:
            server.terminate()
            server.wait()

    med = lambda rows, key: statistics.median(r[key] for r in rows) if rows else float("nan")
    print(f"Web edition, headless Chromium at {PHONE['width']}x{PHONE['height']}, "
          f"{args.rounds} rounds of {args.seconds:g} s, medians")
    print("| CPU | passes/s | floor frames/s | busy | floor busy | busy ÷ floor | ms a pass | floor ms a frame "
          "| pass ÷ floor | long tasks (longest ms) | frames/s changed | read-backs a pass "
          "| wasm ready ms | runtime ms | title ms | start-up long tasks (longest ms) |")
    print("|" + "---|" * 16)
    for rate in rates:
        game, floor = results[("game", rate)], results[("floor", rate)]
        if not game or not floor:
            print(f"| {rate:g}x | did not run |")
            continue
        busy, fbusy = med(game, "busy"), med(floor, "busy")
        cost, fcost = med(game, "cost"), med(floor, "cost")
        print(f"| {rate:g}x | {med(game, 'rate'):.1f} | {med(floor, 'rate'):.1f} | {busy:.0%} | {fbusy:.0%} "
              f"| {busy / fbusy:.2f} | {cost:.2f} | {fcost:.2f} | {cost / fcost:.2f} "
              f"| {med(game, 'long'):.0f} ({med(game, 'longest'):.0f}) | {med(game, 'frames'):.1f} "
              f"| {med(game, 'reads'):.2f} | {med(game, 'wasm'):.0f} | {med(game, 'runtime'):.0f} "
              f"| {med(game, 'title'):.0f} | {med(game, 'start_long'):.0f} ({med(game, 'start_longest'):.0f}) |")
    if names:
        print_engines(bench_engines(args.site, names, args.rounds, args.seconds, recording, first_pass),
                      names, args.rounds, args.seconds)
    return 0


if __name__ == "__main__":
    sys.exit(main())
