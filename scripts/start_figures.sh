#!/usr/bin/env bash
# Start-up and memory figures, each taken several times (min and median; the machine is shared):
#   headless   process start to the first game frame, and the peak RSS, of `skyhop-sim play`
#              playing level 60 with the perfect bot (one whole run);
#   window     process start to the first presented frame of the lobby, beside the same figure
#              of a bare SDL2 + GLES 3 program (tools/bare_window) run in the same X server, and
#              their ratio (and, for reference, beside the bare program drawing one triangle
#              with each of the game's two shader programs: what the driver charges for them);
#              the game's own RSS (the lobby's peak RSS minus the bare program's; the lobby's
#              beyond the shader-drawing bare program's, for reference) and its texture memory, in the lobby and in the ball shop once it has filled, with
#              the main thread's longest frame (CPU time) while the shop fills.
#   scripts/start_figures.sh BUILD_DIR [TRIES] [headless|window|all]
# BUILD_DIR is a release build (cmake --build DIR). TRIES defaults to 7. Without a display the
# window part runs under `xvfb-run -a` (llvmpipe).
set -euo pipefail

if [[ $# -lt 1 || $# -gt 3 ]]; then
    echo "usage: $0 BUILD_DIR [TRIES] [headless|window|all]" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
tries=${2:-7}
what=${3:-all}
if ! [[ "$tries" =~ ^[1-9][0-9]*$ ]]; then
    echo "$0: TRIES must be a positive whole number, not \"$tries\"" >&2
    exit 2
fi
case "$what" in headless | window | all) ;; *)
    echo "$0: the third argument is headless, window or all, not \"$what\"" >&2
    exit 2
    ;;
esac

if [[ "$what" != headless && -z "${DISPLAY:-}" && -z "${SKYHOP_FIGURES_UNDER_XVFB:-}" ]]; then
    command -v xvfb-run >/dev/null || { echo "$0: no display and no xvfb-run" >&2; exit 1; }
    SKYHOP_FIGURES_UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

echo "load: $(uptime | sed 's/.*load average/load average/')"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
python3 - "$build" "$tries" "$what" <<'PY'
import os, re, statistics, subprocess, sys, tempfile, time

build, tries, what = sys.argv[1], int(sys.argv[2]), sys.argv[3]
sim = os.path.join(build, "app", "skyhop-sim")
window = os.path.join(build, "app", "skyhop")
bare = os.path.join(build, "tools", "bare_window", "skyhop-bare-window")
stamp = re.compile(r"at (\d+) us on the steady clock")

def run(cmd):
    """Runs cmd; returns (ms from spawn to its stamp line, peak RSS MB, output)."""
    start = time.monotonic()
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    out = proc.stdout.read()
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        sys.exit(f"{cmd[0]} failed ({proc.returncode}):\n{out[-2000:]}")
    found = stamp.search(out)
    if not found:
        sys.exit(f"{cmd[0]} printed no start-up figure:\n{out[-2000:]}")
    return int(found.group(1)) / 1000.0 - start * 1000.0, usage.ru_maxrss / 1024.0, out

def number(pattern, out):
    found = re.search(pattern, out)
    if not found:
        sys.exit(f"no match for {pattern!r} in:\n{out[-2000:]}")
    return float(found.group(1))

def show(name, values, unit):
    print(f"{name:46s} min {min(values):8.1f}  median {statistics.median(values):8.1f} {unit}")

def need(path):
    if not os.access(path, os.X_OK):
        sys.exit(f"{path} not found: build it first (cmake --build {build})")

if what in ("headless", "all"):
    need(sim)
    starts, rss = [], []
    for _ in range(tries):
        ms, mb, _ = run([sim, "play", "--level", "60", "--bot", "perfect", "--seed", "1",
                         "--verbose"])
        starts.append(ms)
        rss.append(mb)
    show("headless: start to first game frame", starts, "ms")
    show("headless: peak RSS, level-60 run", rss, "MB")

if what in ("window", "all"):
    need(window)
    need(bare)
    game = [window, "--memory", "--seed", "3", "--lang", "0", "--size", "450x800"]
    floor_ms, floor_mb, lobby_ms, lobby_mb, lobby_tex = [], [], [], [], []
    shaded_ms, shaded_mb = [], []
    shop_mb, shop_tex, shop_long = [], [], []
    for _ in range(tries):
        ms, mb, _ = run([bare])
        floor_ms.append(ms)
        floor_mb.append(mb)
        ms, mb, _ = run([bare, "--shaders"])
        shaded_ms.append(ms)
        shaded_mb.append(mb)
        ms, mb, out = run(game + ["--frames", "30", "--open", "UIStart"])
        lobby_ms.append(ms)
        lobby_mb.append(mb)
        lobby_tex.append(number(r"([\d.]+) MB textures", out))
        _, mb, out = run(game + ["--frames", "170", "--open", "UIRoleShop"])
        shop_mb.append(mb)
        shop_tex.append(number(r"([\d.]+) MB textures", out))
        shop_long.append(number(r"longest frame after the first: ([\d.]+) ms CPU", out))
    show("bare SDL2+GLES3: start to first presented frame", floor_ms, "ms")
    show("window: start to first presented frame", lobby_ms, "ms")
    print(f"{'window / bare (medians, mins)':46s} "
          f"{statistics.median(lobby_ms) / statistics.median(floor_ms):.2f}x, "
          f"{min(lobby_ms) / min(floor_ms):.2f}x")
    show("bare with the game's two shaders (reference)", shaded_ms, "ms")
    print(f"{'window / bare with shaders (medians, mins)':46s} "
          f"{statistics.median(lobby_ms) / statistics.median(shaded_ms):.2f}x, "
          f"{min(lobby_ms) / min(shaded_ms):.2f}x")
    show("bare SDL2+GLES3: peak RSS", floor_mb, "MB")
    floor = statistics.median(floor_mb)
    show("game's own RSS, lobby (minus bare median)", [m - floor for m in lobby_mb], "MB")
    show("game's own RSS, role shop (minus bare median)", [m - floor for m in shop_mb], "MB")
    shaded = statistics.median(shaded_mb)
    show("bare with the game's shaders: RSS (reference)", shaded_mb, "MB")
    show("lobby RSS beyond that reference", [m - shaded for m in lobby_mb], "MB")
    show("texture memory, lobby", lobby_tex, "MB")
    show("texture memory, role shop", shop_tex, "MB")
    show("role shop first open: longest frame (main CPU)", shop_long, "ms")
PY
