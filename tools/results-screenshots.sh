#!/usr/bin/env bash
# Screenshots of the results window after a completed, an aligned, a hole-position and a stopped
# run of the examples, with the colour map, with a point's values under the mouse, after a run of
# 2,000 points (the many-face example), and the pages of the completed run's PDF report (the
# second time with the colour map), under a virtual X server with a window manager; written to
# docs/screenshots/.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VEROLIN_BUILD_DIR:-build}
out=$(pwd)/docs/screenshots
if [ -z "${VEROLIN_SCREENSHOT_INNER:-}" ]; then
  for tool in xvfb-run pdftoppm; do
    command -v "$tool" >/dev/null || { echo "results-screenshots.sh needs $tool" >&2; exit 1; }
  done
  cmake --build "$build" --target verolin-results-screenshots verolin-cli verolin_templates \
    many_faces_example -j2
  home=${TMPDIR:-/tmp}/verolin-results-screenshots
  rm -rf "$home"
  trap 'rm -rf "$home"' EXIT
  mkdir -p "$home/out" "$out"
  cp -r "$build/bin/excel" "$home/"
  VEROLIN_HOME="$home" VEROLIN_SCREENSHOT_INNER=1 VEROLIN_BUILD_DIR="$build" HOME_FOLDER="$home" \
    xvfb-run -a -s "-screen 0 1400x900x24" bash "$0"
  exit 0
fi
if command -v openbox >/dev/null; then
  openbox >/dev/null 2>&1 &
  sleep 1
fi
"$build/bin/verolin-results-screenshots" "$HOME_FOLDER" "$(pwd)/examples" "$out" \
  "$build/examples-many-faces"
# The report of the completed run, its pages as pictures.
"$build/bin/verolin-cli" --tKensa="検査 太郎" --tPartsNo=VR-0001 \
  --tPointFile="$(pwd)/examples/verolin-sample-points.txt" \
  --tModelName="$(pwd)/examples/verolin-sample.step" \
  --tUpModelName="$HOME_FOLDER/out/report-Verolin.step" \
  --tLimitMin=-0.1 --tLimitMax=0.1 --tProbe=0.5 --tResultFile="$HOME_FOLDER/out/report" \
  --cKitaiti=出力する --cGosahojyo=表示する --tThickness=2 --tScale=10 --cDispUpdate=更新する \
  --report="$HOME_FOLDER/out/report.pdf" </dev/null
pdftoppm -r 60 -png "$HOME_FOLDER/out/report.pdf" "$out/report-page"
pdftoppm -r 60 -png -f 1 -l 1 -singlefile "$HOME_FOLDER/out/report-colour-map.pdf" \
  "$out/report-colour-map-page-1"
ls "$out"
