# Sourced by the pipeline benchmarks: `corpus` becomes the sample documents' folder, taken from
# $1 when given, else $VELLORA_XPS_CORPUS, else the nearest shared/xps-corpus in a folder above
# the benchmarks (a checkout or any worktree beside it). Exits 2 without a minbar folder there.
find_corpus() {
  local dir
  dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  while [ "$dir" != / ]; do
    dir=$(dirname "$dir")
    [ -d "$dir/shared/xps-corpus" ] && { echo "$dir/shared/xps-corpus"; return; }
  done
}
corpus=${1:-${VELLORA_XPS_CORPUS:-$(find_corpus)}}
if [ -z "$corpus" ] || [ ! -d "$corpus/minbar" ]; then
  echo "no XPS corpus with a minbar folder: pass CORPUS_DIR or set VELLORA_XPS_CORPUS" >&2
  exit 2
fi
