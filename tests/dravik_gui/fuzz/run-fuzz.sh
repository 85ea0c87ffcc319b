#!/bin/sh
# run-fuzz.sh FUZZER DATA_DIR ARTIFACT_DIR SECONDS
# Seeds a corpus from the import test reports (each with every set-up byte)
# and fuzzes for SECONDS. A crash leaves its input in ARTIFACT_DIR.
set -eu
fuzzer=$1 data=$2 artifacts=$3 seconds=$4
corpus=$(mktemp -d "${TMPDIR:-/tmp}/dravik-corpus.XXXXXX")
trap 'rm -rf "$corpus"' EXIT
mkdir -p "$artifacts"
n=0
for report in "$data"/*/*; do
  case "$report" in */setup.txt|*/expected.txt) continue ;; esac
  for setup in 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23; do
    n=$((n + 1))
    { printf "\\$(printf %03o "$setup")"; cat "$report"; } > "$corpus/seed$n"
  done
done
exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
  -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus"
