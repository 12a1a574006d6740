#!/usr/bin/env bash
# Installs what is missing, builds, and opens the host's workbook on the sample project. Without a
# display it runs the sample session offscreen instead and prints what each step measured.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target ScribvaneHost ScribvaneXL ScribvaneSampleProject

# The host keeps its registry, settings and logs below one folder of the build, never in the
# user's home or the machine's folders.
export SCRIBVANE_FOLDERS_ROOT="${SCRIBVANE_FOLDERS_ROOT:-$PWD/build/host-folders}"
mkdir -p "$SCRIBVANE_FOLDERS_ROOT"
host=(build/ScribvaneHost --register build/libScribvaneXL.so)

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display; running the sample session offscreen"
  # A full-HD screen of its own: windows fit the screen they open on.
  printf '{"screens":[{"name":"screen","x":0,"y":0,"width":1920,"height":1080,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]}\n' \
    >build/offscreen-1920x1080.json
  QT_QPA_PLATFORM="offscreen:configfile=$PWD/build/offscreen-1920x1080.json" exec "${host[@]}" \
    --script build/sample/sample.hostscript
fi
exec "${host[@]}" "build/sample/Sample Project.svwb"
