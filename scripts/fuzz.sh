#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer) into
# build-fuzz/ and runs each for SECONDS (default 600), one after the other:
#   mp3time  the in-memory scan and decoding of the first 4096 bytes;
#   exact    the exact analysis of a whole file.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]   (default: both targets)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift $(($# > 0 ? 1 : 0))
targets=("$@")
((${#targets[@]} > 0)) || targets=(mp3time exact)
build_dir=build-fuzz

clang=$(scripts/require-tool.sh clang++ clang clang)
cmake -S . -B "$build_dir" -DQUAVERLY_FUZZ=ON -DCMAKE_CXX_COMPILER="$clang" >/dev/null
cmake --build "$build_dir" -j"$(nproc)"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# Seeds are made here, not kept: four bytes of file length (little endian), then the head.
fuzz_mp3time() {
  local seeds="$build_dir/fuzz-seeds" corpus="$build_dir/fuzz-corpus"
  mkdir -p "$seeds" "$corpus"

  le32() {
    printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)) \
      $((($1 >> 16) & 255)) $((($1 >> 24) & 255))
  }

  hex() {
    local escaped=""
    for byte in $1; do escaped+="\\x$byte"; done
    printf '%s' "$escaped"
  }

  # seed NAME FILE_LENGTH ZEROS_BEFORE "HEX BYTES"
  seed() {
    {
      printf "$(le32 "$2")"
      head -c "$3" /dev/zero
      printf "$(hex "$4")"
    } >"$seeds/$1"
  }

  seed mpeg1-layer3 4000000 0 "FF FB 90 64"
  seed crc-protected 4812345 0 "FF FA 90 64"
  seed after-tag 4000000 110 "FF FB 90 64"
  seed false-sync 4000000 0 "FF FB F0 00 00 00 FF FB 90 64"
  seed skip-of-five 4000000 0 "FF FB 00 00 FF FB 90 64"
  seed shifted 4000000 0 "0F FF FB 90 64"
  seed shifted-rejected 4000000 0 "0F FF B9 06 40"
  seed reserved-version 4000000 0 "FF EB 93 7F"
  seed reserved-rate 4000000 0 "FF FB 9C 64"
  seed mpeg2-joint 3999944 0 "FF F3 80 64"
  seed mpeg25-single 4000000 0 "FF E3 40 C4"
  seed layer1-padded 4000000 0 "FF FF 92 04"
  seed layer2 4000000 0 "FF FD A8 04"
  seed end-of-head 4000000 4092 "FF FB 90 64"
  seed cut-by-end 4000000 4093 "FF FB 90"
  seed largest 2147483647 0 "FF FF E0 04"
  seed short 4096 0 "FF FB 90 64"

  "$build_dir/tests/fuzz/mp3time_fuzz" -max_total_time="$seconds" -max_len=4100 \
    -print_final_stats=1 "$corpus" "$seeds"
}

# Seeds are whole small files, one for each branch of the analysis and each container ffmpeg
# writes (tests/fuzz/make_exact_seeds.py). The last four bytes of an input also say past which
# offset the reads of a second analysis fail, so that every read's failure is fuzzed.
# Inputs reach 256 KiB, four read windows, so that the window's moves, the growing read of the
# end and files longer than one window are fuzzed. An input that takes more than a few seconds is
# a finding: the work must stay linear in the size.
fuzz_exact() {
  local seeds="$build_dir/exact-seeds" corpus="$build_dir/exact-corpus" python3 ffmpeg
  python3=$(scripts/require-tool.sh python3 python3 Python)
  ffmpeg=$(scripts/require-tool.sh ffmpeg ffmpeg FFmpeg)
  mkdir -p "$corpus"
  "$python3" tests/fuzz/make_exact_seeds.py "$seeds" "$ffmpeg"
  "$build_dir/tests/fuzz/exact_fuzz" -max_total_time="$seconds" -max_len=262144 -timeout=10 \
    -print_final_stats=1 "$corpus" "$seeds"
}

for target in "${targets[@]}"; do
  case "$target" in
  mp3time) fuzz_mp3time ;;
  exact) fuzz_exact ;;
  *)
    echo "scripts/fuzz.sh: no fuzz target '$target' (mp3time, exact)" >&2
    exit 2
    ;;
  esac
done
