#!/usr/bin/env python3
"""Plays build/pellorix in a real window, on an X server of its own, with key
presses a player would make, and lets the game record it (--record): the way
the corpus of tests/recordings/ is made. It looks at the window to see where
the ship and the enemies are, and which screen is up.

Usage: play.py PLAN OUT.txt [--program build/pellorix]

PLAN is one of the plans at the end of this file: worlds, menus, pauses, long
on the desktop with the keyboard; touch and pad in the web page
(build-web/site, in headless Chromium, by DevTools touch events on the page's
controls, or a stand-in for the browser's gamepads).
"""
import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xscreen  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..', '..'))

# The default keys (platform/host/controls.h).
UP, DOWN, LEFT, RIGHT = 'Up', 'Down', 'Left', 'Right'
CROSS, CIRCLE, SQUARE, TRIANGLE = 'z', 'x', 'a', 's'
START, SELECT = 'space', 'Return'
STICK = {'up': 'i', 'left': 'j', 'down': 'k', 'right': 'l'}

# Colours only the sprites have, and where they lie in them on average
# (data/ennemy/plix1.png, data/tarvonel/vaisseaux.png).
ENEMY = (74, 22, 104)
ENEMY_MEAN = (20.9, 20.8)
SHIP = (122, 146, 178)
SHIP_MEAN = (17.5, 17.8)
GRID = [(x, y) for y in range(4, 272, 12) for x in range(4, 480, 12)]


def signature_rgb(rgb):
    return tuple(rgb[(y * 480 + x) * 3:(y * 480 + x) * 3 + 3] for x, y in GRID)


def signature_bgrx(frame):
    return tuple(bytes((frame[(y * 480 + x) * 4 + 2], frame[(y * 480 + x) * 4 + 1], frame[(y * 480 + x) * 4]))
                 for x, y in GRID)


def references(program):
    """The menus' frames, snapped by the program itself: title with Play or
    Exit lit, world selection on each world."""
    work = tempfile.mkdtemp(prefix='pellorix-references-')
    shutil.copy(program, os.path.join(work, 'pellorix'))
    os.symlink(os.path.join(ROOT, 'data'), os.path.join(work, 'data'))
    script = ('10 -\nsnap title_play.ppm\n1 DOWN\n5 -\nsnap title_exit.ppm\n1 UP\n5 -\n1 CROSS\n5 -\n'
              'snap world_1.ppm\n1 LEFT\n5 -\nsnap world_0.ppm\n1 RIGHT\n5 -\n1 RIGHT\n5 -\nsnap world_2.ppm\n'
              '1 SELECT\n')
    with open(os.path.join(work, 'script.txt'), 'w') as f:
        f.write(script)
    env = dict(os.environ, SDL_VIDEODRIVER='dummy', SDL_AUDIODRIVER='dummy', PELLORIX_CONTROLLER='script.txt')
    subprocess.run([os.path.join(work, 'pellorix')], cwd=work, env=env, check=True, timeout=60)
    refs = {}
    for name in ('title_play', 'title_exit', 'world_0', 'world_1', 'world_2'):
        with open(os.path.join(work, name + '.ppm'), 'rb') as f:
            refs[signature_rgb(f.read()[15:])] = name
    shutil.rmtree(work, ignore_errors=True)
    return refs


def find(frame, colour):
    """Every pixel of that colour, as (x, y)."""
    pattern = re.escape(bytes((colour[2], colour[1], colour[0])))
    points = []
    for m in re.finditer(pattern, frame):
        at = m.start()
        if at % 4 == 0:
            points.append(((at // 4) % 480, (at // 4) // 480))
    return points


def clusters(points, reach=20):
    groups = []
    for x, y in points:
        for g in groups:
            if abs(g['x'] - x) <= reach and abs(g['y'] - y) <= reach:
                g['n'] += 1
                g['sx'] += x
                g['sy'] += y
                g['x'] = g['sx'] / g['n']
                g['y'] = g['sy'] / g['n']
                break
        else:
            groups.append({'n': 1, 'sx': x, 'sy': y, 'x': x, 'y': y})
    return [g for g in groups if g['n'] >= 4]


class Desktop:
    """build/pellorix in a window of an X server of our own, recording, played
    with key presses."""

    def __init__(self, program, out):
        self.x = xscreen.Xvfb()
        self.work = tempfile.mkdtemp(prefix='pellorix-play-')
        shutil.copy(program, os.path.join(self.work, 'pellorix'))
        os.symlink(os.path.join(ROOT, 'data'), os.path.join(self.work, 'data'))
        env = {k: v for k, v in os.environ.items() if not k.startswith(('SDL', 'PELLORIX'))}
        env.update(DISPLAY=self.x.display, SDL_AUDIODRIVER='dummy', XDG_CONFIG_HOME=os.path.join(self.work, 'cfg'))
        self.game = subprocess.Popen([os.path.join(self.work, 'pellorix'), '--record', os.path.abspath(out)],
                                     cwd=self.work, env=env)
        self.keys = xscreen.Keyboard(self.x.display)
        self.where = None
        self.scale = 2

    def running(self):
        return self.game.poll() is None

    def hold(self, keys):
        self.keys.hold(keys)

    def frame(self):
        if not self.where:
            x, y, w, h = xscreen.window_of(self.x.display)
            self.where = (x, y)
            self.scale = w // 480
        return self.x.frame(*self.where, scale=self.scale)

    def close(self):
        self.keys.hold([])
        try:
            self.game.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.game.kill()
        self.x.close()
        shutil.rmtree(self.work, ignore_errors=True)


class Player:
    def __init__(self, program, edition, seed):
        self.refs = references(program)
        self.edition = edition
        self.random = random.Random(seed)

    def close(self):
        self.edition.close()

    @property
    def keys(self):
        return self

    def hold(self, keys):
        self.edition.hold(keys)

    @property
    def game(self):
        return self

    def poll(self):
        return None if self.edition.running() else 0

    def frame(self):
        return self.edition.frame()

    def screen(self, frame=None):
        return self.refs.get(signature_bgrx(frame or self.frame()))

    def wait_for(self, names, timeout=30):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if self.game.poll() is not None:
                raise RuntimeError('the game ended')
            try:
                now = self.screen()
            except RuntimeError:
                now = None
            if now in names:
                return now
            time.sleep(0.02)
        raise RuntimeError('no %s on the screen' % (names,))

    def tap(self, key, hold=0.06, after=0.25):
        self.keys.hold([key])
        time.sleep(hold)
        self.keys.hold([])
        time.sleep(after)

    def choose_world(self, world):
        now = self.wait_for(('world_0', 'world_1', 'world_2'))
        at = int(now[-1])
        while at != world:
            self.tap(RIGHT if world > at else LEFT)
            at = int(self.wait_for(('world_0', 'world_1', 'world_2'))[-1])
        self.tap(CROSS, after=0.2)
        # Into the game: no menu on the screen any more.
        deadline = time.time() + 20
        while self.screen() and time.time() < deadline:
            time.sleep(0.02)

    # --- a game ---------------------------------------------------------------

    def sprites(self, frame):
        enemies = [(g['x'] - ENEMY_MEAN[0], g['y'] - ENEMY_MEAN[1]) for g in clusters(find(frame, ENEMY))]
        ship_points = find(frame, SHIP)
        ship = None
        if len(ship_points) > 40:
            ship = (sum(p[0] for p in ship_points) / len(ship_points) - SHIP_MEAN[0],
                    sum(p[1] for p in ship_points) / len(ship_points) - SHIP_MEAN[1])
        return ship, enemies

    def play_game(self, pause_every=0, shots_every=0, tease=0.0, limit=900):
        """Plays the game on the screen until it is won: back at world
        selection. pause_every and shots_every in seconds; for the first tease
        seconds it only draws the enemies: beside one, level with it, so that
        it closes in, and firing past it, so that it dodges."""
        start = time.time()
        next_pause = start + pause_every if pause_every else None
        next_shot = start + shots_every if shots_every else None
        directions = [TRIANGLE, CROSS, SQUARE, CIRCLE]
        next_spray = start + 3
        teasing_until = 0
        seen_game, back_since = False, None
        last_seen = start
        while time.time() - start < limit:
            if self.game.poll() is not None:
                raise RuntimeError('the game ended')
            frame = self.frame()
            name = self.screen(frame)
            if name and name.startswith('world_') and seen_game:
                if not back_since:
                    back_since = time.time()
                if time.time() - back_since > 0.5:
                    self.keys.hold([])
                    return time.time() - start
                continue
            back_since = None
            now = time.time()
            if next_pause and now >= next_pause:
                self.keys.hold([])
                self.tap(START, after=1.2 + self.random.random())
                self.tap(START, after=0.3)
                next_pause = now + pause_every
                continue
            if next_shot and now >= next_shot:
                self.keys.hold([])
                self.tap(UP, after=0.2)
                next_shot = now + shots_every
                continue
            if now >= next_spray:
                # A burst every way: every direction of fire, the ship on the move.
                for fire, stick in zip(directions, ('left', 'right', 'down', 'up')):
                    self.keys.hold([fire, STICK[stick]])
                    time.sleep(0.12)
                self.keys.hold([])
                next_spray = now + 8 + 6 * self.random.random()
                continue
            ship, enemies = self.sprites(frame)
            seen_game = seen_game or bool(ship)
            if ship and enemies:
                last_seen = now
            if ship and not enemies and now - last_seen > 2:
                # An enemy the life bar hides: sweep the top, firing up.
                sweep = STICK['left'] if int(now / 3) % 2 else STICK['right']
                self.keys.hold([sweep, STICK['up'] if ship[1] > 70 else STICK['down'], TRIANGLE])
                time.sleep(0.01)
                continue
            if not ship or not enemies:
                self.keys.hold([])
                time.sleep(0.01)
                continue
            self.keys.hold(self.decide(ship, enemies, teasing=now < start + tease))
            time.sleep(0.005)
        raise RuntimeError('the game was not won in %d s' % limit)

    def decide(self, ship, enemies, teasing=False):
        """The keys to hold: the test suite's patient player (tests/support/
        game_player.cpp), on what the window shows."""
        sx, sy = ship
        last = getattr(self, 'target', None)
        near = min(enemies, key=lambda e: abs(e[0] - last[0]) + abs(e[1] - last[1])) if last else None
        if near and abs(near[0] - last[0]) + abs(near[1] - last[1]) < 40:
            target = near
        else:
            target = min(enemies, key=lambda e: (e[0] // 40, e[1]))
            self.from_below = target[1] <= 119
        self.target = target
        ex, ey = target
        if (self.from_below and ey > 137) or (not self.from_below and ey < 101):
            self.from_below = ey <= 119
        below = self.from_below
        keys = []
        if teasing:
            # In turn: beside it, level with it, so that it closes in; then
            # further off, level with it, firing at it from the side, so that
            # it dodges (a shot from the side is dodged long before it lands).
            phase = int(time.time() / 4) % 2
            side = 1 if ex < 240 else -1
            want_x = ex + side * (70 if phase == 0 else 140)
            want_y = ey + 10
            if abs(sx - want_x) > 6:
                keys.append(STICK['right'] if sx < want_x else STICK['left'])
            if abs(sy - want_y) > 6:
                keys.append(STICK['down'] if sy < want_y else STICK['up'])
            if phase == 1 and abs(sy - want_y) <= 12:
                keys.append(SQUARE if side > 0 else CIRCLE)
            return keys
        distance = sy - ey if below else ey - sy
        away, closer = (STICK['down'], STICK['up']) if below else (STICK['up'], STICK['down'])
        chases = ex > 444
        x_from = ex - 15 if chases else ex
        x_to = min(ex + 17, 444)
        reach_from = (10 if chases else 41) if below else 30
        reach_to = 65 if below else 45
        lined_up = x_from - 2 <= sx <= x_to + 2
        if lined_up and reach_from <= distance <= reach_to:
            keys.append(TRIANGLE if below else CROSS)
        elif lined_up and distance > reach_to:
            keys.append(closer)
        elif distance <= 100:
            keys.append(away)
            if ex - 40 <= sx < ex:
                keys.append(STICK['left'])
        else:
            keys.append(STICK['right'] if sx < x_from else STICK['left'])
        return keys


# --- the plans ------------------------------------------------------------------


def plan_worlds(p):
    """Each world cleared, one after the other, then SELECT."""
    p.wait_for(('title_play',), 60)
    p.tap(CROSS, after=0.6)
    for world in (0, 1, 2):
        p.choose_world(world)
        p.play_game(shots_every=0)
        time.sleep(1)
    p.tap(SELECT)


def plan_menus(p):
    """The menus back and forth, a game of the middle world, the menus again, Exit."""
    p.wait_for(('title_play',), 60)
    for _ in range(4):
        p.tap(DOWN)
        p.wait_for(('title_exit',))
        p.tap(UP)
        p.wait_for(('title_play',))
    p.tap(CROSS, after=0.6)
    p.wait_for(('world_1',))
    for key in (LEFT, LEFT, RIGHT, RIGHT, RIGHT, LEFT, RIGHT, LEFT, LEFT, RIGHT):
        p.tap(key)
    p.choose_world(2)
    p.play_game(pause_every=20, shots_every=15)
    time.sleep(1)
    for key in (LEFT, RIGHT, RIGHT, LEFT, LEFT, LEFT, RIGHT, LEFT, RIGHT, RIGHT):
        p.tap(key)
    p.choose_world(0)
    p.play_game(pause_every=25, shots_every=12)
    time.sleep(1)
    p.tap(SELECT)


def plan_pauses(p):
    """A game with many pauses and screenshots and every shot direction."""
    p.wait_for(('title_play',), 60)
    p.tap(CROSS, after=0.6)
    p.choose_world(2)
    p.play_game(pause_every=8, shots_every=5)
    time.sleep(1)
    p.tap(SELECT)


def plan_long(p):
    """A long game that draws the enemies' chase and dodges before it is won."""
    p.wait_for(('title_play',), 60)
    p.tap(CROSS, after=0.6)
    p.choose_world(1)
    p.play_game(pause_every=60, shots_every=45, tease=240, limit=1500)
    time.sleep(1)
    p.tap(SELECT)


def plan_touch(p):
    """In the page, by touch: the menus, a world cleared with pauses and a
    screenshot, and SELECT held to end."""
    p.wait_for(('title_play',), 60)
    p.tap(DOWN)
    p.wait_for(('title_exit',))
    p.tap(UP)
    p.wait_for(('title_play',))
    p.tap(CROSS, after=0.6)
    p.choose_world(0)
    p.play_game(pause_every=4, shots_every=3)
    time.sleep(1)
    p.choose_world(2)
    p.play_game(pause_every=6, shots_every=5)
    time.sleep(1)
    p.tap(SELECT, hold=0.9, after=1)


def plan_pad(p):
    """In the page, with a pad: the menus by its d-pad, two worlds cleared with
    its stick and face buttons, pauses by Start, a screenshot, Back to end."""
    p.wait_for(('title_play',), 60)
    for _ in range(2):
        p.tap(DOWN)
        p.wait_for(('title_exit',))
        p.tap(UP)
        p.wait_for(('title_play',))
    p.tap(CROSS, after=0.6)
    p.choose_world(1)
    p.play_game(pause_every=5, shots_every=4)
    time.sleep(1)
    p.choose_world(0)
    p.play_game(pause_every=7, shots_every=6)
    time.sleep(1)
    p.tap(SELECT, after=1)


PLANS = {'worlds': plan_worlds, 'menus': plan_menus, 'pauses': plan_pauses, 'long': plan_long, 'touch': plan_touch, 'pad': plan_pad}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('plan', choices=sorted(PLANS))
    parser.add_argument('out')
    parser.add_argument('--program', default=os.path.join(ROOT, 'build', 'pellorix'))
    parser.add_argument('--site', default=os.path.join(ROOT, 'build-web', 'site'))
    args = parser.parse_args()
    if args.plan in ('touch', 'pad'):
        import page
        edition = page.Page(os.path.abspath(args.site), args.out, pad=args.plan == 'pad')
    else:
        edition = Desktop(os.path.abspath(args.program), args.out)
    player = Player(os.path.abspath(args.program), edition, args.plan)
    try:
        PLANS[args.plan](player)
    finally:
        player.close()
    print('recorded', args.out)


if __name__ == '__main__':
    main()
