#!/bin/bash
# Submits deploy/slurm/convert-array.sbatch to a real Slurm, as docs/cluster.md shows, on a
# private single-node cluster this test starts itself (munged with its own key and socket,
# slurmctld and slurmd with a configuration in a temporary folder) and stops by their process
# ids at the end, whatever happens. Checks: the union of the task reports names every document
# once; a resubmission converts nothing; a cancelled task exits 130, leaves nothing behind, and
# its resubmission finishes. Skipped (77) where slurm-wlm or munge is not installed.
#   run-slurm-array.sh SOURCE_DIR BIN_DIR WRITE_TEST_ARCHIVE
set -euo pipefail

source_dir=$1
bin_dir=$2
write_archive=$3
script=$source_dir/deploy/slurm/convert-array.sbatch
for tool in munged slurmctld slurmd sbatch squeue scancel scontrol sinfo python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed: skipped"
    exit 77
  fi
done
if [ "$(id -u)" != 0 ]; then
  echo "the private Slurm runs its daemons as root: skipped"
  exit 77
fi

work=$(mktemp -d)
pids=()
stop_cluster() {
  # Jobs first, so that no step outlives its slurmd; then the daemons, newest first.
  if [ -n "${SLURM_CONF:-}" ] && [ -n "$(squeue -h 2>/dev/null)" ]; then
    scancel --full --signal=KILL --state=RUNNING "$(squeue -h -o %A | sort -u)" 2>/dev/null || true
    scancel "$(squeue -h -o %A | sort -u)" 2>/dev/null || true
    for _ in $(seq 50); do
      [ -z "$(squeue -h 2>/dev/null)" ] && break
      sleep 0.2
    done
  fi
  local index
  for ((index = ${#pids[@]} - 1; index >= 0; index--)); do
    kill "${pids[$index]}" 2>/dev/null || true
  done
  for pid in "${pids[@]}"; do
    for _ in $(seq 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf -- "$work"
}
trap stop_cluster EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
logs() {
  for log in "$work"/*.log "$work"/submit/*.log; do
    [ -f "$log" ] && { echo "== $log"; tail -n 20 "$log"; }
  done >&2
}

# --- the cluster ---------------------------------------------------------------------------
mkdir -p "$work/munge" "$work/state" "$work/spool" "$work/submit" "$work/tmp"
head -c 1024 /dev/urandom >"$work/munge/key"
chmod 400 "$work/munge/key"
munged --foreground --force --socket="$work/munge/socket" --key-file="$work/munge/key" \
  --pid-file="$work/munge/pid" --log-file="$work/munged.log" --seed-file="$work/munge/seed" \
  2>>"$work/munged.log" &
pids+=($!)
for _ in $(seq 50); do
  [ -S "$work/munge/socket" ] && break
  sleep 0.1
done

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])'
}
node=$(hostname -s)
cpus=$(nproc)
cat >"$work/slurm.conf" <<EOF
ClusterName=vellora-test
SlurmctldHost=$node(127.0.0.1)
SlurmctldPort=$(free_port)
SlurmdPort=$(free_port)
AuthType=auth/munge
AuthInfo=socket=$work/munge/socket
CredType=cred/munge
SlurmUser=root
SlurmdUser=root
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/slurmctld.log
SlurmdLogFile=$work/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
SwitchType=switch/none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
ReturnToService=2
KillWait=10
NodeName=$node NodeAddr=127.0.0.1 CPUs=$cpus RealMemory=1024 State=UNKNOWN
PartitionName=test Nodes=$node Default=YES MaxTime=INFINITE State=UP
EOF
export SLURM_CONF=$work/slurm.conf
slurmctld -D -i -f "$SLURM_CONF" >>"$work/slurmctld.log" 2>&1 &
pids+=($!)
slurmd -D -f "$SLURM_CONF" -N "$node" >>"$work/slurmd.log" 2>&1 &
pids+=($!)
state=
for _ in $(seq 100); do
  state=$(sinfo -h -o %T 2>/dev/null || true)
  [ "$state" = idle ] && break
  sleep 0.2
done
if [ "$state" != idle ]; then
  logs
  echo "FAIL: the private Slurm did not start (node state: '$state')" >&2
  exit 1
fi

# --- submitting as docs/cluster.md shows -----------------------------------------------------
# The tasks find the program on PATH and take this environment (sbatch passes it on), with a
# private TMPDIR to look for leftovers in.
export PATH=$bin_dir:$PATH
export TMPDIR=$work/tmp
share=$work/share

submit() {  # N INPUT_FOLDER OUTPUT_FOLDER [options]; prints the array's job id
  local shards=$1 in=$2 out=$3
  shift 3
  (cd "$work/submit" && sbatch --parsable --array=0-$((shards - 1)) --cpus-per-task=1 --mem=256M \
    "$script" "$in" "$out" "$@")
}
wait_for() {  # JOB: until none of its tasks is pending or running
  for _ in $(seq 600); do
    [ -z "$(squeue -h -j "$1" 2>/dev/null)" ] && return 0
    sleep 0.2
  done
  fail "job $1 did not finish"
  logs
  return 1
}
exit_codes() {  # JOB: "task:code" for each task, by task
  scontrol -o show job "$1" |
    sed -n 's/.*ArrayTaskId=\([0-9]*\).* ExitCode=\([0-9]*\):\([0-9]*\).*/\1:\2/p' | sort -n
}
# The union of the reports of N shards: every document of the archive once.
check_reports() {  # N INPUT_FOLDER OUTPUT_FOLDER EXPECTED_STATUSES WHEN
  python3 - "$3/reports/$1-shards" "$2" "$4" <<'PY' || fail "reports $5"
import collections, glob, json, os, sys
folder, archive, allowed = sys.argv[1], sys.argv[2], sys.argv[3].split(",")
seen = collections.Counter()
statuses = collections.Counter()
for report in glob.glob(os.path.join(folder, "shard-*.jsonl")):
    for line in open(report):
        entry = json.loads(line)
        seen[entry["input"]] += 1
        statuses[entry["status"]] += 1
expected = {os.path.join(archive, name) for name in os.listdir(archive)}
wrong = [s for s in statuses if s not in allowed]
if set(seen) != expected or any(n != 1 for n in seen.values()) or wrong:
    print("reports:", dict(seen), dict(statuses), file=sys.stderr)
    sys.exit(1)
print(dict(statuses))
PY
}
nothing_left() {  # OUTPUT_FOLDER WHEN
  local hidden
  hidden=$(find "$1" -name '.*' -type f)
  [ -z "$hidden" ] || fail "hidden partial files $2: $hidden"
  [ -z "$(ls -A "$TMPDIR")" ] || fail "temporary folders left $2: $(ls -A "$TMPDIR")"
}

"$write_archive" "$share/in" 9 2
"$write_archive" "$share/long" 6 60 Long

# Three tasks over the archive, then the same array again.
job=$(submit 3 "$share/in" "$share/out" --format png)
wait_for "$job"
codes=$(exit_codes "$job" | tr '\n' ' ')
[ "$codes" = "0:0 1:0 2:0 " ] || { fail "first array's exit codes: $codes"; logs; }
check_reports 3 "$share/in" "$share/out" succeeded "after the first array"
images=$(find "$share/out" -name '*.png' | wc -l)
[ "$images" = 18 ] || fail "$images images, not 18"
before=$(find "$share/out" -name '*.png' -printf '%p %T@\n' | sort)

job=$(submit 3 "$share/in" "$share/out" --format png)
wait_for "$job"
codes=$(exit_codes "$job" | tr '\n' ' ')
[ "$codes" = "0:0 1:0 2:0 " ] || fail "resubmission's exit codes: $codes"
check_reports 3 "$share/in" "$share/out" skipped "after the resubmission"
[ "$before" = "$(find "$share/out" -name '*.png' -printf '%p %T@\n' | sort)" ] ||
  fail "the resubmission rewrote images"
nothing_left "$share/out" "after two arrays"

# A task cancelled while it converts: slow pages, one worker, one shard of two.
job=$(submit 2 "$share/long" "$share/slow" --format tif --merge --dpi 600)
for _ in $(seq 300); do
  state=$(squeue -h -j "${job}_1" -o %T 2>/dev/null || true)
  # Under way: its report is open and a merged file is being written.
  [ "$state" = RUNNING ] && [ -f "$share/slow/reports/2-shards/shard-1.jsonl" ] &&
    [ -n "$(find "$share/slow" -name '.Long*.tif.*')" ] && break
  sleep 0.05
done
[ "$state" = RUNNING ] || fail "task 1 never ran (state '$state')"
scancel "${job}_1"
wait_for "$job"
codes=$(exit_codes "$job" | tr '\n' ' ')
[ "$codes" = "0:0 1:130 " ] || { fail "cancelled array's exit codes: $codes"; logs; }
grep -q "interrupted" "$work/submit/vellora-convert-${job}_1.log" ||
  fail "the cancelled task's log does not say it was interrupted"
nothing_left "$share/slow" "after the cancel"

job=$(submit 2 "$share/long" "$share/slow" --format tif --merge --dpi 600)
wait_for "$job"
codes=$(exit_codes "$job" | tr '\n' ' ')
[ "$codes" = "0:0 1:0 " ] || fail "the cancelled array's resubmission: $codes"
check_reports 2 "$share/long" "$share/slow" succeeded,skipped \
  "after the cancelled array's resubmission"
images=$(find "$share/slow" -name '*.tif' | wc -l)
[ "$images" = 6 ] || fail "$images merged images, not 6"
nothing_left "$share/slow" "at the end"

if [ "$failures" -ne 0 ]; then
  exit 1
fi
echo "slurm array: ok"
