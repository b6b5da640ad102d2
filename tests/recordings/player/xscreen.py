"""A display of our own for the player to play on: an Xvfb server whose screen
is a memory-mapped file (-fbdir), read as the game's 480 x 272 frame where its
window stands, and XTest key presses through Xlib, loaded with ctypes."""
import ctypes
import ctypes.util
import mmap
import os
import shutil
import struct
import subprocess
import tempfile
import time


class Xvfb:
    def __init__(self, width=1280, height=800):
        self.dir = tempfile.mkdtemp(prefix='pellorix-player-')
        self.display = None
        for number in range(70, 120):
            if os.path.exists('/tmp/.X11-unix/X%d' % number) or os.path.exists('/tmp/.X%d-lock' % number):
                continue
            proc = subprocess.Popen(['Xvfb', ':%d' % number, '-screen', '0', '%dx%dx24' % (width, height),
                                     '-fbdir', self.dir, '-nolisten', 'tcp', '-ac'],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            for _ in range(100):
                if os.path.exists('/tmp/.X11-unix/X%d' % number):
                    break
                if proc.poll() is not None:
                    break
                time.sleep(0.05)
            if proc.poll() is None and os.path.exists('/tmp/.X11-unix/X%d' % number):
                self.proc = proc
                self.display = ':%d' % number
                break
        if not self.display:
            raise RuntimeError('no Xvfb could be started')
        time.sleep(0.3)
        self.file = open(os.path.join(self.dir, 'Xvfb_screen0'), 'rb')
        self.map = mmap.mmap(self.file.fileno(), 0, access=mmap.ACCESS_READ)
        # XWD header: 25 big-endian 32-bit words, then the window name, then the colours.
        header = struct.unpack('>25I', self.map[:100])
        header_size, self.width, self.height = header[0], header[4], header[5]
        self.bits_per_pixel, self.line_bytes, ncolors = header[11], header[12], header[19]
        self.offset = header_size + ncolors * 12
        assert self.bits_per_pixel == 32, self.bits_per_pixel

    def close(self):
        self.map.close()
        self.file.close()
        self.proc.terminate()
        self.proc.wait()
        shutil.rmtree(self.dir, ignore_errors=True)

    def frame(self, x, y, scale=2, width=480, height=272):
        """The window's frame at (x, y), shown at scale, as 480 x 272 pixels of
        4 bytes each (blue, green, red, unused), row after row."""
        rows = []
        m = self.map
        for row in range(height):
            at = self.offset + (y + row * scale) * self.line_bytes + x * 4
            line = m[at:at + width * scale * 4]
            rows.append(memoryview(line).cast('I')[::scale].tobytes() if scale > 1 else line)
        return b''.join(rows)


class Keyboard:
    """Key presses through XTest, as a player's keyboard makes them."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL(ctypes.util.find_library('X11') or 'libX11.so.6')
        self.xtst = ctypes.CDLL(ctypes.util.find_library('Xtst') or 'libXtst.so.6')
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.dpy = self.x11.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError('no display ' + display)
        self.down = set()

    def code(self, name):
        return self.x11.XKeysymToKeycode(self.dpy, self.x11.XStringToKeysym(name.encode()))

    def hold(self, names):
        """Holds exactly the keys named, letting go of the others."""
        names = set(names)
        for name in sorted(self.down - names):
            self.xtst.XTestFakeKeyEvent(self.dpy, self.code(name), 0, 0)
        for name in sorted(names - self.down):
            self.xtst.XTestFakeKeyEvent(self.dpy, self.code(name), 1, 0)
        self.down = names
        self.x11.XFlush(self.dpy)


def window_of(display, name='Pellorix', timeout=30):
    """The game window's place on the screen: (x, y, width, height)."""
    env = dict(os.environ, DISPLAY=display)
    deadline = time.time() + timeout
    while time.time() < deadline:
        found = subprocess.run(['xdotool', 'search', '--name', name], env=env, capture_output=True, text=True)
        for window in found.stdout.split():
            geometry = subprocess.run(['xdotool', 'getwindowgeometry', '--shell', window], env=env,
                                      capture_output=True, text=True).stdout
            values = dict(line.split('=', 1) for line in geometry.split() if '=' in line)
            if int(values.get('WIDTH', 0)) >= 480:
                return int(values['X']), int(values['Y']), int(values['WIDTH']), int(values['HEIGHT'])
        time.sleep(0.2)
    raise RuntimeError('no window named ' + name)
