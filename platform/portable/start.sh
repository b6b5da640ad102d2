#!/bin/sh
# What a handheld's ports menu runs: the game from its own folder, where its
# screenshots, logs and a gamecontrollerdb.txt are, fullscreen.
cd "$(dirname "$0")" || exit 1
exec ./pellorix --fullscreen "$@"
