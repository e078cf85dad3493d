#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installed metainfo shows the screenshots of the README's "Screenshots" section, in the same
# order, each published under the home page's docs/; and each one the README names is there.
# Usage: metainfo-shows-readme-screenshots.sh README METAINFO_FILE
set -uo pipefail
readme=$1 metainfo=$2

# The pictures of the README's section, up to the next heading.
shown=$(awk '/^## Screenshots/ { inside = 1; next } /^## / { inside = 0 } inside' "$readme" |
  grep -o '](docs/screenshot-[a-z0-9-]*\.png)' | sed 's/^](docs\///; s/)$//')
offered=$(grep -o '<image>[^<]*</image>' "$metainfo" | sed 's/^<image>//; s/<\/image>$//')
published=$(sed 's/.*\/quaverly\/docs\///' <<<"$offered")

failed=0
if [ -z "$shown" ]; then
  echo "no screenshot found in the README's Screenshots section" >&2
  failed=1
fi
if [ "$shown" != "$published" ]; then
  echo "the README shows:" >&2
  printf '%s\n' "$shown" >&2
  echo "the metainfo offers:" >&2
  printf '%s\n' "$offered" >&2
  failed=1
fi
while read -r picture; do
  [ -z "$picture" ] || [ -f "$(dirname "$readme")/docs/$picture" ] || {
    echo "docs/$picture is missing" >&2
    failed=1
  }
done <<<"$shown"
exit $failed
