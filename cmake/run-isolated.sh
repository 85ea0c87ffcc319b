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
# Exchange sites on a closed loopback port, as fallback settings that the
# test's own settings file (and every program it starts) can override; no
# proxy, so no test reaches another host.
mkdir -p "$sandbox/xdg/Orvane/VelmoraTrade"
{
  echo "[General]"
  for key in RtsSiteUrl MoexSiteUrl UxSiteUrl MoexContestUrl RtsContestUrl UxContestUrl; do
    echo "$key=http://127.0.0.1:9"
  done
} >"$sandbox/xdg/Orvane/VelmoraTrade/settings.ini"
XDG_CONFIG_DIRS="$sandbox/xdg:${XDG_CONFIG_DIRS:-/etc/xdg}"
export XDG_CONFIG_DIRS
unset http_proxy https_proxy ftp_proxy all_proxy no_proxy HTTP_PROXY HTTPS_PROXY FTP_PROXY ALL_PROXY NO_PROXY
cd "$sandbox/work" || exit 1
"$@"
rc=$?
cd / && rm -rf "$sandbox"
exit $rc
