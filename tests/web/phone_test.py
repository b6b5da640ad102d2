#!/usr/bin/env python3
"""The web edition on a phone, in headless Chromium through the DevTools protocol.

Usage: phone_test.py SITE_DIR DESKTOP_PROGRAM

Serves a copy of SITE_DIR as ./web.sh does (tools/serve_web.py) and, in a phone's
metrics with touch emulation and the browser's own autoplay policy: while the
game loads its place says so, black, nothing like the title menu; the page fits
every screen from a folded phone's 280 x 653 to 2560 x 1440 with no sideways
scroll, the controls under the canvas in portrait and beside it in landscape,
each a thumb's size (40 px at the least, below 320 px), off
the canvas and clear of the edges, the end message in view; fullscreen is the
picture and the controls alone, either way up, folded too, with and without a
phone's safe-area insets (clear of them), upright using the screen's height, its way out
no console button and away from the fire buttons, R and START, and leaving it
restores the page; a game is played by touch alone (the stick alike in eight
ways; the menus, equal to the desktop's snaps; the stick in four directions; each
face button firing its way; the stick and a fire button at once; START pausing;
14 screenshots said over the picture, listed the newest first, the page never
wider than the screen; with the CPU slowed 4x, taps on START of 0.1 to 1 s each
one press, and Space held as long; SELECT held to end, the end said
at once; then the controls dimmed and deaf until Play again), with a clean
console; then, with the server gone and the network off, the page starts again
from its service worker.
"""
import base64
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
# A folded phone's outer screen, the narrowest the page is made for.
FOLDED, FOLDED_SIDEWAYS = (280, 653), (653, 280)
TOUCH_SIZES = [FOLDED, FOLDED_SIDEWAYS, (320, 568), (568, 320), (360, 640), (640, 360), PORTRAIT, LANDSCAPE, (768, 1024), (1024, 768),
               (820, 1180), (1180, 820), (1440, 2560), (2560, 1440)]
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
    pageButtons: [...document.querySelectorAll('#fullscreen, #leave')].filter(e => e.getClientRects().length)
      .map(e => [e.id, box(e)]),
    header: getComputedStyle($('header')).display !== 'none',
    below: getComputedStyle($('#below')).display !== 'none',
    smallestText: smallest,
    // Where the end of a run is said, measured as it would show.
    ended: (() => {
      const root = document.documentElement, was = root.classList.contains('ended');
      root.classList.add('ended');
      const out = [box($('#ended-text')), box($('#again'))];
      if (!was) root.classList.remove('ended');
      return out;
    })(),
  };
})()
"""


def set_metrics(tools, size, touch):
    tools.call("Emulation.setDeviceMetricsOverride", width=size[0], height=size[1],
               deviceScaleFactor=2 if touch else 1, mobile=touch)
    tools.call("Emulation.setTouchEmulationEnabled", enabled=touch, maxTouchPoints=5)


# A phone's safe-area insets, as an iPhone with a notch has them: upright the
# status bar's and the home bar's, sideways the notch's on either side and the
# home bar's.
NO_INSETS = {"top": 0, "right": 0, "bottom": 0, "left": 0}
INSETS = {PORTRAIT: {"top": 47, "right": 0, "bottom": 34, "left": 0},
          LANDSCAPE: {"top": 0, "right": 47, "bottom": 21, "left": 47}}
# The least room between a control and the screen's edge, or its safe area's.
EDGE = 8


def set_insets(tools, insets):
    tools.call("Emulation.setSafeAreaInsetsOverride", insets=insets)


def inside(box, width, height, slack=0.5):
    return box[0] >= -slack and box[1] >= -slack and box[2] <= width + slack and box[3] <= height + slack


def clear_of_edges(box, size, insets, edge=EDGE):
    """Inside the safe area, and at least edge px from the screen's sides."""
    w, h = size
    return (box[0] >= max(edge, insets["left"]) - 0.5 and box[2] <= w - max(edge, insets["right"]) + 0.5
            and box[1] >= insets["top"] - 0.5 and box[3] <= h - insets["bottom"] + 0.5)


def check_layout(tools, size, touch, insets=NO_INSETS):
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
    fills = cw >= m["screen"][2] - m["screen"][0] - 1 or (landscape and c[3] >= h - insets["bottom"] - 16)
    check(fills, f"{name}: the canvas is as large as fits ({cw:.0f} x {ch:.0f})")
    check(m["smallestText"] >= 12, f"{name}: no text under 12 px ({m['smallestText']} px)")
    check(m["padsShown"] == touch, f"{name}: touch controls {'shown' if touch else 'hidden'}")
    text, again = m["ended"]
    check(inside(text, w, h) and inside(again, w, h) and text[3] - text[1] > 0,
          f"{name}: the end message and Play again in view ({[round(v) for v in text]}, {[round(v) for v in again]})")
    if not touch:
        return m
    # A thumb's width: 48 px where the screen has room, 44 from 320 px, and
    # 40 on the narrowest, where larger buttons would leave the screen.
    least = 48 if min(w, h) >= 360 else 44 if min(w, h) >= 320 else 40
    small = [f"{n} {b[2] - b[0]:.0f} x {b[3] - b[1]:.0f}" for n, b in m["controls"] + m["pageButtons"]
             if b[2] - b[0] < least - 0.5 or b[3] - b[1] < least - 0.5]
    check(not small, f"{name}: every control at least {least} x {least} px ({small} smaller)")
    boxes = dict(m["controls"])
    side = boxes["UP"][3] - boxes["UP"][1]
    select, start = boxes["SELECT"], boxes["START"]
    check(min(select[3] - select[1], start[3] - start[1]) >= side - 0.5,
          f"{name}: SELECT and START as tall as the d-pad's buttons ({select[3] - select[1]:.0f}, {start[3] - start[1]:.0f},"
          f" d-pad {side:.0f})")
    apart = max(start[0] - select[2], select[0] - start[2], start[1] - select[3], select[1] - start[3])
    check(apart >= 2 * side, f"{name}: SELECT set apart from START ({apart:.0f} px between them)")
    off = [n for n, b in m["controls"] + m["pageButtons"] if not inside(b, w, h)]
    check(not off, f"{name}: every control on the screen ({off} off it)")
    near = [f"{n} {[round(v) for v in b]}" for n, b in m["controls"] + m["pageButtons"] if not clear_of_edges(b, size, insets)]
    where = "the safe area's insets " + ", ".join(f"{k} {v}" for k, v in insets.items() if v) if any(insets.values()) else "the edges"
    check(not near, f"{name}: every control clear of {where}, {EDGE} px from the sides at least ({near})")
    over = [n for n, b in m["controls"] + m["pageButtons"] if b[0] < c[2] and b[2] > c[0] and b[1] < c[3] and b[3] > c[1]]
    check(not over, f"{name}: no control over the canvas ({over})")
    left, right = m["left"], m["right"]
    if landscape:
        check(left[2] <= c[0] and right[0] >= c[2], f"{name}: controls beside the canvas, d-pad left, face buttons right")
    else:
        check(left[1] >= c[3] and right[1] >= c[3] and left[0] < right[0],
              f"{name}: controls under the canvas, d-pad left, face buttons right")
    return m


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
        """Holds a button for at least that many samples, counted from the moment
        the page told the game of it: a sample read just before does not count."""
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

    def draws(self, predicate, samples=120, timeout=60):
        """The first frame the page shows that predicate holds for, within that
        many more samples; None after them. Bounded in the game's samples, so
        that a slow machine waits as long as the game takes."""
        until = self.reads() + samples
        deadline = time.time() + timeout
        while time.time() < deadline:
            done = self.reads() >= until
            frame = self.frame()
            if frame and predicate(frame):
                return frame
            if done:
                return None
            time.sleep(0.02)
        return None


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


# What the page tells the game, and when: every pellorix_set_touch call, the
# first with SELECT in it, and the moment the page says the run has ended.
SENT_HELPER = """
(() => {
  window.__sent = []; window.__selectAt = null; window.__endedAt = null;
  const tell = Module._pellorix_set_touch;
  Module._pellorix_set_touch = (buttons, lx, ly) => {
    __sent.push([buttons, lx, ly]);
    if ((buttons & 1) && __selectAt === null) __selectAt = performance.now();
    return tell(buttons, lx, ly);
  };
  new MutationObserver(() => {
    if (__endedAt === null && document.documentElement.classList.contains('ended')) __endedAt = performance.now();
  }).observe(document.documentElement, { attributes: true, attributeFilter: ['class'] });
  return true;
})()
"""

# The eight ways a thumb pushes, and the game's own rule for the stick: it moves
# the ship when an axis is below 30 or above 180.
STICK_WAYS = [(1, 0), (1, 1), (0, 1), (-1, 1), (-1, 0), (-1, -1), (0, -1), (1, -1)]


def game_way(value):
    return -1 if value < 30 else 1 if value > 180 else 0


def stick_alike_every_way(game):
    """The same push, as a share of the stick's radius, does the same every way:
    nothing within the dead zone, the game's threshold past it, on the axes pushed."""
    tools = game.tools
    wrong = []
    for ux, uy in STICK_WAYS:
        norm = (ux * ux + uy * uy) ** 0.5
        for reach, moves in ((0.2, False), (0.3, False), (0.45, True), (0.7, True), (1.0, True)):
            tools.evaluate("__sent.length = 0; true")
            game.stick(1, ux / norm * reach, uy / norm * reach)
            last = tools.evaluate("__sent.length ? __sent[__sent.length - 1] : null")
            game.touch.up(1)
            rest = tools.evaluate("__sent.length ? __sent[__sent.length - 1] : null")
            got = (game_way(last[1]), game_way(last[2])) if last else (0, 0)
            want = (ux, uy) if moves else (0, 0)
            if got != want or (rest and rest[1:] != [128, 128]):
                wrong.append(f"({ux:+d}, {uy:+d}) at {reach:.2f}: {last} then {rest}")
    check(not wrong, f"the touch stick reaches the game's threshold at the same reach in all 8 ways ({wrong})")


def select_held(game):
    """SELECT by touch acts only once held half a second, showing meanwhile that
    it is held; then the page says the run has ended within half a second."""
    tools = game.tools
    x, y = game.touch.centre("[data-button=SELECT]")
    game.touch.down(1, x, y)
    time.sleep(0.2)
    holding = tools.evaluate("document.querySelector('[data-button=SELECT]').classList.contains('holding')")
    game.touch.up(1)
    game.wait_reads(30)
    short = tools.evaluate("[__selectAt, document.documentElement.classList.contains('ended')]")
    check(holding and short == [None, False],
          f"a short touch on SELECT shows it held and ends nothing (holding {holding}, SELECT sent at"
          f" {short[0]}, ended {short[1]})")
    down = tools.evaluate("performance.now()")
    game.touch.down(1, x, y)
    deadline = time.time() + 5
    while time.time() < deadline and not tools.evaluate("__endedAt !== null"):
        time.sleep(0.05)
    game.touch.up(1)
    select_at, ended_at, told = tools.evaluate("[__selectAt, __endedAt, __sent.slice(-4)]")
    check(select_at is not None and select_at - down >= 500 - 1,
          "SELECT held by touch reaches the game after half a second"
          + (f" ({select_at - down:.0f} ms)" if select_at else " (never)"))
    check(select_at is not None and ended_at is not None and ended_at - select_at <= 500,
          "the end of the run is said within half a second of SELECT"
          + (f" ({ended_at - select_at:.0f} ms)" if select_at and ended_at else f" (never; the game was told {told})"))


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
    tools.evaluate(SENT_HELPER)
    # The menus read no stick: what the page tells the game is all there is to see.
    stick_alike_every_way(game)
    bt.walk_menus(page, snaps, game.tap, "touch")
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
        seen = game.draws(lambda f: len(points_of(f, RED)) > 0 and ship_at(f))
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

    def moved_and_fired(frame):
        ship = ship_at(frame)
        return bool(before and ship and ship[0] < before[0] - 20
                    and any(p[1] > ship[1] for p in points_of(frame, RED)))

    both = game.draws(moved_and_fired) or game.frame()
    game.touch.up(2)
    game.touch.up(1)
    ship = ship_at(both)
    below = [p for p in points_of(both, RED) if ship and p[1] > ship[1]]
    check(before and ship and ship[0] < before[0] - 20 and len(below) > 0,
          f"stick and CROSS together: the ship moves left and fires down ({len(below)} shot pixels below it)")

    # One sample of START: the pause waits for the next press after half a second.
    with open(os.path.join(data, "PAUSE.png"), "rb") as f:
        _, _, _, rgba = bt.decode_png(f.read())
    opaque = [i for i in range(W * H) if rgba[4 * i + 3] == 255]
    game.tap("START", 1)
    pause = page.wait_for(lambda f: all(f[3 * i:3 * i + 3] == snaps["pause"][3 * i:3 * i + 3] for i in opaque), 3, 0.1) \
        or game.frame()
    covered = [i for i in opaque if pause[3 * i:3 * i + 3] != snaps["pause"][3 * i:3 * i + 3]]
    if not check(len(opaque) > 0 and not covered,
                 f"touch START pauses: the pause picture as on the desktop ({len(covered)} differ)"):
        bt.keep("phone pause", pause)
    game.wait_reads(30)
    check(not differing(game.frame(), pause), "the pause holds")
    game.tap("START", 1)
    game.wait_reads(20)
    check(differing(game.frame(), pause) != [], "touch START again: the game goes on")

    screenshots_stay_on_screen(game)
    check_layout(tools, LANDSCAPE, True)
    start_by_touch(game, Pause(rgba))

    select_held(game)
    text = tools.evaluate("document.documentElement.classList.contains('ended')"
                          " && document.getElementById('ended-text').textContent")
    check("ended" in (text or ""), f"the page says the run has ended ({text!r})")
    dimmed_after_the_end(game, snaps)


class Pause:
    """The pause picture's opaque pixels, which show as they are over any frame."""

    def __init__(self, rgba):
        self.opaque = [(3 * i, rgba[4 * i:4 * i + 3]) for i in range(W * H) if rgba[4 * i + 3] == 255]

    def over(self, frame):
        return bool(self.opaque) and all(frame[i:i + 3] == rgb for i, rgb in self.opaque)

    def state(self, page, seconds=0.3):
        """'paused' or 'running', by the pause picture over the frame, after
        the given seconds. (With no stick and no shot the game's frames
        stand still: a game resumed shows at once by the picture's going.)"""
        time.sleep(seconds)
        frame = page.canvas()
        return "paused" if frame and self.over(frame) else "running" if frame else "no canvas"


def start_by_touch(game, pause):
    """START by touch is one press, however long the finger stays: with the CPU
    slowed 4x, a tap of each length pauses a running game, which stays paused,
    and the next resumes it, which does not pause again. Keys are one press too:
    Space held through the pause's resume does not pause again."""
    tools, page = game.tools, game.page
    tools.call("Emulation.setCPUThrottlingRate", rate=4)
    try:
        x, y = game.touch.centre("[data-button=START]")

        def hold(seconds):
            game.touch.down(1, x, y)
            time.sleep(seconds)
            game.touch.up(1)

        for seconds in (0.1, 0.2, 0.35, 0.6, 1.0):
            before = pause.state(page)
            hold(seconds)
            # The pause reads START again only after half a second.
            time.sleep(0.7)
            paused = [pause.state(page), pause.state(page)]
            hold(seconds)
            # A resumed game reads START again a tenth of a second after it resumed.
            time.sleep(0.3)
            resumed = [pause.state(page), pause.state(page)]
            check(before == "running" and paused == ["paused"] * 2 and resumed == ["running"] * 2,
                  f"a {seconds} s tap on START pauses, and the game stays paused; the next resumes it, and it stays"
                  f" running (CPU slowed 4x; before: {before}, after the first: {paused}, after the second: {resumed})")

        # Keys: a tap pauses; held for 0.35 s it resumes the pause, and the
        # game's next pass, a tenth of a second on, no longer sees START: the
        # console's pass would have paused again.
        page.key("START", True)
        time.sleep(0.1)
        page.key("START", False)
        time.sleep(0.7)
        paused = pause.state(page)
        # Frames put on the canvas: the game's, resumed.
        tools.evaluate("(() => { const P = CanvasRenderingContext2D.prototype, put = P.putImageData;"
                       " window.__puts = 0; P.putImageData = function (...a) { ++__puts; return put.apply(this, a); };"
                       " return true; })()")
        page.key("START", True)
        time.sleep(0.35)
        page.key("START", False)
        time.sleep(0.7)
        again = pause.state(page)
        puts = tools.evaluate("__puts")
        check(paused == "paused" and again == "running" and puts >= 1,
              f"Space is one press: held 0.35 s in the pause it resumes, and the game stays running"
              f" (paused {paused}, then {again}, {puts} frames shown)")
        hold(0.1)
        time.sleep(0.7)
        paused = pause.state(page)
        hold(0.1)
        time.sleep(0.3)
        check(paused == "paused" and pause.state(page) == "running",
              "after the key, a tap on START pauses and the next resumes")
    finally:
        tools.call("Emulation.setCPUThrottlingRate", rate=1)


SHOT_NOTE = """(() => {
  const n = document.getElementById('shot-note'), c = document.getElementById('canvas');
  if (!n) return {text: '', shown: false, over: false};
  const a = n.getBoundingClientRect(), b = c.getBoundingClientRect();
  return {text: n.textContent, shown: n.classList.contains('shown') && getComputedStyle(n).opacity === '1',
          over: a.width > 0 && a.left >= b.left - 0.5 && a.right <= b.right + 0.5 && a.top >= b.top - 0.5
                && a.bottom <= b.bottom + 0.5};
})()"""

SHOT_LIST = """(() => {
  const list = document.getElementById('screenshots'), items = [...list.querySelectorAll('li')];
  const shots = document.getElementById('shots');
  const box = e => { const b = e.getBoundingClientRect(); return [b.left, b.top, b.right, b.bottom]; };
  return {names: items.map(i => i.querySelector('a[download]').download),
          labelled: items.every(i => i.textContent.includes(i.querySelector('a').download)),
          boxes: items.map(box), list: box(list), shown: !!shots && getComputedStyle(shots).display !== 'none',
          scrollWidth: document.documentElement.scrollWidth, width: innerWidth, height: innerHeight};
})()"""


def screenshots_stay_on_screen(game):
    """Many screenshots, sideways, in fullscreen and upright: each is said over
    the picture at once, the page never grows wider than the screen (after a
    rotation too), and the screenshots are listed in one place, the newest
    first, each with its name."""
    tools = game.tools
    taken, notes = [], []

    def one(where):
        names = set(tools.evaluate("FS.readdir('/')"))
        game.tap("UP")
        new, note = [], None
        deadline = time.time() + 3
        while time.time() < deadline:
            new = new or [n for n in tools.evaluate("FS.readdir('/')") if n not in names and n.startswith("screenshot.")]
            note = tools.evaluate(SHOT_NOTE)
            if new and new[0] in note["text"] and note["shown"]:
                break
            time.sleep(0.02)
        if new:
            taken.append(new[0])
        notes.append((where, new[0] if new else None, note))

    for _ in range(6):
        one("sideways")
    tap_at(tools, "#fullscreen")
    if check(fullscreen_state(tools, True), "fullscreen entered in a game"):
        for _ in range(2):
            one("sideways in fullscreen")
        tap_at(tools, "#leave")
        fullscreen_state(tools, False)
    set_metrics(tools, PORTRAIT, True)
    for _ in range(6):
        one("upright")
    wrong = [f"{where}: {name} ({note})" for where, name, note in notes
             if not name or not note or name not in note["text"] or not note["shown"] or not note["over"]]
    check(len(taken) == 14 and not wrong,
          f"each of {len(taken)} screenshots is said over the picture, sideways, in fullscreen and upright ({wrong})")
    for size in (PORTRAIT, LANDSCAPE, PORTRAIT):
        set_metrics(tools, size, True)
        tools.evaluate("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(() => r(true))))")
        m = tools.evaluate(SHOT_LIST)
        check(m["scrollWidth"] <= size[0] and [m["width"], m["height"]] == list(size),
              f"{size[0]} x {size[1]} with {len(taken)} screenshots: the page no wider than the screen"
              f" (document {m['scrollWidth']} wide, the page {m['width']} x {m['height']})")
    wide = [b for b in m["boxes"] if b[0] < -0.5 or b[2] > PORTRAIT[0] + 0.5]
    check(m["shown"] and m["names"] == taken[::-1] and m["labelled"] and not wide,
          f"the screenshots listed in one place, the newest first, each with its name, none past the screen's side"
          f" ({m['names'][:3]}... of {len(m['names'])}; taken last {taken[-3:]})")
    tools.evaluate("scrollTo(0, 0); true")


def dimmed_after_the_end(game, snaps):
    """After the end the touch controls look spent and tell the game nothing,
    until Play again starts anew, its controls lit."""
    tools, page = game.tools, game.page
    looks = tools.evaluate("[...document.querySelectorAll('.pad')].map(p => parseFloat(getComputedStyle(p).opacity))")
    tools.evaluate("__sent.length = 0; true")
    held = []
    for button in ("DOWN", "CROSS", "START", "SELECT"):
        x, y = game.touch.centre(f"[data-button={button}]")
        game.touch.down(1, x, y)
        time.sleep(0.1)
        if tools.evaluate(f"document.querySelector('[data-button={button}]').classList.contains('held')"):
            held.append(button)
        game.touch.up(1)
    game.stick(1, 1, 0)
    game.touch.up(1)
    sent = tools.evaluate("__sent")
    check(all(o <= 0.5 for o in looks) and not held and not sent,
          f"after the end the touch controls are dimmed (opacity {looks}) and take no touch (held {held}, the game"
          f" told {sent})")
    tap_at(tools, "#again")
    title = page.wait_for(lambda f: not differing(f, snaps["title"]), 30, 0.1)
    looks = tools.evaluate("[...document.querySelectorAll('.pad')].map(p => parseFloat(getComputedStyle(p).opacity))")
    x, y = game.touch.centre("[data-button=DOWN]")
    game.touch.down(1, x, y)
    lit = tools.evaluate("document.querySelector('[data-button=DOWN]').classList.contains('held')")
    game.touch.up(1)
    check(title is not None and all(o == 1 for o in looks) and lit,
          f"Play again: the title menu, the controls lit (opacity {looks}) and taking touches again (held {lit})")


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
    check({"index.html", "pellorix.js", "pellorix.wasm", "pellorix.data", "controls.js"} <= files,
          f"the cache holds the page, the script, the wasm, the data and the controls ({len(files)} files)")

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
        listing = f"http://127.0.0.1:{devtools_port}/json/list"
        new = False
        for _ in range(10):
            # A fresh tab, the others closed, and their closing awaited: a page
            # opened while one of the last build's still stands is the last
            # build's client too, and keeps its worker in use.
            pages = [t["id"] for t in json.load(urllib.request.urlopen(listing)) if t["type"] == "page"]
            fresh = tools.call("Target.createTarget", url="about:blank")["targetId"]
            for old in pages:
                urllib.request.urlopen(f"http://127.0.0.1:{devtools_port}/json/close/{old}").read()
            deadline = time.time() + 10
            while time.time() < deadline and any(t["id"] in pages for t in json.load(urllib.request.urlopen(listing))):
                time.sleep(0.1)
            target = next(t for t in json.load(urllib.request.urlopen(listing)) if t["id"] == fresh)
            tools = page.tools = bt.DevTools(target["webSocketDebuggerUrl"])
            for domain in ("Runtime", "Page"):
                tools.call(f"{domain}.enable")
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


def loading_before_the_game(tools, base):
    """With the game's wasm held back, the canvas's place says the game is
    loading: black, as the console's banner, and nothing like the title menu
    to tap; no picture of the title is fetched."""
    tools.call("Network.setBlockedURLs", urls=["*pellorix.wasm"])
    tools.call("Page.navigate", url=base + "index.html")
    shown = None
    deadline = time.time() + 20
    while not shown and time.time() < deadline:
        shown = tools.evaluate("(() => { const p = document.getElementById('poster'), c = document.getElementById('canvas');"
                               " if (!p || !c || document.readyState === 'loading') return null;"
                               " const a = p.getBoundingClientRect(), b = c.getBoundingClientRect();"
                               " const inside = a.left <= b.left + 1 && a.right >= b.right - 1 && a.top <= b.top + 1"
                               " && a.bottom >= b.bottom - 1;"
                               " return {text: p.textContent, shown: getComputedStyle(p).display !== 'none', inside,"
                               " canvas: [b.left, b.top, b.width, b.height],"
                               " pictures: document.querySelectorAll('#screen img').length,"
                               " fetched: performance.getEntriesByType('resource').map(e => e.name)"
                               ".filter(n => /title|menu/.test(n))}; })()")
        time.sleep(0.05)
    check(shown is not None and shown["shown"] and shown["inside"] and "Loading" in shown["text"]
          and not shown["pictures"] and not shown["fetched"],
          f"before the wasm: the canvas's place says the game is loading, no picture of the title fetched ({shown})")
    if shown:
        tools.evaluate("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(() => r(true))))")
        x, y, w, h = shown["canvas"]
        data = tools.call("Page.captureScreenshot", format="png",
                          clip={"x": x, "y": y, "width": w, "height": h, "scale": 1})["data"]
        pw, ph, n, pixels = bt.decode_png(base64.b64decode(data))
        black = sum(1 for i in range(0, len(pixels), n) if max(pixels[i:i + 3]) <= 8)
        check(black >= 0.95 * pw * ph,
              f"before the wasm: the picture's place is black but for its word ({100 * black / (pw * ph):.1f} % black),"
              " nothing like the title menu")
    # Only then does the game ask for its own files: a download racing the
    # page's first paint makes it wait for them.
    order = None
    deadline = time.time() + 20
    while order is None and time.time() < deadline:
        order = tools.evaluate("new Promise(done => { setTimeout(() => done(null), 1000);"
                               " new PerformanceObserver((list, observer) => { observer.disconnect();"
                               " const word = list.getEntries()[0];"
                               " const data = performance.getEntriesByName(new URL('pellorix.data', location.href).href)[0];"
                               " done(word && data ? [word.renderTime, data.startTime] : null); })"
                               ".observe({ type: 'element', buffered: true }); })")
        time.sleep(0.05)
    # How soon after is the machine's to say (the game's script must run
    # first): a figure, not a check, so that a busy machine fails nothing.
    check(order is not None and 0 < order[0] < order[1],
          f"the game's data is asked for once the word that it is loading is painted (painted, asked at: {order} ms)")
    if order:
        print(f"note the data asked for {order[1] - order[0]:.0f} ms after the word was painted", flush=True)
    tools.call("Network.setBlockedURLs", urls=[])


def fullscreen_and_first_touch(tools):
    x, y, w, h = Touch(tools).where("#fullscreen")
    for want in (True, False):
        if want:
            for kind in ("mousePressed", "mouseReleased"):
                tools.call("Input.dispatchMouseEvent", type=kind, x=x + w / 2, y=y + h / 2, button="left", clickCount=1)
        else:
            # The page is then the picture alone: a mouse leaves as the browser offers (Escape).
            tools.evaluate("document.exitFullscreen().then(() => true)")
        state = None
        deadline = time.time() + 5
        while state != want and time.time() < deadline:
            state = tools.evaluate("document.fullscreenElement !== null")
            time.sleep(0.05)
        check(state == want, "the Fullscreen button enters fullscreen" if want else "the browser's way leaves it")
    # A screen that did not say it is a touch screen shows the controls at its first touch.
    tools.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
    hidden = tools.evaluate("getComputedStyle(document.getElementById('left')).display === 'none'")
    touch = Touch(tools)
    touch.down(1, 5, 5)
    touch.up(1)
    shown = tools.evaluate("getComputedStyle(document.getElementById('left')).display !== 'none'")
    check(hidden and shown, "without touch the controls are hidden; the first touch shows them")
    tools.call("Emulation.setTouchEmulationEnabled", enabled=False)


def tap_at(tools, selector):
    touch = Touch(tools)
    x, y = touch.centre(selector)
    touch.down(1, x, y)
    touch.up(1)


def fullscreen_state(tools, want):
    state = None
    deadline = time.time() + 5
    while state != want and time.time() < deadline:
        state = tools.evaluate("document.fullscreenElement !== null")
        time.sleep(0.05)
    # Then the layout of the next frame.
    tools.evaluate("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(() => r(true))))")
    return state == want


def rect_distance(a, b):
    """The shortest distance between two boxes, 0 where they overlap."""
    dx = max(0, b[0] - a[2], a[0] - b[2])
    dy = max(0, b[1] - a[3], a[1] - b[3])
    return (dx * dx + dy * dy) ** 0.5


# What a thumb at play reaches for: the fire buttons, R and START.
AT_PLAY = ("TRIANGLE", "CIRCLE", "CROSS", "SQUARE", "RTRIGGER", "START")

LEAVE = """(() => { const l = document.getElementById('leave');
  return {inPad: !!l.closest('.pad'), text: l.textContent.trim(), label: l.getAttribute('aria-label'),
          sign: !!l.querySelector('svg'), radius: getComputedStyle(l).borderRadius}; })()"""


def fullscreen_is_full(tools):
    """Fullscreen by touch, either way up, with and without a phone's safe-area
    insets: the picture and the controls alone, clear of the insets; upright
    the canvas as wide as the screen near its top and the controls down to its
    bottom, sideways as tall as it allows; a way out that is no console
    button, away from the fire buttons, R and START; leaving by that button or
    the browser's way (Escape, back) lays the page out as before."""
    for size, leave_by, insets in ((PORTRAIT, "button", NO_INSETS), (LANDSCAPE, "browser", NO_INSETS),
                                   (PORTRAIT, "browser", INSETS[PORTRAIT]), (LANDSCAPE, "button", INSETS[LANDSCAPE]),
                                   (FOLDED, "button", NO_INSETS), (FOLDED_SIDEWAYS, "browser", NO_INSETS)):
        set_insets(tools, insets)
        name = f"{size[0]} x {size[1]} fullscreen" + (" with insets" if any(insets.values()) else "")
        before = check_layout(tools, size, True, insets)
        tap_at(tools, "#fullscreen")
        if not check(fullscreen_state(tools, True), f"{name}: a touch on Fullscreen enters it"):
            continue
        m = check_layout(tools, size, True, insets)
        c = m["canvas"]
        w, h = size
        boxes = dict(m["controls"])
        side = boxes["UP"][3] - boxes["UP"][1]
        check(not m["header"] and not m["below"], f"{name}: no header and no text, only the picture and the controls")
        if w < h:
            check(c[0] <= insets["left"] + 0.5 and c[2] >= w - insets["right"] - 0.5 and c[1] <= insets["top"] + 56.5,
                  f"{name}: the canvas as wide as the screen, near its top ({[round(v) for v in c]})")
            lowest = max(b[3] for _, b in m["controls"])
            room = h - insets["bottom"]
            check(lowest >= 0.9 * room and side >= dict(before["controls"])["UP"][3] - dict(before["controls"])["UP"][1],
                  f"{name}: the controls use the height, down to {lowest:.0f} of {room:.0f} px, buttons of {side:.0f} px"
                  " at least as large as out of fullscreen")
        else:
            room = m["screen"][2] - m["screen"][0]
            tall = h - insets["top"] - insets["bottom"] - 56
            check(m["left"][2] <= c[0] and c[2] <= m["right"][0] and c[3] - c[1] >= min(tall, room * H / W) - 1,
                  f"{name}: the canvas as tall as the screen beside the controls allows ({[round(v) for v in c]})")
        leave = tools.evaluate(LEAVE)
        where = dict(m["pageButtons"]).get("leave")
        check(where is not None and not leave["inPad"] and not leave["text"] and leave["sign"]
              and leave["label"] == "Leave fullscreen",
              f"{name}: a way out that is no console button: out of the pads, a sign and no letter, named for"
              f" screen readers ({leave})")
        if where:
            gaps = {n: rect_distance(where, boxes[n]) for n in AT_PLAY}
            nearest = min(gaps, key=gaps.get)
            check(gaps[nearest] >= 1.5 * side,
                  f"{name}: the way out away from the fire buttons, R and START (the nearest, {nearest},"
                  f" {gaps[nearest]:.0f} px off; a button is {side:.0f})")
        if leave_by == "button":
            tap_at(tools, "#leave")
        else:
            # As Escape or the back gesture do: the browser ends it, not the page.
            tools.evaluate("document.exitFullscreen().then(() => true)")
        left = fullscreen_state(tools, False)
        after = check_layout(tools, size, True, insets)
        check(left and after["header"] and after["below"] and after["canvas"] == before["canvas"],
              f"{name}: left by the {leave_by}, the page is laid out as before")
    set_insets(tools, NO_INSETS)
    # The canvas has the keys' focus: no ring round the picture once touched.
    tap_at(tools, "[data-button=START]")
    ring = tools.evaluate("(() => { const c = document.getElementById('canvas'), s = getComputedStyle(c);"
                          " return [document.activeElement === c, s.outlineStyle, s.boxShadow]; })()")
    check(ring[0] and ring[1] == "none" and ring[2] == "none", f"the focused canvas has no focus ring after a touch ({ring})")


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

        # The browser's own autoplay policy: sound only after a gesture, as a phone has it.
        browser, port = bt.start_chromium(os.path.join(work, "profile"), sound_allowed=False)


        tools = bt.first_page(port)
        page = bt.Page(tools)
        for domain in ("Runtime", "Page", "Network", "Log"):
            tools.call(f"{domain}.enable")

        # A desktop first: no touch controls, the canvas as large as the window allows.
        set_metrics(tools, DESKTOP_SIZES[0], False)
        loading_before_the_game(tools, base)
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
        fullscreen_is_full(tools)
        set_metrics(tools, PORTRAIT, True)
        play_by_touch(page, snaps, os.path.join(os.path.dirname(os.path.abspath(program)), "data"))
        problems = bt.console_problems(tools)
        check(not problems, f"the console from load through a game played by touch, a pause and SELECT:"
              f" no error, warning or uncaught exception ({problems})")
        offline_start(page, snaps, server, url)
        server = None
        replaced_by_new_build(page, snaps, served, int(base.rsplit(":", 1)[1].strip("/")), url, port)
    finally:
        bt.stop(browser, server, work)
    return bt.verdict("web edition on a phone")


if __name__ == "__main__":
    sys.exit(main())
