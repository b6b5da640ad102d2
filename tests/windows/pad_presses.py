#!/usr/bin/env python3
"""Whether a recording holds the presses of a stand-in pad's script, in order,
as the Linux edition maps them: A B X Y = CROSS CIRCLE SQUARE TRIANGLE, BACK
SELECT, the shoulders L and R, the d-pad, the left stick through 0..255 (up
is 0). Idle samples are left out of both, and repeats of one state.

Usage: pad_presses.py PAD_SCRIPT RECORDING; prints why not and exits 1."""
import sys

PAD = {"A": "CROSS", "B": "CIRCLE", "X": "SQUARE", "Y": "TRIANGLE", "BACK": "SELECT", "START": "START",
       "LB": "LTRIGGER", "RB": "RTRIGGER", "UP": "UP", "DOWN": "DOWN", "LEFT": "LEFT", "RIGHT": "RIGHT"}
REST = (frozenset(), 128, 128)


def stick(value):
    return (value + 32768) >> 8


def states(lines, parse):
    out = []
    for line in lines:
        words = line.split()
        if not words or words[0].startswith("#") or not words[0].isdigit():
            continue
        state = parse(words)
        if state is None or state == REST:
            continue
        if not out or out[-1] != state:
            out.append(state)
    return out


def from_pad(words):
    if words[1] == "unplugged":
        return None
    names = frozenset() if words[1] == "-" else frozenset(PAD[n] for n in words[1].split("+"))
    x, y = (int(words[2]), int(words[3])) if len(words) >= 4 else (0, 0)
    # XInput's stick is up when positive; -32768 reads as -32767 first.
    return names, stick(x), stick(-max(y, -32767))


def from_recording(words):
    names = frozenset() if words[1] == "-" else frozenset(words[1].split("+"))
    return names, int(words[2]), int(words[3])


def main():
    expected = states(open(sys.argv[1]).read().splitlines(), from_pad)
    got = states(open(sys.argv[2]).read().splitlines(), from_recording)
    if got != expected:
        for i, (e, g) in enumerate(zip(expected + [None] * len(got), got + [None] * len(expected))):
            if e != g:
                print(f"  press {i}: {sorted(g[0]) if g else None} {g[1:] if g else ''} recorded, "
                      f"{sorted(e[0]) if e else None} {e[1:] if e else ''} pressed")
                break
        sys.exit(1)
    print(f"  {len(got)} presses, as the pad made them")


if __name__ == "__main__":
    main()
