#!/usr/bin/env bash
# Installs what is missing, checks the source layout, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
# One layout for every source file: the tree is checked whole, so a file never drifts.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"
