#!/bin/sh
# make-clean-base.sh <isql> <output.fdb> <script.sql>...
# Creates the empty journal with the embedded engine from the scripts, in
# their order; any SQL error fails the build.
set -eu
isql=$1 out=$2
shift 2
dir=$(dirname "$out")
mkdir -p "$dir"
tmp="$out.tmp"
rm -f "$out" "$tmp"
full="$dir/.journal-create.sql"
{
  echo "SET SQL DIALECT 3;"
  echo "CREATE DATABASE '$tmp' USER 'SYSDBA' PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8;"
  for script in "$@"; do
    cat "$script"
    echo
  done
  echo "COMMIT;"
} > "$full"
log="$dir/.journal-create.log"
if ! "$isql" -q -b -m -i "$full" > "$log" 2>&1 || grep -q -E "Statement failed|SQLSTATE" "$log"; then
  cat "$log" >&2
  rm -f "$tmp"
  echo "make-clean-base: the journal script failed" >&2
  exit 1
fi
chmod 0644 "$tmp"
mv "$tmp" "$out"
rm -f "$full" "$log"
