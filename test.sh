#!/usr/bin/env bash
# Set up, build and run every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
preset="${PRESET:-default}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ln -sfn "$preset/devicehost/keyloom-device" build/keyloom-device
ctest --preset "$preset"
