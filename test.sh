#!/usr/bin/env bash
# Installs what is missing, checks the source layout, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
# One layout for every source file: the tree is checked whole, so a file never drifts.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
# The same tree, tests included, builds with clang too: its stricter checks (a member that shadows
# one of its base among them) hold for every file. Building is the check; the tests run once.
CC=clang CXX=clang++ cmake -S . -B build-clang -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-clang -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"
