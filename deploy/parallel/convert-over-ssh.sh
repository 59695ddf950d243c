#!/bin/bash
# Converts one archive with a few machines and no cluster: GNU parallel runs shard i of N on
# the machines named in HOSTS_FILE (one ssh login a line, as parallel's --sshloginfile reads
# them; ":" is this machine), one shard per machine at a time. Every machine must see the
# archive and the output folder at the same paths (a shared file system) and have
# vellora-convert installed.
#
#   deploy/parallel/convert-over-ssh.sh hosts.txt 12 /share/in /share/out --format png
#
# Running it again converts only what is missing. Exit status: 0 when every shard succeeded,
# 1 when shards had failed documents (see OUTPUT_FOLDER/reports) and nothing worse happened,
# 2 on a usage error, else the lowest other exit code of a shard (3: a machine could not run
# it; 128 + N: a shard was ended by signal N).
set -euo pipefail

if [ $# -lt 4 ]; then
  echo "usage: $0 HOSTS_FILE SHARDS INPUT_FOLDER OUTPUT_FOLDER [vellora-convert options]" >&2
  exit 2
fi
hosts=$1
shards=$2
input=$3
output=$4
shift 4
if ! [[ $shards =~ ^[1-9][0-9]*$ ]]; then
  echo "SHARDS must be a whole number from 1" >&2
  exit 2
fi

mkdir -p -- "$output/reports"
joblog=$(mktemp)
trap 'rm -f -- "$joblog"' EXIT

# -q quotes every word for the remote shells, so names with blanks or quotes arrive as given.
status=0
seq 0 $((shards - 1)) |
  parallel --will-cite --sshloginfile "$hosts" --jobs 1 --halt never --joblog "$joblog" -q \
    vellora-convert --shard "{}/$shards" --skip-existing \
    --report "$output/reports/shard-{}.jsonl" --output "$output" "$@" -- "$input" ||
  status=$?

# parallel counts failed shards; the shards' own exit codes say what kind of failure it was.
if [ "$status" -ne 0 ]; then
  worst=$(awk -F '\t' 'NR > 1 { if ($8 != 0) print 128 + $8; else if ($7 != 0) print $7 }' \
    "$joblog" | sort -n | awk '
    $1 == 1 { one = 1; next } { print; found = 1; exit } END { if (!found && one) print 1 }')
  exit "${worst:-1}"
fi
