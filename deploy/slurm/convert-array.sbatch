#!/bin/bash
# Converts one archive on a shared file system with a Slurm job array: task i runs shard i of
# N. Submit with the array starting at 0 and N tasks, e.g. for 16 shards:
#   sbatch --array=0-15 deploy/slurm/convert-array.sbatch /share/in /share/out
# Running the same array again converts only what is missing (--skip-existing) and rewrites
# each task's report. Tasks that end with exit code 1 had documents that failed for reasons of
# their own (see the report); a second run does not help them.
#SBATCH --job-name=vellora-convert
#SBATCH --cpus-per-task=4
#SBATCH --mem=4G
#SBATCH --time=04:00:00
#SBATCH --output=vellora-convert-%A_%a.log
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: sbatch --array=0-(N-1) $0 INPUT_FOLDER OUTPUT_FOLDER [vellora-convert options]" >&2
  exit 2
fi
input=$1
output=$2
shift 2

: "${SLURM_ARRAY_TASK_ID:?submit as a job array: sbatch --array=0-(N-1)}"
shards=${SLURM_ARRAY_TASK_COUNT:?submit as a job array}
if [ "${SLURM_ARRAY_TASK_MIN:-0}" -ne 0 ]; then
  echo "the array must start at 0 (--array=0-$((shards - 1)))" >&2
  exit 2
fi

mkdir -p -- "$output/reports"
exec vellora-convert \
  --shard "$SLURM_ARRAY_TASK_ID/$shards" \
  --jobs "${SLURM_CPUS_PER_TASK:-1}" \
  --skip-existing \
  --report "$output/reports/shard-$SLURM_ARRAY_TASK_ID.jsonl" \
  --output "$output" \
  "$@" -- "$input"
