#!/usr/bin/env python3
"""A recording made by the desktop edition replays in the page, frame for frame.

Usage: replay_test.py SITE_DIR DESKTOP_PROGRAM

The desktop program plays tests/e2e/reference_run.txt (the menus, a game won
with shots in every direction, a pause and a screenshot) headless and records
it. A snap is put before every sample of the recording; the desktop and the
page both play that as a controller script (a recording given to ?replay= may
hold no snap), and every frame the page showed must equal the desktop's at the
same sample count. The page records its replay as well
(?record), which must equal the desktop's recording sample for sample: it
ended where the desktop's run ended. A replay that takes a screenshot every
few samples gets every one listed, none empty, and a screenshot file is listed
only once whole.
"""
import hashlib
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

import browser_test as bt
from browser_test import serve, check, differing

HERE = os.path.dirname(os.path.abspath(__file__))
RUN = os.path.join(HERE, "..", "e2e", "reference_run.txt")


def desktop(program, work, script, record=None):
    """Runs the desktop program headless on script (text) in work."""
    os.makedirs(work, exist_ok=True)
    if not os.path.exists(os.path.join(work, "pellorix")):
        shutil.copy(program, os.path.join(work, "pellorix"))
        data = os.path.join(os.path.dirname(os.path.abspath(program)), "data")
        os.symlink(os.path.realpath(data), os.path.join(work, "data"))
    with open(os.path.join(work, "script.txt"), "w") as f:
        f.write(script)
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", PELLORIX_CONTROLLER="script.txt")
    if record:
        env["PELLORIX_RECORD"] = record
    subprocess.run([os.path.join(work, "pellorix")], cwd=work, env=env, timeout=120, check=True)


def with_snaps(recording):
    """The recording with a snap before every sample; also the sample count at
    which the first pause of a game begins (the sample after START)."""
    out, count, pause_at, in_game = [], 0, None, False
    for line in recording.splitlines():
        m = re.match(r"^\s*(\d+)\s+(\S+)(.*)$", line)
        if not m or line.lstrip().startswith("#"):
            out.append(line)
            continue
        n, buttons, rest = int(m.group(1)), m.group(2), m.group(3)
        for _ in range(n):
            out.append(f"snap f{count}.ppm")
            out.append(f"1 {buttons}{rest}")
            count += 1
        # The game reads the stick: its samples carry it, the menus' do not.
        in_game = in_game or rest.strip() not in ("", "128 128") or buttons.startswith("0x")
        if buttons == "START" and pause_at is None and in_game:
            pause_at = count
    out.append(f"snap f{count}.ppm")
    return "\n".join(out) + "\n", count + 1, pause_at


# A game that takes a screenshot every few samples.
MANY_SHOTS = (f"time {bt.FIXED_TIME}\n20 -\n1 CROSS\n10 -\n1 CROSS\n30 -\n" + "1 UP\n3 -\n" * 24
              + "20 -\n1 SELECT\n")

# Every screenshot the page lists, as the player would download it: its
# name, its size and whether it ends with a PNG's closing chunk.
LISTED = """(async () => {
  const out = [];
  for (const a of document.querySelectorAll('#screenshots a')) {
    const bytes = new Uint8Array(await (await fetch(a.href)).arrayBuffer());
    const end = Array.from(bytes.slice(-8, -4)).map(b => String.fromCharCode(b)).join('');
    out.push([a.download, bytes.length, end === 'IEND']);
  }
  return out;
})()"""


def tiny_png():
    """A whole 1 x 1 RGB PNG."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(b"\0\0\0\0")) + chunk(b"IEND", b""))


def screenshots_offered_whole(tools, served, base):
    """While a replay takes screenshot after screenshot, the page lists each
    only once it is whole: a screenshot file still empty, or written only in
    part, is not offered until it is whole, and none listed is ever empty."""
    with open(os.path.join(served, "shots.txt"), "w") as f:
        f.write(MANY_SHOTS)
    tools.call("Page.navigate", url=f"{base}?replay=shots.txt")
    bt.when_true(tools, "typeof FS !== 'undefined' && !!Module.calledRun", 60, 0.1)
    listed = "Array.from(document.querySelectorAll('#screenshots a')).map(a => a.download)"
    # Three of the page's looks at its files (every 250 ms), in the page's own time.
    looks = "new Promise(r => setTimeout(() => r(true), 800))"
    png = tiny_png()
    name = "screenshot.5000.png"
    tools.evaluate(f"FS.writeFile('/{name}', new Uint8Array(0)); true")
    tools.evaluate(looks)
    empty = name in tools.evaluate(listed)
    tools.evaluate(f"FS.writeFile('/{name}', new Uint8Array({list(png[:len(png) // 2])})); true")
    tools.evaluate(looks)
    half = name in tools.evaluate(listed)
    tools.evaluate(f"FS.writeFile('/{name}', new Uint8Array({list(png)})); true")
    whole = bt.when_true(tools, f"{listed}.includes('{name}')", 5, 0.1)
    check(not empty and not half and bool(whole),
          f"a screenshot file is offered only once whole (listed empty {empty}, half written {half}, whole {whole})")
    told = bt.when_true(tools, bt.ENDED_TEXT, 120)
    check(bool(told), f"the replay taking screenshots ends ({told!r})")
    offered = tools.evaluate(LISTED)
    files = tools.evaluate("FS.readdir('/').filter(n => /^screenshot\\.\\d+\\.png$/.test(n))")
    broken = [o for o in offered if o[1] == 0 or not o[2]]
    check(len(offered) >= 25 and sorted(o[0] for o in offered) == sorted(files) and not broken,
          f"all {len(files)} screenshots of the replay listed, none of them empty or cut short ({broken})")


def main():
    site, program = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp(prefix="pellorix-replay-")
    server = browser = None
    try:
        with open(RUN) as f:
            run = f.read()
        desktop(program, os.path.join(work, "desktop"), run, record="recording.txt")
        with open(os.path.join(work, "desktop", "recording.txt")) as f:
            recording = f.read()
        checked, frames, pause_at = with_snaps(recording)
        desktop(program, os.path.join(work, "desktop"), checked)
        wanted = {}
        for i in range(frames):
            path = os.path.join(work, "desktop", f"f{i}.ppm")
            if os.path.exists(path):
                with open(path, "rb") as f:
                    wanted[i] = hashlib.sha256(f.read()).hexdigest()
        check(len(wanted) == frames, f"the desktop snapped all {frames} frames of its recording ({len(wanted)})")

        served = os.path.join(work, "site")
        shutil.copytree(site, served)
        # A recording is data: the page refuses its snaps. The snaps come from the
        # test seam instead, a controller script named by PELLORIX_CONTROLLER,
        # which a script of this copy of the page sets before the game starts.
        with open(os.path.join(served, "index.html")) as f:
            page = f.read()
        seam = ("<script>Module.preRun.push(() => { FS.writeFile('/seam.txt', " + json.dumps(checked) +
                "); ENV.PELLORIX_CONTROLLER = '/seam.txt'; });</script>")
        page = page.replace('<script src="replay.js"></script>', '<script src="replay.js"></script>' + seam, 1)
        with open(os.path.join(served, "index.html"), "w") as f:
            f.write(page)
        server = serve(served)
        url = f"http://127.0.0.1:{server.server_address[1]}/index.html?record"
        browser, port = bt.start_chromium(os.path.join(work, "profile"))

        tools = bt.first_page(port)
        tools.call("Runtime.enable")
        tools.call("Log.enable")
        tools.call("Page.navigate", url=url)

        # Given up once the page has made the recording's passes and some more, or stops making them.
        budget = bt.replay_time(recording)
        ended = bt.when_true(tools, "getComputedStyle(document.getElementById('ended')).display !== 'none'", budget)
        check(bool(ended), "the replay ends and the page says so")
        problems = bt.console_problems(tools)
        check(not problems, f"the console through the replay: no error, warning or uncaught exception ({problems})")

        hashes = tools.evaluate(f"""(async () => {{
          const out = {{}};
          for (let i = 0; i < {frames}; ++i) {{
            let bytes;
            try {{ bytes = FS.readFile('/f' + i + '.ppm'); }} catch (e) {{ continue; }}
            const digest = await crypto.subtle.digest('SHA-256', bytes);
            out[i] = Array.from(new Uint8Array(digest)).map(b => b.toString(16).padStart(2, '0')).join('');
          }}
          return out;
        }})()""")
        got = {int(k): v for k, v in (hashes or {}).items()}
        check(len(got) == frames, f"the page showed all {frames} frames ({len(got)})")
        wrong = [i for i in range(frames) if i in got and got.get(i) != wanted.get(i)]
        for i in wrong[:3]:
            data = bytes(tools.evaluate(f"Array.from(FS.readFile('/f{i}.ppm'))"))
            with open(os.path.join(work, "desktop", f"f{i}.ppm"), "rb") as f:
                want = f.read()
            web_rgb, desk_rgb = data.split(b"\n", 3)[3], want.split(b"\n", 3)[3]
            bt.keep(f"replay frame {i} web", web_rgb)
            bt.keep(f"replay frame {i} desktop", desk_rgb)
            diff = differing(web_rgb, desk_rgb)
            print(f"     frame {i}: " + (bt.describe(diff) if diff else "headers differ"), flush=True)
        check(not wrong and len(got) == frames,
              f"every frame of the replay equals the desktop's snap at the same sample count"
              + (f" ({len(wrong)} differ, the first at sample {wrong[0]})" if wrong else ""))
        check(pause_at is not None and pause_at in got and got[pause_at] == wanted.get(pause_at),
              f"the pause (sample {pause_at}) equals the desktop's, with the game beneath it")

        checks = sum(1 for line in recording.splitlines() if line.startswith(("check ", "end ")))
        samples = recording.splitlines()[-1].split()[1]

        page_recording = tools.evaluate("new TextDecoder().decode(FS.readFile('/recording.txt'))")
        check(page_recording == recording,
              "the page's recording of the replay equals the desktop's recording: it ended where that run ended")
        with open(os.path.join(work, "desktop", "page.txt"), "w") as f:
            f.write(page_recording)
        verified = subprocess.run([os.path.join(work, "desktop", "pellorix"), "--verify", "page.txt"],
                                  cwd=os.path.join(work, "desktop"), capture_output=True, text=True, timeout=120)
        check(verified.returncode == 0 and "page.txt: verified: all " in verified.stdout,
              f"the page's recording, with its checks, verifies on the desktop ({verified.stdout.strip()!r})")
        shots = tools.evaluate("FS.readdir('/').filter(n => n.startsWith('screenshot.'))")
        desk_shots = sorted(n for n in os.listdir(os.path.join(work, "desktop")) if n.startswith("screenshot."))
        check(bool(shots) and set(shots) <= set(desk_shots),
              f"the replay's screenshot has the desktop's name ({shots}, desktop {desk_shots})")
        offered = tools.evaluate("""(async () => {
          const link = document.getElementById('recording-download');
          if (!link || link.hidden) return null;
          link.dispatchEvent(new MouseEvent('click', {cancelable: true}));
          return await (await fetch(link.href)).text();
        })()""")
        check(offered == recording, "the page offers its recording for download, as written")

        # The same recording picked as a file: the page starts again and plays it.
        tools.call("DOM.enable")
        document = tools.call("DOM.getDocument")
        picker = tools.call("DOM.querySelector", nodeId=document["root"]["nodeId"], selector="#replay-file")
        with open(os.path.join(work, "picked.txt"), "w") as f:
            f.write(recording)
        tools.call("Page.enable")
        tools.call("DOM.setFileInputFiles", files=[os.path.join(work, "picked.txt")], nodeId=picker["nodeId"])
        reloaded = tools.wait_event(lambda e: e.get("method") == "Page.loadEventFired", 30)
        check(reloaded is not None, "picking a recording starts the page again")
        ended = bt.when_true(tools, "typeof FS !== 'undefined' && "
                                    "getComputedStyle(document.getElementById('ended')).display !== 'none' && "
                                    "FS.readdir('/').filter(n => n.startsWith('screenshot.'))", budget)
        played = tools.evaluate("document.getElementById('recording-status').textContent")
        check(bool(ended) and set(ended) == set(shots) and "picked.txt" in (played or "") and "complete" in played,
              f"a recording picked as a file plays to its end in the page ({played!r}, screenshots {ended})")
        check(f"The replay matched the recording: all {checks} checks matched, over {samples} samples." in (played or ""),
              f"the page verified the recording picked as a file and says so at the end ({played!r})")

        # One sample changed: the page says at the end where the replay diverged.
        lines = recording.splitlines()
        moved = next(i for i, line in enumerate(lines) if re.match(r"^\s*\d+ - (0|255) ", line))
        lines[moved] = re.sub(r" - (0|255) ", lambda m: " - %d " % (255 - int(m.group(1))), lines[moved], count=1)
        with open(os.path.join(served, "changed.txt"), "w") as f:
            f.write("\n".join(lines) + "\n")
        tools.call("Page.navigate", url=f"http://127.0.0.1:{server.server_address[1]}/index.html?replay=changed.txt")
        told = bt.when_true(tools, bt.ENDED_TEXT, budget)
        check(bool(told) and "The replay diverged from the recording at sample " in told,
              f"a recording with a sample changed: the page says where the replay diverged ({told!r})")

        screenshots_offered_whole(tools, served, f"http://127.0.0.1:{server.server_address[1]}/index.html")
    finally:
        bt.stop(browser, server, work)
    return bt.verdict("replay")


if __name__ == "__main__":
    sys.exit(main())
