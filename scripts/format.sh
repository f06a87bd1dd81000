#!/usr/bin/env bash
# Formats every tracked .cpp and .h file with clang-format 14 and the tree's .clang-format;
# with --check, changes nothing and fails when a file differs, naming the lines.
set -euo pipefail
cd "$(dirname "$0")/.."
format() { git ls-files -z '*.cpp' '*.h' | xargs -0 -n 50 -P "$(nproc)" clang-format-14 --style=file "$@"; }
if [ "${1:-}" = "--check" ]; then
    format --dry-run -Werror
else
    # Twice: a trailing comment that a first pass wraps settles only in a second.
    format -i
    format -i
fi
