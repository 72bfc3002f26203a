#!/usr/bin/env bash
# Runs a fuzz target for SECONDS of fuzzing in all, niced, in FOLDER (corpus/, findings/, runs/).
# libFuzzer ends at its first finding. A timeout or slow unit whose input, tried again alone, runs
# within the limit was the machine, not the input (a niced process on a loaded machine can wait
# seconds for a core): it goes to stalls/ and fuzzing goes on. Any other finding ends the campaign.
# Usage: fuzz/run_campaign.sh TARGET SECONDS FOLDER SEEDS [libFuzzer options...]
# ASAN_OPTIONS from the environment are passed on.
set -uo pipefail
target="$(realpath "$1")"
total="$2"
folder="$3"
seeds="$(realpath "$4")"
shift 4
mkdir -p "$folder"/{corpus,findings,stalls,runs}
folder="$(realpath "$folder")"
start=$(date +%s)
run=0
while :; do
  left=$((total - ($(date +%s) - start)))
  [ "$left" -le 0 ] && break
  run=$((run + 1))
  mkdir -p "$folder/runs/$run"
  before="$(ls "$folder/findings")"
  (cd "$folder/runs/$run" &&
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}allocator_release_to_os_interval_ms=-1" \
      nice -n 19 "$target" -jobs=1 -workers=1 \
      -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -max_total_time="$left" \
      -artifact_prefix="$folder/findings/" "$@" "$folder/corpus" "$seeds" > launcher.log 2>&1)
  found="$(comm -13 <(echo "$before") <(ls "$folder/findings"))"
  [ -z "$found" ] && continue
  for f in $found; do
    if [[ "$f" == timeout-* || "$f" == slow-unit-* ]] && timeout 10 "$target" "$folder/findings/$f" > /dev/null 2>&1; then
      echo "run $run: $f runs within the limit alone: a stall" >> "$folder/stalls/log"
      mv "$folder/findings/$f" "$folder/stalls/"
    else
      echo "run $run: finding $f" >> "$folder/findings/log"
      exit 1
    fi
  done
done
echo "campaign of $total s done in $run runs" >> "$folder/runs/log"
