#!/usr/bin/env bash
# Set up, build, boot the emulated device with the suite and run the demo script.
set -euo pipefail
# A relative $DEVICE_ROOT names a folder where the user stands, not in the repository.
# The demo tells a new device's story: on a folder it ran on before, some lines fail.
[ -n "${DEVICE_ROOT:-}" ] && DEVICE_ROOT="$(realpath -m -- "$DEVICE_ROOT")"
cd "$(dirname "$0")"
scripts/setup.sh >&2
cmake --preset default >/dev/null
cmake --build --preset default >&2
ln -sfn default/devicehost/keyloom-device build/keyloom-device
root="${DEVICE_ROOT:-$(mktemp -d)/device}"
echo "device folder: $root" >&2
exec build/keyloom-device --root "$root" --virtual-clock --script examples/demo.kls
