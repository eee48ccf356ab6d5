#!/usr/bin/env bash
# Installs what the project needs, builds, and inspects the bundled example part with the console
# front end, by shape measurement and by hole position. The result models and workbooks are
# written to out/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build -G Ninja
cmake --build build -j"$(nproc)" --target verolin-cli verolin_templates
mkdir -p out
here=$(pwd)
# The parameter file and log of a run live in the application folder, here build/bin.
build/bin/verolin-cli \
  --tKensa="検査 太郎" --tPartsNo="VR-0001" \
  --tPointFile="$here/examples/verolin-sample-points.txt" \
  --tModelName="$here/examples/verolin-sample.step" \
  --tUpModelName="$here/out/verolin-sample-Verolin.step" \
  --tLimitMin=-0.1 --tLimitMax=0.1 --tProbe=0.5 \
  --tResultFile="$here/out/verolin-sample-result" \
  --cSyubetu=形状測定 --cKitaiti=出力する --cGosahojyo=表示する --tThickness=2 --tScale=10 \
  --cDispUpdate=更新する --cZahyou=変更しない --cBestfit=自動補正しない
# Hole position on the same part: the points misplaced by a small known motion, brought back to
# the hole axes by the automatic axis correction.
build/bin/verolin-cli \
  --tKensa="検査 太郎" --tPartsNo="VR-0001" --cSyubetu=穴位置度 \
  --tPointFile="$here/examples/verolin-sample-holes-moved.txt" \
  --tModelName="$here/examples/verolin-sample.step" \
  --tUpModelName="$here/out/verolin-sample-holes-Verolin.step" \
  --tLimitMin=0 --tLimitMax=0.1 \
  --tResultFile="$here/out/verolin-sample-holes-result" \
  --cDispUpdate=更新する --cBestfit=自動補正する --cHoseiMode=精度優先
echo "Run log (of the last run): build/bin/verolin.log"
