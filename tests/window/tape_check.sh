#!/usr/bin/env bash
# A run played in the window by scripted clicks, at whatever pace the machine draws (every
# frame's time its own), on a returning player's store kept on disk: its tape replays headless
# to the same run and hash, and shows in the window to the same end.
# usage: tape_check.sh SKYHOP SKYHOP_SIM WORK_DIR   (exit 77 without xvfb-run)
set -euo pipefail
skyhop=$1 sim=$2 dir=$3
if ! command -v xvfb-run >/dev/null; then
    echo "tape_check: xvfb-run not found; skipping (apt-get install xvfb xauth)"
    exit 77
fi
rm -rf "$dir"
mkdir -p "$dir"
store=$dir/store
# Tutorial, language and today's gifts done, a best score out of reach and no ads yet: the
# lobby's start is the only tap, and a fall goes straight back to the lobby.
now=$(date '+%Y/%m/%d %H:%M:%S')
for kv in "_TUTORIAL 1" "FirstPlay 1" "LanguageInit 1" "_BESTSCORE 100" "ENDLESS_LEVEL 40" \
          "LastEveryDayTime $now" "DailyFirstOpenTime $now"; do
    "$sim" prefs set ${kv%% *} "${kv#* }" --data-dir "$store" >/dev/null
done

# START sits at 225,606 of a 450x800 window; the later clicks are for a lobby not yet taking
# taps (they land in the run otherwise, where a tap is the player's too). The frames cap only
# keeps a missed start from waiting for ever.
xvfb-run -a -s "-screen 0 1280x1024x24" "$skyhop" --data-dir "$store" --size 450x800 \
    --record "$dir/run.tape" --ads splash=0 --fps 0 --frames 3000 \
    --click 0.7:225,606 --click 1.4:225,606 --click 2.1:225,606 >"$dir/window.txt" || true
recorded=$(sed -n 's/^skyhop: recorded //p' "$dir/window.txt")
[[ -n $recorded ]] || { echo "tape_check: the window recorded no run:"; cat "$dir/window.txt"; exit 1; }

fail() { echo "tape_check: $*"; exit 1; }
tape=$dir/run.tape
# What makes it a window's tape: steps of many lengths, the clicks, the store at the start.
steps=$(awk '$1 == "f" { print $2 }' "$tape" | sort -u | wc -l)
(( steps > 10 )) || fail "only $steps different frame times on the tape; the window paced it"
grep -q '^f [^ ]* 225 19[34]\(\.[0-9]*\)\? 1$' "$tape" || fail "no press of START on the tape"
grep -q '"prefsAt":"start"' "$tape" && grep -q '"_BESTSCORE":100' "$tape" ||
    fail "the tape does not hold the store the window started on"

replayed=$("$sim" replay "$tape" --json) || fail "headless replay failed: $replayed"
[[ $replayed == "$recorded" ]] || fail "replayed headless: $replayed, recorded: $recorded"

xvfb-run -a -s "-screen 0 1280x1024x24" "$skyhop" --replay "$tape" --fps 0 >"$dir/shown.txt" ||
    fail "the window's replay failed: $(cat "$dir/shown.txt")"
shown=$(sed -n 's/^skyhop: replayed //p' "$dir/shown.txt")
[[ $shown == "$recorded" ]] || fail "replayed in the window: $shown, recorded: $recorded"
echo "tape_check: $(grep -c '^f' "$tape") frames, $steps frame times; $recorded"
