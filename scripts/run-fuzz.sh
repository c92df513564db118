#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer + UBSan) in
# build-fuzz/ and runs each on its seeds and dictionary.
# Usage: scripts/run-fuzz.sh [SECONDS | runs=N] [TARGET...]
#   SECONDS   how long each target runs (default 30)
#   runs=N    run each target for N inputs instead
#   TARGET    cue_sheet playlist_load lyrics settings text_decode engine_open
#             service_answers open_sources cover_file_name
#             (default: all)
# Inputs found to be new are kept in build-fuzz/corpus/<target>/; a crash, a
# sanitizer report, a leak or an input slower than 10 s is written to
# build-fuzz/findings/ and makes the script fail once every target has run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${LIRRA_FUZZ_BUILD_DIR:-$root/build-fuzz}"
limit=(-max_total_time=30)
if [ $# -gt 0 ]; then
  case "$1" in
    runs=*) limit=(-runs="${1#runs=}"); shift ;;
    [0-9]*) limit=(-max_total_time="$1"); shift ;;
  esac
fi
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(cue_sheet playlist_load lyrics settings text_decode engine_open service_answers open_sources cover_file_name)

"$root/scripts/install-deps.sh"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLIRRA_SANITIZE=address -DLIRRA_BUILD_TESTS=OFF -DLIRRA_BUILD_BENCH=ON \
  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build "$build" --target $(printf 'lirra_%s_fuzz ' "${targets[@]}")

# Allocation stacks are not recorded (each costs an unwinding of the stack,
# and the parsers allocate a great deal): run a finding again with
# ASAN_OPTIONS=detect_leaks=1 for its allocation and free stacks.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:malloc_context_size=0:quarantine_size_mb=32"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
mkdir -p "$build/findings"
failed=()
for name in "${targets[@]}"; do
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  # Text formats are line-based: a few hundred bytes reach every rule and
  # keep each run short. Audio needs whole headers and a few frames.
  max_len=512
  [ "$name" = engine_open ] && max_len=16384
  dict=()
  [ -f "$root/bench/fuzz_dict/$name.dict" ] && dict=(-dict="$root/bench/fuzz_dict/$name.dict")
  log="$build/fuzz-$name.log"
  echo "== $name"
  if "$build/bin/lirra_${name}_fuzz" "${limit[@]}" "${dict[@]}" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$build/findings/$name-" \
      "$corpus" "$root/bench/fuzz_corpus/$name" >"$log" 2>&1; then
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$log" || true
  else
    failed+=("$name")
    tail -n 60 "$log"
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found faults in: ${failed[*]} (inputs in $build/findings/)" >&2
  exit 1
fi
