#!/usr/bin/env bash
# Long play of the Windows edition under Wine, the long test's way: GAMES games
# (200 unless told) in one run, each won by the scripted player. The program's
# resident memory, measured at each tenth game's snap, stays within 1 MB of the
# tenth's; every snap and the trace equal the Linux build's for the same script.
# Needs ./windows.sh's zip and the Linux build in build/.
# Usage: tests/windows/long_play.sh [GAMES]
set -uo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
games=${1:-200}
margin=$((1024 * 1024))
version=$(tools/version.sh)
zip=$root/build-win/Pellorix-$version-windows-x64.zip
[ -f "$zip" ] || { echo "FAIL: no $zip (./windows.sh makes it)"; exit 1; }
cmake --build build --target pellorix windows_long_script >/dev/null || { echo "FAIL: the Linux build"; exit 1; }

# No winedbg: after its crash report Wine ends the program with status 0, so a
# crash would pass for a game played to its end.
export WINEPREFIX=$root/build-win/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
[ -f "$WINEPREFIX/system.reg" ] || wineboot -i >/dev/null 2>&1
work=$root/build-win/long
rm -rf "$work"
mkdir -p "$work/win" "$work/linux"
(cd "$work/win" && unzip -q "$zip" && mv Pellorix-*/* . && rmdir Pellorix-*)
cp build/pellorix "$work/linux/pellorix"
cp -r data "$work/linux/data"
build/tests/windows_long_script "$games" >"$work/script.txt" || { echo "FAIL: no script"; exit 1; }
cp "$work/script.txt" "$work/win/script.txt"
cp "$work/script.txt" "$work/linux/script.txt"

snaps=$(sed -n 's/^snap //p' "$work/script.txt")
pipes=()
for snap in $snaps; do
    mkfifo "$work/win/$snap"
    pipes+=("$work/win/$snap")
done
# Both run at once: each keeps the console's 60 Hz.
(cd "$work/linux" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy PELLORIX_CONTROLLER=script.txt \
    PELLORIX_TRACE=trace.txt timeout 7200 ./pellorix) &
linux_pid=$!
mark=PELLORIX_LONG_PLAY=$$
(cd "$work/win" && env "$mark" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy PELLORIX_CONTROLLER=script.txt \
    PELLORIX_TRACE=trace.txt timeout 7200 wine Pellorix.exe) &
wine_pid=$!
python3 tests/windows/long_measure.py "$mark" "${pipes[@]}" >"$work/resident.txt"
measured=$?
wait "$wine_pid"
status=$?
wineserver -k 2>/dev/null
wait "$linux_pid"
linux_status=$?

ok=0
cat "$work/resident.txt"
[ "$measured" -eq 0 ] || { echo "  not every snap was reached"; ok=1; }
[ "$status" -eq 0 ] || { echo "  status $status"; ok=1; }
[ "$linux_status" -eq 0 ] || { echo "  the Linux build's status $linux_status"; ok=1; }
for snap in $snaps; do
    cmp -s "$work/win/$snap.got" "$work/linux/$snap" || { echo "  $snap differs from the Linux build's"; ok=1; }
done
cmp -s "$work/win/trace.txt" "$work/linux/trace.txt" || { echo "  the trace differs from the Linux build's"; ok=1; }
python3 - "$work/resident.txt" "$margin" <<'PY' || ok=1
import sys
rows = [line.split() for line in open(sys.argv[1]) if len(line.split()) == 2]
margin = int(sys.argv[2])
by_game = {int(name[4:-4]): int(rss) for name, rss in rows}
tenth = by_game.get(10, 0)
later = {g: r for g, r in by_game.items() if g >= 10}
if not tenth or len(later) < 2:
    sys.exit("  too few measures")
worst = max(later.values())
print(f"  resident at the 10th game {tenth / 2**20:.2f} MiB, at most {worst / 2**20:.2f} MiB after it, "
      f"{(worst - tenth) / 1024:.0f} KiB more, over {max(later)} games")
sys.exit(0 if worst - tenth <= margin else 1)
PY
if [ "$ok" -eq 0 ]; then echo "PASS: $games games under Wine, memory flat, the Linux build's end"; else echo "FAIL: long play under Wine"; fi
exit "$ok"
