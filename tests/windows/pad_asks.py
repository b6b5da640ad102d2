#!/usr/bin/env python3
"""Whether the program asked XInput's empty slots at most every 2 s: the
stand-in pad's log, one line a call, "SLOT MILLISECONDS CONNECTED". Slots 1
to 3 are always empty; slot 0 is while its pad is pulled out.

Usage: pad_asks.py PAD_LOG; prints why not and exits 1."""
import sys

# Wine's tick count steps by a few milliseconds at most.
MIN_GAP_MS = 1990


def main():
    last, gaps, pulled_out = {}, {}, False
    for line in open(sys.argv[1]):
        slot, ms, connected = map(int, line.split())
        if slot in last and not last[slot][1]:
            gaps.setdefault(slot, []).append(ms - last[slot][0])
        pulled_out |= slot == 0 and not connected
        last[slot] = (ms, connected)
    ok = True
    if not pulled_out or 0 not in gaps:
        print("  slot 0 was never asked again once its pad was pulled out")
        ok = False
    for slot in (1, 2, 3):
        if len(gaps.get(slot, [])) < 2:
            print(f"  empty slot {slot} asked {len(gaps.get(slot, [])) + (slot in last)} times: not looked at again")
            ok = False
    short = [(slot, gap) for slot, slot_gaps in gaps.items() for gap in slot_gaps if gap < MIN_GAP_MS]
    if short:
        print(f"  empty slots asked again too soon (slot, ms): {short[:5]}")
        ok = False
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
