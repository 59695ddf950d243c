#!/bin/bash
# Runs the container command of deploy/kubernetes/indexed-job.yaml (its shell line, with the
# Job's environment) as the Job's pods would: once for each completion index, against a fresh
# volume that holds only the archive (no out/, no reports/), with the manifest's user when this
# runs as root. No Kubernetes is needed: the pods' command is the part that can fail here.
#   run-indexed-job.sh SOURCE_DIR BIN_DIR WRITE_TEST_ARCHIVE
# shellcheck disable=SC2154  # the pod's values are set by an eval below
set -euo pipefail

source_dir=$1
bin_dir=$2
write_archive=$3
manifest=$source_dir/deploy/kubernetes/indexed-job.yaml
if ! python3 -c 'import yaml' 2>/dev/null; then
  echo "python3-yaml missing: skipped"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The pod as the manifest has it: shell line, N, user, where the volume and scratch are mounted.
eval "$(python3 - "$manifest" <<'PY'
import shlex, sys, yaml
job = yaml.safe_load(open(sys.argv[1]))
spec = job["spec"]
pod = spec["template"]["spec"]
container = pod["containers"][0]
env = {e["name"]: e["value"] for e in container["env"]}
mounts = {m["name"]: m["mountPath"] for m in container["volumeMounts"]}
policy = spec["podFailurePolicy"]["rules"]
codes = {r["action"]: r["onExitCodes"]["values"] for r in policy if "onExitCodes" in r}
values = {
    "pod_command": " ".join(container["command"][:-1]),
    "shell_flag": container["command"][-1],
    "line": container["args"][0],
    "shards": env["SHARDS"],
    "completions": spec["completions"],
    "uid": pod["securityContext"]["runAsUser"],
    "gid": pod["securityContext"]["runAsGroup"],
    "share": mounts["share"],
    "scratch": mounts["scratch"],
    "fail_job": " ".join(map(str, codes.get("FailJob", []))),
    "fail_index": " ".join(map(str, codes.get("FailIndex", []))),
}
for name, value in values.items():
    print(f"{name}={shlex.quote(str(value))}")
PY
)"
[ "$shards" = "$completions" ] || fail "SHARDS ($shards) is not completions ($completions)"
[ "$fail_job" = 2 ] || fail "only exit code 2 may fail the whole Job (has: $fail_job)"
[ "$fail_index" = 1 ] || fail "exit code 1 fails its index, and only it (has: $fail_index)"

# The volume as a fresh claim holds it, mounted where the pod sees it: the path is rewritten.
volume=$work/volume
scratch_dir=$work/scratch
"$write_archive" "$volume/in" 7 1
mkdir -p "$scratch_dir"
line=${line//"$share"/"$volume"}
as_pod=()
if [ "$(id -u)" = 0 ] && [ "$uid" != 0 ] && command -v setpriv >/dev/null; then
  chown -R "$uid:$gid" "$volume" "$scratch_dir"
  chmod 755 "$work"
  as_pod=(setpriv --reuid="$uid" --regid="$gid" --clear-groups)
fi

# Runs every index; prints the exit codes, one a line.
run_all() {
  local index
  for ((index = 0; index < completions; index++)); do
    code=0
    env -i PATH="$bin_dir:/usr/bin:/bin" HOME=/nonexistent TMPDIR="$scratch_dir" \
      JOB_COMPLETION_INDEX="$index" SHARDS="$shards" \
      "${as_pod[@]}" "$pod_command" "$shell_flag" "$line" >"$work/pod-$index.log" 2>&1 || code=$?
    echo "$code"
  done
}

# The union of the reports of this N: every document once, in the given status.
check_reports() {
  python3 - "$volume/reports/$shards-shards" "$1" <<'PY' || fail "reports after the $2 round"
import collections, glob, json, os, sys
folder, status = sys.argv[1], sys.argv[2]
seen = collections.Counter()
bad = []
for report in glob.glob(os.path.join(folder, "shard-*.jsonl")):
    for line in open(report):
        entry = json.loads(line)
        seen[os.path.basename(entry["input"])] += 1
        if entry["status"] != status:
            bad.append(f"{entry['input']}: {entry['status']}")
expected = {f"Scan{i:02d}.xps" for i in range(7)}
if set(seen) != expected or any(n != 1 for n in seen.values()) or bad:
    print("reports:", dict(seen), bad, file=sys.stderr)
    sys.exit(1)
PY
}

codes=$(run_all | sort -u | tr '\n' ' ')
[ "$codes" = "0 " ] || fail "first round exit codes: $codes (logs: $(cat "$work"/pod-*.log))"
check_reports succeeded first
images=$(find "$volume/out" -name '*.tif' | wc -l)
[ "$images" = 7 ] || fail "$images images, not 7"
[ -z "$(ls -A "$scratch_dir")" ] || fail "scratch not empty: $(ls -A "$scratch_dir")"

# A retry of the whole Job converts nothing and says so.
codes=$(run_all | sort -u | tr '\n' ' ')
[ "$codes" = "0 " ] || fail "second round exit codes: $codes"
check_reports skipped second

# A volume the pod's user cannot write: exit code 3 (retried, not FailJob), with the reason.
if [ ${#as_pod[@]} -gt 0 ]; then
  rm -rf "$volume/out" "$volume/reports"
  mkdir -m 755 "$volume/out" "$volume/reports"
  chown 0:0 "$volume/out" "$volume/reports"
  codes=$(run_all | sort -u | tr '\n' ' ')
  [ "$codes" = "3 " ] || fail "unwritable volume exit codes: $codes"
  grep -q "Permission denied" "$work/pod-0.log" || fail "no reason: $(cat "$work/pod-0.log")"
else
  echo "not root: the unwritable volume is not tried"
fi

if [ "$failures" -ne 0 ]; then
  exit 1
fi
echo "indexed job command: ok"
