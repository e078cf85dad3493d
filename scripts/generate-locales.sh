#!/usr/bin/env bash
# Generates each UTF-8 locale named (de_DE, fi_FI...) that the system lacks, from the sources of
# Debian's package locales, which it installs when missing: the batch command reads the user's
# separators from the C library, which knows only the locales generated.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh locales

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
installed=$(locale -a)
for locale in "$@"; do
  # locale -a writes "fi_FI.utf8" for fi_FI.UTF-8.
  if ! grep -qx "$locale.utf8" <<<"$installed"; then
    echo "Generating the locale $locale.UTF-8"
    $sudo localedef -i "$locale" -c -f UTF-8 -A /usr/share/locale/locale.alias "$locale.UTF-8"
  fi
done
