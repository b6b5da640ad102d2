"""The web edition for the player: the page served as ./web.sh serves it, in
headless Chromium at a phone's size with touch, recording (?record), played by
DevTools touch events on its controls, or by a pad: a stand-in for
navigator.getGamepads, one pad in the standard mapping; what it shows read
off its canvas."""
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'web'))
import browser_test as bt  # noqa: E402
import phone_test  # noqa: E402

# The player's keys (play.py) as the page's controls.
BUTTONS = {'Up': 'UP', 'Down': 'DOWN', 'Left': 'LEFT', 'Right': 'RIGHT', 'z': 'CROSS', 'x': 'CIRCLE',
           'a': 'SQUARE', 's': 'TRIANGLE', 'space': 'START', 'Return': 'SELECT'}
STICK = {'i': (0, -1), 'j': (-1, 0), 'k': (0, 1), 'l': (1, 0)}
# The standard mapping's buttons.
PAD = {'CROSS': 0, 'CIRCLE': 1, 'SQUARE': 2, 'TRIANGLE': 3, 'SELECT': 8, 'START': 9, 'UP': 12, 'DOWN': 13,
       'LEFT': 14, 'RIGHT': 15}
PAD_STAND_IN = """
(() => {
  const pad = {buttons: new Array(17).fill(false), axes: [0, 0, 0, 0]};
  window.__pad = pad;
  const snapshot = () => ({
    id: 'Player pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard',
    timestamp: performance.now(), axes: pad.axes.slice(),
    buttons: pad.buttons.map(p => ({pressed: p, touched: p, value: p ? 1 : 0})),
  });
  navigator.getGamepads = () => [snapshot(), null, null, null];
  pad.set = (buttons, axes) => { pad.buttons = buttons; pad.axes = axes; return true; };
  // Plugged in once the game runs, as a player plugs a pad in at the title menu.
  pad.plug = () => {
    const e = new Event('gamepadconnected');
    e.gamepad = snapshot();
    window.dispatchEvent(e);
    return true;
  };
})();
"""


class Page:
    def __init__(self, site, out, pad=False):
        self.out = os.path.abspath(out)
        self.pad = pad
        self.work = tempfile.mkdtemp(prefix='pellorix-page-')
        self.server = bt.serve(site)
        self.browser, port = bt.start_chromium(os.path.join(self.work, 'profile'))
        self.tools = bt.first_page(port)
        for domain in ('Runtime', 'Page'):
            self.tools.call(domain + '.enable')
        if pad:
            self.tools.call('Page.addScriptToEvaluateOnNewDocument', source=PAD_STAND_IN)
        phone_test.set_metrics(self.tools, phone_test.PORTRAIT, not pad)
        self.tools.call('Page.navigate',
                        url='http://127.0.0.1:%d/index.html?record' % self.server.server_address[1])
        self.page = bt.Page(self.tools)
        self.touch = phone_test.Touch(self.tools)
        self.page.wait_for(lambda f: True, 60)
        if pad:
            time.sleep(2)
            self.tools.evaluate('window.__pad.plug()')
        self.boxes = {}
        self.down = {}
        self.stick = None
        self.ended = False

    def box(self, selector):
        if selector not in self.boxes:
            self.boxes[selector] = self.touch.where(selector)
        return self.boxes[selector]

    def running(self):
        if not self.ended:
            self.ended = bool(self.tools.evaluate(
                "getComputedStyle(document.getElementById('ended')).display !== 'none'"))
        return not self.ended

    def frame(self):
        rgb = self.page.canvas()
        if not rgb:
            return b'\0' * (480 * 272 * 4)
        out = bytearray(480 * 272 * 4)
        out[0::4], out[1::4], out[2::4] = rgb[2::3], rgb[1::3], rgb[0::3]
        return bytes(out)

    def hold(self, keys):
        if self.pad:
            return self.hold_pad(keys)
        return self.hold_touch(keys)

    def hold_pad(self, keys):
        """The pad's buttons and its left stick, as the keys held say."""
        keys = set(keys)
        buttons = [False] * 17
        for k in keys:
            if k in BUTTONS and BUTTONS[k] in PAD:
                buttons[PAD[BUTTONS[k]]] = True
        dx = sum(STICK[k][0] for k in keys if k in STICK)
        dy = sum(STICK[k][1] for k in keys if k in STICK)
        state = (tuple(buttons), dx, dy)
        if state != getattr(self, 'pad_state', None):
            self.pad_state = state
            self.tools.evaluate('window.__pad.set(%s, [%d, %d, 0, 0])' %
                                (str(buttons).replace('True', 'true').replace('False', 'false'), dx, dy))

    def hold_touch(self, keys):
        """One finger on the stick, pushed the way of the stick keys held; one
        on each button held."""
        keys = set(keys)
        dx = sum(STICK[k][0] for k in keys if k in STICK)
        dy = sum(STICK[k][1] for k in keys if k in STICK)
        stick = (dx, dy) if (dx or dy) else None
        changed = False
        if stick != self.stick:
            x, y, w, h = self.box('[data-stick]')
            cx, cy = x + w / 2, y + h / 2
            if self.stick is None:
                self.touch.points[0] = (cx, cy)
                self.touch._send('touchStart')
            if stick is None:
                del self.touch.points[0]
                changed = True
            else:
                self.touch.points[0] = (cx + dx * w * 0.45, cy + dy * h * 0.45)
                changed = True
            self.stick = stick
        wanted = {BUTTONS[k] for k in keys if k in BUTTONS}
        for name in sorted(set(self.down) - wanted):
            del self.touch.points[self.down.pop(name)]
            changed = True
        starting = False
        for name in sorted(wanted - set(self.down)):
            finger = 1 + len(self.down) + (0 if not self.down else max(self.down.values()))
            x, y, w, h = self.box('[data-button=%s]' % name)
            self.touch.points[finger] = (x + w / 2, y + h / 2)
            self.down[name] = finger
            starting = True
        if starting:
            self.touch._send('touchStart')
        elif changed:
            self.touch._send('touchMove' if self.touch.points else 'touchEnd')

    def close(self):
        self.hold([])
        deadline = time.time() + 20
        while self.running() and time.time() < deadline:
            time.sleep(0.2)
        recording = self.tools.evaluate("new TextDecoder().decode(FS.readFile('/recording.txt'))")
        with open(self.out, 'w') as f:
            f.write(recording)
        bt.stop(self.browser, self.server, self.work)
