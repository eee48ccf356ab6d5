#!/usr/bin/env bash
# Installs the build into a temporary prefix as the package would, runs the installed console
# program on the example part with a data folder of its own, then builds the .deb and reads it.
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/verolin-cli bin/verolin-check-document share/verolin/excel/Verolin-Form1.xlsx share/verolin/excel/Verolin-Form2.xlsx \
    share/verolin/excel/Verolin-Form-Hole.xlsx share/verolin/examples/verolin-sample.step; do
  [ -e "$prefix/$f" ] || fail "$f not installed"
done
if [ -x "$prefix/bin/verolin" ]; then
  [ -f "$prefix/share/applications/verolin.desktop" ] || fail "no desktop entry"
  [ -f "$prefix/share/icons/hicolor/scalable/apps/verolin.svg" ] || fail "no icon"
  grep -qx 'Exec=verolin' "$prefix/share/applications/verolin.desktop" || fail "desktop entry runs something else"
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$prefix/share/applications/verolin.desktop"
  fi
fi

# The installed program keeps its files in the user's data folder, not beside itself.
mkdir -p "$work/out" "$work/home"
examples=$prefix/share/verolin/examples
status=0
env -u VEROLIN_HOME HOME="$work/home" XDG_DATA_HOME="$work/data" "$prefix/bin/verolin-cli" \
  --inspector=検査 --drawing=VR-1 --points="$examples/verolin-sample-points.txt" \
  --model="$examples/verolin-sample.step" --result-model="$work/out/sample-Verolin.step" \
  --tolerance-min=-0.1 --tolerance-max=0.1 --probe-radius=0.5 --result="$work/out/result" \
  >"$work/stdout" 2>"$work/stderr" </dev/null || status=$?
[ "$status" -eq 0 ] || { cat "$work/stderr" >&2; fail "the installed verolin-cli exited with $status"; }
for f in verolinSet.dat verolin.log; do
  [ -f "$work/data/verolin/$f" ] || fail "$f not in \$XDG_DATA_HOME/verolin"
  [ ! -e "$prefix/bin/$f" ] || fail "$f written beside the installed program"
done
grep -q "OperatorName            検査" "$work/data/verolin/verolinSet.dat" || fail "parameter file without the entries"
[ -f "$work/out/result.xlsx" ] || fail "no result workbook"
[ -f "$work/out/sample-Verolin.step" ] || fail "no result model"

# The package: its dependencies and its files.
(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/deb" -G DEB >/dev/null)
deb=$(ls "$work"/deb/*.deb)
info=$(dpkg-deb --info "$deb")
echo "$info" | grep -E '^ (Package|Version|Depends):'
depends=$(echo "$info" | sed -n 's/^ Depends: //p')
for needed in qt6-translations-l10n fonts-noto-cjk libocct libzip libpugixml; do
  [[ "$depends" == *"$needed"* ]] || fail ".deb does not depend on $needed"
done
contents=$(dpkg-deb --contents "$deb")
for f in ./usr/bin/verolin-cli ./usr/share/verolin/excel/Verolin-Form1.xlsx; do
  [[ "$contents" == *"$f"* ]] || fail ".deb lacks $f"
done
echo "install test: passed"
