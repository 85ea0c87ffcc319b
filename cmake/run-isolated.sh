#!/bin/sh
# Runs one test in a fresh home, configuration folder and working directory.
set -u
sandbox=$(mktemp -d "${TMPDIR:-/tmp}/equity-test.XXXXXX") || exit 1
mkdir -p "$sandbox/home" "$sandbox/config" "$sandbox/data" "$sandbox/work" "$sandbox/runtime"
chmod 0700 "$sandbox/runtime"
HOME="$sandbox/home"
XDG_CONFIG_HOME="$sandbox/config"
XDG_DATA_HOME="$sandbox/data"
XDG_RUNTIME_DIR="$sandbox/runtime"
export HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_RUNTIME_DIR
cd "$sandbox/work" || exit 1
"$@"
rc=$?
cd / && rm -rf "$sandbox"
exit $rc
