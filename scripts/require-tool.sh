#!/usr/bin/env bash
# Finds an outside program by what it is, not by its name alone: prints the path of the first
# NAME on the PATH whose version text contains MARK. A machine may carry a stand-in of the same
# name (a `convert` that is not ImageMagick); such a one is passed over. When none is found,
# says in one line which Debian package to install and exits with status 1.
#
#   scripts/require-tool.sh NAME PACKAGE MARK
#   scripts/require-tool.sh convert imagemagick ImageMagick   # -> /usr/bin/convert
#
# Sourced, it defines require_tool with the same arguments, for scripts that need several.
require_tool() {
  local name=$1 package=$2 mark=$3 folder candidate known version seen=() folders
  IFS=: read -r -a folders <<<"$PATH"
  for folder in "${folders[@]}"; do
    candidate="${folder:-.}/$name"
    [ -f "$candidate" ] && [ -x "$candidate" ] || continue
    for known in "${seen[@]}"; do
      [ "$candidate" -ef "$known" ] && continue 2
    done
    seen+=("$candidate")
    # Programs disagree on how they are asked for their version; ask both ways, with no input.
    # A few have none (desktop-file-validate): their help text names what they are.
    version=$(timeout 10 "$candidate" --version </dev/null 2>&1
      timeout 10 "$candidate" -version </dev/null 2>&1)
    if [[ "$version" != *"$mark"* ]]; then
      version=$(timeout 10 "$candidate" --help </dev/null 2>&1)
    fi
    if [[ "$version" == *"$mark"* ]]; then
      printf '%s\n' "$candidate"
      return 0
    fi
  done
  if [ ${#seen[@]} -eq 0 ]; then
    echo "$name is not installed: install the Debian package $package" >&2
  else
    echo "$name on the PATH (${seen[*]}) is not $mark: install the Debian package $package" >&2
  fi
  return 1
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -uo pipefail
  if [ $# -ne 3 ]; then
    echo "usage: $0 NAME PACKAGE MARK" >&2
    exit 2
  fi
  require_tool "$@"
fi
