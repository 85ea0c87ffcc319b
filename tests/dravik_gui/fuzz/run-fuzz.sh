#!/bin/sh
# run-fuzz.sh FUZZER SANITIZED DATA_DIR WORK_DIR SECONDS [SETUPS [MAX_LEN]]
# Seeds WORK_DIR/corpus afresh from the files DATA_DIR/*/* (the import test
# reports: each with every one of the SETUPS set-up bytes in front, 24 by
# default; with SETUPS 0 the files as they are), fuzzes for SECONDS with the
# fast FUZZER, then replays all of the corpus it collected once with
# SANITIZED, the same target under the sanitizers. A crash leaves its input
# in WORK_DIR/artifacts. Inputs grow up to MAX_LEN bytes, 512 by default.
set -eu
fuzzer=$1 sanitized=$2 data=$3 work=$4 seconds=$5 setups=${6:-24} max_len=${7:-512}
corpus=$work/corpus artifacts=$work/artifacts
rm -rf "$corpus"
mkdir -p "$corpus" "$artifacts"
n=0
for report in "$data"/*/*; do
  case "$report" in */setup.txt|*/expected.txt) continue ;; esac
  if [ "$setups" -eq 0 ]; then
    n=$((n + 1))
    cp "$report" "$corpus/seed$n"
    continue
  fi
  setup=0
  while [ "$setup" -lt "$setups" ]; do
    n=$((n + 1))
    { printf "\\$(printf %03o "$setup")"; cat "$report"; } > "$corpus/seed$n"
    setup=$((setup + 1))
  done
done
run() {
  target=$1
  shift
  "$target" -timeout=10 -rss_limit_mb=2048 -max_len="$max_len" -print_final_stats=1 -artifact_prefix="$artifacts/" "$@"
}
echo "== fuzzing for $seconds s"
run "$fuzzer" -max_total_time="$seconds" "$corpus"
echo "== replaying the $(ls "$corpus" | wc -l) inputs of the corpus under the sanitizers"
run "$sanitized" -runs=0 "$corpus"
