#!/bin/bash
# Converts one archive with a few machines and no cluster: GNU parallel runs shard i of N on
# the machines named in HOSTS_FILE (one ssh login a line, as parallel's --sshloginfile reads
# them, e.g. "4/alpha" for 4 cores; ":" is this machine), one shard per machine at a time.
# Every machine must see the archive and the output folder at the same paths (a shared file
# system) and have vellora-convert installed.
#
#   deploy/parallel/convert-over-ssh.sh [--retries R] HOSTS_FILE N INPUT_FOLDER OUTPUT_FOLDER \
#       [vellora-convert options]
#
# A shard whose machine could not run it (ssh failed: the machine is down or unreachable; the
# program is missing there; exit code 3; the shard was stopped) is tried again on another
# machine, up to R more times (default 2). A shard whose documents failed for their own reasons
# (exit code 1) is not: they would fail again.
#
# Each shard writes OUTPUT_FOLDER/reports/N-shards/shard-i.jsonl (see docs/cluster.md) and
# shard-i.exit beside it, the shard's own exit code. Running it again converts only what is
# missing. Exit status:
#   0    every shard succeeded
#   1    shards had documents that failed (see the reports), nothing worse
#   2    usage: wrong arguments, a hosts file that cannot be read, or options vellora-convert
#        refused (no shard can do better)
#   3    a shard could not be run on any machine (none answered, or each failed it), even
#        after the retries: worth running again when the machines are mended
#   130  this script was interrupted
set -euo pipefail

usage() {
  echo "usage: $0 [--retries R] HOSTS_FILE N INPUT_FOLDER OUTPUT_FOLDER" \
    "[vellora-convert options]" >&2
  exit 2
}

retries=2
if [ "${1:-}" = --retries ]; then
  if [ $# -lt 2 ] || ! [[ $2 =~ ^[0-9]+$ ]]; then usage; fi
  retries=$2
  shift 2
fi
[ $# -ge 4 ] || usage
hosts=$1
shards=$2
input=$3
output=$4
shift 4
if ! [[ $shards =~ ^[1-9][0-9]*$ ]]; then
  echo "N must be a whole number from 1" >&2
  exit 2
fi
if ! [ -f "$hosts" ] || ! [ -r "$hosts" ]; then
  echo "cannot read the hosts file $hosts" >&2
  exit 2
fi

# The machines that answer and have the program, asked once before any shard starts, so that
# no shard is handed to a machine that can only fail it (parallel would otherwise give it back
# to that machine while the others are still busy). A machine that fails later is still
# passed over by the retries below.
usable=$(mktemp)
trap 'rm -f -- "$usable"' EXIT
ready=$(parallel --will-cite --nonall --sshloginfile "$hosts" --tag \
  'command -v vellora-convert >/dev/null && echo ready' 2>/dev/null |
  sed -n 's/\tready$//p') || true
while IFS= read -r line || [ -n "$line" ]; do
  [[ $line =~ ^[[:space:]]*(#|$) ]] && continue
  [[ $line =~ ^([0-9]+/)?(.*)$ ]]
  if grep -qxF -- "${BASH_REMATCH[2]}" <<<"$ready"; then
    printf '%s\n' "$line"
  fi
done <"$hosts" >"$usable"
if ! [ -s "$usable" ]; then
  echo "no machine in $hosts answers with vellora-convert installed" >&2
  exit 3
fi

reports=$output/reports/$shards-shards
mkdir -p -- "$reports"
rm -f -- "$reports"/shard-*.exit
joblog=$(mktemp)
trap 'rm -f -- "$usable" "$joblog"' EXIT
interrupted=0
trap 'interrupted=1' INT TERM

# On each machine: the program's exit code goes to shard-i.exit; 0, 1 and 2 are final answers
# (parallel sees success), anything else is the machine's failure and parallel tries another.
# -q quotes every word for the remote shells, so names with blanks or quotes arrive as given.
# shellcheck disable=SC2016  # expanded by the remote shell
remote='vellora-convert "$@"; code=$?; echo "$code" > "$0" || exit 3
case $code in 0 | 1 | 2) exit 0 ;; esac; exit "$code"'
seq 0 $((shards - 1)) |
  parallel --will-cite --sshloginfile "$usable" --retries $((retries + 1)) \
    --jobs 1 --halt never --joblog "$joblog" -q \
    sh -c "$remote" "$reports/shard-{}.exit" \
    --shard "{}/$shards" --skip-existing \
    --report "$reports/shard-{}.jsonl" --output "$output" "$@" -- "$input" ||
  true

if [ "$interrupted" -ne 0 ]; then
  exit 130
fi

# The last attempt of each shard: parallel's exit value and signal, by the shard's sequence.
declare -A tried=()
while IFS=$'\t' read -r seq _ _ _ _ _ exitval signal _; do
  [[ $seq =~ ^[0-9]+$ ]] || continue
  tried[$((seq - 1))]="$exitval $signal"
done <"$joblog"

worst=0
for ((shard = 0; shard < shards; shard++)); do
  read -r exitval signal <<<"${tried[$shard]:-none 0}"
  code=3
  if [ "$exitval" = 0 ] && [ "$signal" = 0 ] && [ -r "$reports/shard-$shard.exit" ]; then
    code=$(cat -- "$reports/shard-$shard.exit")
  fi
  if [ "$code" != 0 ]; then
    echo "shard $shard/$shards: exit code $code" >&2
  fi
  if [ "$code" = 2 ]; then
    worst=2
  elif [ "$code" = 1 ]; then
    if [ "$worst" -eq 0 ]; then worst=1; fi
  elif [ "$code" != 0 ] && [ "$worst" -ne 2 ]; then
    worst=3
  fi
done
exit "$worst"
