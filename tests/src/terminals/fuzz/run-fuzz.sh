#!/bin/sh
# run-fuzz.sh FUZZER SANITIZED SEEDS_DIR WORK_DIR SECONDS
# Seeds WORK_DIR/corpus afresh from SEEDS_DIR (the hand-built test blocks),
# fuzzes for SECONDS with the fast FUZZER, then replays all of the corpus it
# collected once with SANITIZED, the same target under the sanitizers. A
# crash leaves its input in WORK_DIR/artifacts.
set -eu
fuzzer=$1 sanitized=$2 seeds=$3 work=$4 seconds=$5
corpus=$work/corpus artifacts=$work/artifacts
rm -rf "$corpus"
mkdir -p "$corpus" "$artifacts"
cp "$seeds"/* "$corpus"/
run() {
  target=$1
  shift
  "$target" -timeout=10 -rss_limit_mb=2048 -max_len=4096 -print_final_stats=1 -artifact_prefix="$artifacts/" "$@"
}
echo "== fuzzing for $seconds s"
run "$fuzzer" -max_total_time="$seconds" "$corpus"
echo "== replaying the $(ls "$corpus" | wc -l) inputs of the corpus under the sanitizers"
run "$sanitized" -runs=0 "$corpus"
