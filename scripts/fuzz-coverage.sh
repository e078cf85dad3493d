#!/usr/bin/env bash
# How much of the exact analysis a fuzz run reached: replays the corpus that scripts/fuzz.sh grew
# for the exact target (build-fuzz/exact-corpus, and its seeds) once through a build with clang's
# source coverage (build-fuzz-coverage/), and prints the line coverage of analysis/exact file by
# file. Run scripts/fuzz.sh SECONDS exact first.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=build-fuzz-coverage
corpus=build-fuzz/exact-corpus
seeds=build-fuzz/exact-seeds
[ -d "$corpus" ] || { echo "fuzz-coverage.sh: no corpus in $corpus: run scripts/fuzz.sh first" >&2; exit 2; }

scripts/install-deps.sh llvm
clang=$(scripts/require-tool.sh clang++ clang clang)
llvm_cov=$(scripts/require-tool.sh llvm-cov llvm LLVM)
llvm_profdata=$(scripts/require-tool.sh llvm-profdata llvm LLVM)

cmake -S . -B "$build_dir" -DQUAVERLY_FUZZ=ON -DCMAKE_CXX_COMPILER="$clang" \
  -DCMAKE_CXX_FLAGS="-fprofile-instr-generate -fcoverage-mapping" >/dev/null
cmake --build "$build_dir" -j"${QUAVERLY_JOBS:-2}" --target exact_fuzz

rm -f "$build_dir"/exact-*.profraw
# -runs=0: each input of the folders is run once, and nothing new is tried.
LLVM_PROFILE_FILE="$build_dir/exact-%p.profraw" ASAN_OPTIONS=detect_leaks=0 \
  "$build_dir/tests/fuzz/exact_fuzz" -runs=0 "$corpus" "$seeds" 2>"$build_dir/replay.log"
"$llvm_profdata" merge -sparse "$build_dir"/exact-*.profraw -o "$build_dir/exact.profdata"
"$llvm_cov" report "$build_dir/tests/fuzz/exact_fuzz" -instr-profile="$build_dir/exact.profdata" \
  analysis/exact/*.cpp
