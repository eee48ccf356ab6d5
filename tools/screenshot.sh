#!/usr/bin/env bash
# Screenshots of the desktop program under a virtual X server, written to docs/screenshots/:
#   main-window.png      the main window with the example part's entries
#   progress-dialog.png  the progress dialog during a run on the example part
#   end-dialog.png       the end dialog of that run
#   results-window.png   the results window that follows it
# Runs in a throw-away application folder, so the build's own settings stay untouched.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VEROLIN_BUILD_DIR:-build}
out=docs/screenshots

if [ -z "${VEROLIN_SCREENSHOT_INNER:-}" ]; then
  for tool in xvfb-run xwininfo import python3; do
    command -v "$tool" >/dev/null || { echo "screenshot.sh needs $tool (xvfb, x11-utils, imagemagick)" >&2; exit 1; }
  done
  cmake -S . -B "$build" -G Ninja >/dev/null
  cmake --build "$build" --target verolin verolin_templates -j2
  # A fixed, readable folder: its paths show in the main window.
  home=${TMPDIR:-/tmp}/verolin-screenshot
  rm -rf "$home"
  trap 'rm -rf "$home"' EXIT
  mkdir -p "$home/examples" "$home/out" "$out"
  cp -r "$build/bin/excel" "$home/"
  cp examples/verolin-sample.step "$home/examples/"
  # The sample's points measured 80 times over, so that the run lasts long enough to be seen.
  for _ in $(seq 80); do cat examples/verolin-sample-points.txt; done \
    >"$home/examples/verolin-sample-points.txt"
  # The entries of the example part, as the previous run would have left them.
  {
    printf 'OperatorName            検査 太郎\r\n'
    printf 'DrawingNumber           VR-0001\r\n'
    printf 'InputPoints             %s\r\n' "$home/examples/verolin-sample-points.txt"
    printf 'InputCatiaModel         %s\r\n' "$home/examples/verolin-sample.step"
    printf 'OutputCatiaModel        %s\r\n' "$home/out/verolin-sample-Verolin.step"
    printf 'MinimumLimit            -0.1\r\n'
    printf 'MaximumLimit            0.1\r\n'
    printf 'ProbeR                  0.5\r\n'
    printf 'ResultFile              %s\r\n' "$home/out/verolin-sample-result"
    printf 'FontType                System\r\nFontSize                3.5\r\nHikidasi                1\r\n'
  } >"$home/verolinSet.dat"
  VEROLIN_HOME="$home" VEROLIN_SCREENSHOT_INNER=1 VEROLIN_BUILD_DIR="$build" \
    xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0"
  # The desktop would open the finished workbook; there is none under the virtual server.
  ls "$home/out"
  echo "Screenshots in $out/"
  exit 0
fi

# --- Inside the virtual X server.

# A window manager, so that windows get their frames and focus as on a desktop.
if command -v openbox >/dev/null; then
  openbox >/dev/null 2>&1 &
  sleep 1
fi

# Presses the mouse at absolute screen coordinates through the XTEST extension.
click() {
  python3 - "$1" "$2" <<'EOF'
import ctypes, sys
x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
display = ctypes.c_void_p(x11.XOpenDisplay(None))
xtst.XTestFakeMotionEvent(display, -1, int(sys.argv[1]), int(sys.argv[2]), 0)
xtst.XTestFakeButtonEvent(display, 1, True, 0)
xtst.XTestFakeButtonEvent(display, 1, False, 0)
x11.XCloseDisplay(display)
EOF
}

# Presses Return through the XTEST extension (answers the dialog that has the focus).
press_return() {
  python3 - <<'EOF2'
import ctypes
x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
display = ctypes.c_void_p(x11.XOpenDisplay(None))
code = x11.XKeysymToKeycode(display, 0xFF0D)
xtst.XTestFakeKeyEvent(display, code, True, 0)
xtst.XTestFakeKeyEvent(display, code, False, 0)
x11.XCloseDisplay(display)
EOF2
}

# Id of the top-level window whose name contains $1, or nothing.
window_id() { xwininfo -root -tree | grep -F "\"$1" | awk '{print $1}' | head -n 1; }

# "x y width height" of a window.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'
}

# Waits up to $2 tenths of a second for a window named $1; prints its id.
wait_window() {
  local id=""
  for _ in $(seq "$2"); do
    id=$(window_id "$1")
    [ -n "$id" ] && break
    sleep 0.1
  done
  echo "$id"
}

shot() {
  read -r x y w h < <(geometry "$1")
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$2"
}

"$VEROLIN_BUILD_DIR/bin/verolin" &
program=$!
# Qt also makes a hidden 1x1 window named "Verolin": match the caption's version part too.
main=$(wait_window "Verolin  Ver" 100)
[ -n "$main" ] || { echo "the main window did not appear" >&2; kill "$program"; exit 1; }
sleep 1
shot "$main" docs/screenshots/main-window.png

# The start button sits at the bottom right of the fixed-size window.
read -r x y w h < <(geometry "$main")
click $((x + w - 104)) $((y + h - 53))
progress=$(wait_window "照合中" 100)
if [ -n "$progress" ]; then
  # Frames while the dialog lasts; the one from the middle of the run is kept.
  frames=$(mktemp -d)
  n=0
  while [ -n "$(window_id "照合中")" ] && [ "$n" -lt 600 ]; do
    n=$((n + 1))
    shot "$progress" "$frames/$(printf '%04d' "$n").png" 2>/dev/null || break
  done
  middle=$(find "$frames" -name '*.png' -size +1k | sort | awk '{a[NR]=$0} END {if (NR) print a[int((NR+1)/2)]}')
  if [ -n "$middle" ]; then cp "$middle" docs/screenshots/progress-dialog.png; fi
  rm -rf "$frames"
else
  echo "the progress dialog did not appear" >&2
fi
end=$(wait_window "終了" 600)
if [ -n "$end" ]; then
  shot "$end" docs/screenshots/end-dialog.png
  press_return
  results=$(wait_window "照合結果ビュー" 300)
  if [ -n "$results" ]; then
    # Time for the model to be drawn (software OpenGL).
    sleep 4
    shot "$results" docs/screenshots/results-window.png
  else
    echo "the results window did not appear" >&2
  fi
else
  echo "the run did not reach its end dialog" >&2
fi
kill "$program"
wait "$program" || true
