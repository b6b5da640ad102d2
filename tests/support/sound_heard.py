#!/usr/bin/env python3
"""Whether a mix that SDL's disk driver kept (16-bit samples) is heard: more
than a thousand samples away from silence. Exits 0 if so.

Usage: sound_heard.py SOUND_RAW
"""
import array
import sys

samples = array.array("h", open(sys.argv[1], "rb").read())
loud = sum(1 for s in samples if abs(s) > 1000)
print(f"  {len(samples)} samples, {loud} of them loud")
sys.exit(0 if loud > 1000 else 1)
