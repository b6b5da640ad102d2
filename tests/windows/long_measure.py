#!/usr/bin/env python3
"""Reads the long play's snaps from their pipes, in order, and measures the
program's resident memory while it waits at each: the program is the Wine
process whose environment holds MARK. Each snap's
bytes are kept beside its pipe as NAME.ppm.got.

Usage: long_measure.py MARK PIPE...; prints one line a snap, "NAME RSS_BYTES",
and exits 1 when the program ends before a snap."""
import os
import select
import sys
import time


def program(mark):
    wanted = mark.encode()
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open(f"/proc/{pid}/environ", "rb") as f:
                env = f.read().split(b"\0")
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                cmdline = f.read()
        except OSError:
            continue
        try:
            exe = os.path.basename(os.readlink(f"/proc/{pid}/exe"))
        except OSError:
            continue
        # Wine's own process, not the ones that started it (timeout, say).
        if wanted in env and b"Pellorix.exe" in cmdline and exe.startswith("wine"):
            return int(pid)
    return 0


def resident(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) * 1024
    return 0


def main():
    mark, pipes = sys.argv[1], sys.argv[2:]
    for pipe in pipes:
        fd = os.open(pipe, os.O_RDONLY | os.O_NONBLOCK)
        data = b""
        # The pipe has no writer until the program reaches its snap.
        while True:
            ready, _, _ = select.select([fd], [], [], 1.0)
            if ready:
                chunk = os.read(fd, 1 << 16)
                if chunk:
                    data += chunk
                    break
            if not program(mark) and not ready:
                print(f"{os.path.basename(pipe)}: the program ended first")
                sys.exit(1)
            if ready:
                # Read with no writer yet: wait for one.
                time.sleep(0.05)
        # At the snap, the program waits on the pipe: measured there.
        pid = program(mark)
        rss = resident(pid) if pid else 0
        os.set_blocking(fd, True)
        while True:
            chunk = os.read(fd, 1 << 16)
            if not chunk:
                break
            data += chunk
        os.close(fd)
        with open(pipe + ".got", "wb") as f:
            f.write(data)
        print(f"{os.path.basename(pipe)} {rss}", flush=True)


if __name__ == "__main__":
    main()
