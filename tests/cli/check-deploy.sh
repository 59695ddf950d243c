#!/bin/bash
# Checks the files under deploy/: the scripts parse (and pass shellcheck when it is there), the
# Kubernetes Job splits the work as the command line expects, and the container installs exactly
# the packages of the libraries the built programs and libraries load.
#   check-deploy.sh SOURCE_DIR BUILT_FILE...
set -euo pipefail

source_dir=$1
shift
deploy=$source_dir/deploy
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Scripts.
for script in "$deploy"/parallel/*.sh "$deploy"/slurm/*.sbatch; do
  bash -n "$script" || fail "$script does not parse"
  if command -v shellcheck >/dev/null; then
    shellcheck "$script" || fail "shellcheck: $script"
  fi
done

# The Indexed Job.
if python3 -c 'import yaml' 2>/dev/null; then
  job=$deploy/kubernetes/indexed-job.yaml
  python3 - "$job" "$deploy/Dockerfile" <<'PY' || fail "indexed-job.yaml"
import re, sys, yaml
job = yaml.safe_load(open(sys.argv[1]))
image_uid = int(re.search(r"^USER (\d+)", open(sys.argv[2]).read(), re.M).group(1))
spec = job["spec"]
pod = spec["template"]["spec"]
container = pod["containers"][0]
env = {e["name"]: e.get("value") for e in container.get("env", [])}
script = " ".join(container["args"])
checks = {
    "Indexed completion mode": spec["completionMode"] == "Indexed",
    "SHARDS equals completions": int(env["SHARDS"]) == spec["completions"],
    "retries per index": spec.get("backoffLimitPerIndex", 0) >= 1,
    "pods are not restarted in place": pod["restartPolicy"] == "Never",
    "exit code 1 fails the index": any(
        r["action"] == "FailIndex" and r["onExitCodes"]["values"] == [1]
        and r["onExitCodes"]["containerName"] == container["name"]
        for r in spec["podFailurePolicy"]["rules"] if "onExitCodes" in r),
    "shard from the completion index":
        '--shard "$JOB_COMPLETION_INDEX/$SHARDS"' in script,
    "resumable": "--skip-existing" in script,
    "a report per shard, in a folder of its N":
        '--report "/share/reports/$SHARDS-shards/shard-$JOB_COMPLETION_INDEX.jsonl"' in script,
    "N in no third place": spec.get("maxFailedIndexes") in (None, spec["completions"]),
    "the image's own user": pod["securityContext"]["runAsUser"] == image_uid,
    "the program's exit code is the pod's": script.startswith("exec vellora-convert"),
}
bad = [name for name, ok in checks.items() if not ok]
for name in bad:
    print("indexed-job.yaml:", name, file=sys.stderr)
sys.exit(1 if bad else 0)
PY
else
  echo "python3-yaml missing: the Job's fields are not checked" >&2
fi

# The container's run-time packages: those owning the libraries the built files name, and those
# the engine loads by name when first needed ($VELLORA_LOADED_PACKAGES, from the build).
listed=$(sed -n '/# runtime-packages:begin/,/# runtime-packages:end/p' "$deploy/Dockerfile" |
  grep -v '^#' | tr -d '\134' | tr ' ' '\n' | grep -E '^[a-z0-9][a-z0-9.+-]+$' |
  grep -v -E '^(RUN|apt-get|update|install|rm|&&)$' | sort -u)
needed=$( (
  for file in "$@"; do
    for soname in $(objdump -p "$file" | awk '$1 == "NEEDED" { print $2 }'); do
      path=$(ldd "$file" | awk -v name="$soname" '$1 == name && $2 == "=>" { print $3 }')
      case $path in
        "" | "$source_dir"* | */build*/*) continue ;;  # ours, built beside
      esac
      real=$(readlink -f "$path")
      for candidate in "$path" "$real" "/usr$path" "${path#/usr}" "/usr$real" "${real#/usr}"; do
        if owner=$(dpkg -S "$candidate" 2>/dev/null); then
          echo "${owner%%:*}"
          break
        fi
      done
    done
  done
  [ -z "${VELLORA_LOADED_PACKAGES:-}" ] || printf '%s\n' $VELLORA_LOADED_PACKAGES
  ) | grep -v -E '^(libc6|libgcc-s1|libasan[0-9]*|libubsan[0-9]*)$' | sort -u)
if [ "$listed" != "$needed" ]; then
  fail "Dockerfile run-time packages differ from what the built files load"
  diff <(echo "$listed") <(echo "$needed") | sed 's/^</  only in the Dockerfile:/; s/^>/  needed, not listed:/' >&2 || true
fi

if [ "$failures" -ne 0 ]; then
  exit 1
fi
echo "deploy files: ok"
