#!/usr/bin/env bash
# Makes each one-line slip of a list, one at a time, and runs the tests that should catch it:
# a slip the tests still pass is said to have survived. The list (tests/mutations.txt by default)
# holds one entry per paragraph:
#
#   name:    ReservedRateIndexAccepted          what the slip is
#   file:    analysis/exact/FrameHeader.cpp     where, from the repository's root
#   from:    frame.rateIndex == kRateIndex) {   the line as it is (indentation aside)
#   to:      frame.rateIndex == 99) {           the line as the slip leaves it
#   build:   exact_tests                        the targets to build, separated by spaces
#   tests:   ^Exact\.                           the CTest regular expression to run
#   except:  ^Cli\.ManPagesInstall$            tests it matches that are not to run (optional)
#
# Lines starting with # are comments. Each file is given back as it was before the next slip,
# and at the end whatever happens (an error, Ctrl-C): the tree is never left changed. The slips
# are built in a build folder of their own (build-mutate, or $QUAVERLY_MUTATE_BUILD_DIR), so that
# the usual build never holds a changed object; without warnings as errors, as a slip that leaves
# a parameter unused is still a slip for the tests to catch.
#
#   scripts/mutate.sh [LIST] [NAME-REGEX]
#
# Before the first slip for a set of tests, those tests run on the tree as it is: a test that
# fails without any slip would "catch" every one. Prints one line per entry (caught, SURVIVED, or
# why the entry could not be tried) and exits with status 1 when any slip survived or any entry
# could not be tried.
set -euo pipefail
cd "$(dirname "$0")/.."
list=${1:-tests/mutations.txt}
only=${2:-.}
build_dir=${QUAVERLY_MUTATE_BUILD_DIR:-build-mutate}
jobs=${QUAVERLY_JOBS:-2}
# A slip may make a loop endless: its test then fails by the timeout, which counts as caught.
timeout=${QUAVERLY_MUTATE_TIMEOUT:-120}

[ -f "$list" ] || { echo "mutate.sh: no list $list" >&2; exit 2; }

scratch=$(mktemp -d)
restore() {
  if [ -n "${changed:-}" ]; then
    cp "$scratch/original" "$changed" # a fresh time stamp: the next build compiles it again
    changed=
  fi
}
trap 'restore; rm -rf "$scratch"' EXIT
trap 'exit 130' INT TERM

export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD/..}
export QT_QPA_PLATFORM=offscreen
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUAVERLY_WERROR=OFF \
    "${launcher[@]}" >/dev/null

caught=0 survived=0 broken=0
declare -A baseline # per set of tests: "pass" or "fail", once run on the tree as it is

# Builds the targets and runs the tests; the test log is left in $scratch/test.log.
build_and_test() {
  # shellcheck disable=SC2086 # the targets are a list
  cmake --build "$build_dir" -j"$jobs" --target $build >"$scratch/build.log" 2>&1 || return 2
  ctest --test-dir "$build_dir" -R "$tests" ${except:+-E "$except"} --timeout "$timeout" \
    -j"$jobs" >"$scratch/test.log" 2>&1
}

# Tries one entry; its fields are in the variables of the same names.
try_entry() {
  local entry=$name
  if [[ ! "$entry" =~ $only ]]; then
    return
  fi
  if [ -z "$file" ] || [ -z "$from" ] || [ -z "$build" ] || [ -z "$tests" ]; then
    echo "INCOMPLETE $entry"
    broken=$((broken + 1))
    return
  fi
  if [ ! -f "$file" ]; then
    echo "NO FILE    $entry ($file)"
    broken=$((broken + 1))
    return
  fi
  # The line, compared without its indentation, must stand exactly once in the file.
  local matches
  matches=$(FROM="$from" awk '{ line = $0; sub(/^[ \t]+/, "", line) } line == ENVIRON["FROM"] { n++ }
                              END { print n + 0 }' "$file")
  if [ "$matches" != 1 ]; then
    echo "NOT ONCE   $entry (the line stands $matches times in $file)"
    broken=$((broken + 1))
    return
  fi
  local set="$tests ${except:-}"
  if [ -z "${baseline[$set]:-}" ]; then
    baseline[$set]=fail
    build_and_test && ! grep -q 'No tests were found' "$scratch/test.log" && baseline[$set]=pass
  fi
  if [ "${baseline[$set]}" != pass ]; then
    echo "BASELINE   $entry (the tests fail, or are missing, without any slip)"
    broken=$((broken + 1))
    return
  fi
  cp "$file" "$scratch/original"
  changed=$file
  FROM="$from" TO="$to" awk '{ line = $0; sub(/^[ \t]+/, "", line) }
    line == ENVIRON["FROM"] { match($0, /^[ \t]*/); print substr($0, 1, RLENGTH) ENVIRON["TO"]; next }
    { print }' "$scratch/original" >"$file"
  local outcome status=0
  build_and_test || status=$?
  if [ "$status" = 2 ]; then
    outcome="NO BUILD  "
    broken=$((broken + 1))
    grep -m1 'error' "$scratch/build.log" >&2 || true
  elif [ "$status" = 0 ]; then
    if grep -q 'No tests were found' "$scratch/test.log"; then
      outcome="NO TESTS  "
      broken=$((broken + 1))
    else
      outcome="SURVIVED  "
      survived=$((survived + 1))
    fi
  elif grep -q 'Not Run' "$scratch/test.log"; then
    # A test whose program was not among the targets built says nothing of the slip.
    outcome="NOT RUN   "
    broken=$((broken + 1))
  else
    outcome="caught    "
    caught=$((caught + 1))
  fi
  restore
  echo "$outcome $entry"
}

name='' file='' from='' to='' build='' tests='' except=''
flush() {
  if [ -n "$name$file$from" ]; then
    try_entry
  fi
  name='' file='' from='' to='' build='' tests='' except=''
}
while IFS= read -r line || [ -n "$line" ]; do
  case "$line" in
    '#'*) continue ;;
    '') flush ;;
    name:*) name=${line#name:} ;;
    file:*) file=${line#file:} ;;
    from:*) from=${line#from:} ;;
    to:*) to=${line#to:} ;;
    build:*) build=${line#build:} ;;
    tests:*) tests=${line#tests:} ;;
    except:*) except=${line#except:} ;;
    *) echo "mutate.sh: $list: cannot read: $line" >&2; exit 2 ;;
  esac
  # The key's own spaces go; the value keeps its own.
  for field in name file from to build tests except; do
    printf -v "$field" '%s' "$(sed 's/^[[:space:]]*//; s/[[:space:]]*$//' <<<"${!field}")"
  done
done <"$list"
flush

echo "caught $caught, survived $survived, not tried $broken"
[ "$survived" = 0 ] && [ "$broken" = 0 ]
