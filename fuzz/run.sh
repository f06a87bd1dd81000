#!/usr/bin/env bash
# fuzz/run.sh BUILD SECONDS [TARGET...]: runs each fuzz target of BUILD (the `fuzz`
# preset's build folder, fuzz_seeds already run) for SECONDS on its seeds, with its
# dictionary and the longest input its format needs; SECONDS 0 runs each seed once.
# Targets run JOBS (4) at a time; new inputs go to a scratch folder, the seeds stay as
# they are. Fails when any target finds a fault: its log is printed, and its folder with
# the input that failed is kept.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "$1" && pwd)"
seconds="$2"
shift 2
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for source in "$here"/*_fuzz.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi

# The longest input worth trying, by target: a device script runs 16 lines, a settings
# tree is read from 2 KB, an exchange file holds a deep or wide tree, pictures and skins
# are a few dozen KB.
max_len() {
    case "$1" in
        settings_tree_fuzz) echo 2048 ;;
        reg_document_fuzz) echo 1048576 ;;
        registry_file_fuzz | registry_journal_fuzz | files_attribute_store_fuzz) echo 131072 ;;
        skin_properties_fuzz | skin_form_fuzz | zip_file_fuzz | picture_rep_fuzz | picture_decoder_fuzz | png_decoder_fuzz | \
            bmp_reader_fuzz | icon_resource_fuzz | inflate_fuzz | clipboard_paste_fuzz) echo 262144 ;;
        *) echo 4096 ;;
    esac
}

run_one() {
    local target="$1" work
    work="$(mktemp -d)"
    local args=("-max_len=$(max_len "$target")" -timeout=60 -rss_limit_mb=4096)
    [ -f "$here/dicts/$target.dict" ] && args+=("-dict=$here/dicts/$target.dict")
    # A leak scan over a booted device's heap costs more than the input; the asan suite
    # checks leaks.
    grep -qE 'HostDevice|host::Host' "$here/$target.cpp" && args+=(-detect_leaks=0)
    if [ "$seconds" -eq 0 ]; then args+=(-runs=0); else args+=("-max_total_time=$seconds" -print_final_stats=1); fi
    local corpus=("$work/corpus")
    mkdir "$work/corpus"
    for seeds in "$build/fuzz/seeds/$target" "$here/seeds/$target"; do
        [ -d "$seeds" ] && corpus+=("$seeds")
    done
    if (cd "$work" && "$build/fuzz/$target" "${args[@]}" "${corpus[@]}" >"$work/log" 2>&1); then
        echo "$target: $(grep -Eo '(cov|ft|corp): [0-9]+' "$work/log" | tail -3 | tr '\n' ' ')$(grep -Eo 'number_of_executed_units: [0-9]+' "$work/log" | sed 's/number_of_executed_units/runs/')"
        rm -rf "$work"
    else
        echo "$target: FAILED; its log and the input that failed are in $work"
        tail -n 60 "$work/log"
        return 1
    fi
}
export -f run_one max_len
export here build seconds
printf '%s\n' "${targets[@]}" | xargs -P "${JOBS:-4}" -I{} bash -c 'run_one {}'
