#!/bin/sh
# run-fuzz.sh FUZZER SANITIZED DATA_DIR WORK_DIR SECONDS
# Seeds WORK_DIR/corpus afresh from the import test reports (each with every
# set-up byte), fuzzes for SECONDS with the fast FUZZER, then replays all of
# the corpus it collected once with SANITIZED, the same target under the
# sanitizers. A crash leaves its input in WORK_DIR/artifacts.
set -eu
fuzzer=$1 sanitized=$2 data=$3 work=$4 seconds=$5
corpus=$work/corpus artifacts=$work/artifacts
rm -rf "$corpus"
mkdir -p "$corpus" "$artifacts"
n=0
for report in "$data"/*/*; do
  case "$report" in */setup.txt|*/expected.txt) continue ;; esac
  for setup in 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23; do
    n=$((n + 1))
    { printf "\\$(printf %03o "$setup")"; cat "$report"; } > "$corpus/seed$n"
  done
done
run() {
  target=$1
  shift
  "$target" -timeout=10 -rss_limit_mb=2048 -max_len=512 -print_final_stats=1 -artifact_prefix="$artifacts/" "$@"
}
echo "== fuzzing for $seconds s"
run "$fuzzer" -max_total_time="$seconds" "$corpus"
echo "== replaying the $(ls "$corpus" | wc -l) inputs of the corpus under the sanitizers"
run "$sanitized" -runs=0 "$corpus"
