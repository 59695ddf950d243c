#!/bin/bash
# Converts one archive on a shared file system with a Slurm job array: task i runs shard i of
# N. Submit with the array starting at 0 and N tasks, and ask for what one node can give (the
# #SBATCH lines below are defaults; options on the sbatch command line win over them, and a
# task that asks for more than any node has stays pending for ever, reason PartitionConfig):
#   sbatch --array=0-15 --cpus-per-task=4 --mem=4G \
#     deploy/slurm/convert-array.sbatch /share/in /share/out --format png
# Running the same array again converts only what is missing (--skip-existing) and rewrites
# each task's report, OUTPUT_FOLDER/reports/N-shards/shard-i.jsonl. A task's exit code is the
# program's: 1, documents failed for reasons of their own (see the report; a second run does not
# help them); 2, the options are wrong; 3, the node could not run it (no temporary folder, an
# output folder it cannot write); 130, it was cancelled or hit its time limit (submit again).
#SBATCH --job-name=vellora-convert
#SBATCH --cpus-per-task=2
#SBATCH --mem=2G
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

# exec: the program gets Slurm's signals itself (SIGTERM on scancel or at the time limit) and
# its exit code is the task's.
exec vellora-convert \
  --shard "$SLURM_ARRAY_TASK_ID/$shards" \
  --jobs "${SLURM_CPUS_PER_TASK:-1}" \
  --skip-existing \
  --report "$output/reports/$shards-shards/shard-$SLURM_ARRAY_TASK_ID.jsonl" \
  --output "$output" \
  "$@" -- "$input"
