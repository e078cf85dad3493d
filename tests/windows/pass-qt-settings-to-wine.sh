#!/usr/bin/env bash
# Runs the command given (wine and a Windows test program) with the Qt settings of the
# environment handed on to the program. Wine keeps every QT_ variable from Windows programs,
# since they are meant for the Linux side's Qt, and gives WINEQT_NAME to them as QT_NAME: without
# this a test's QT_QPA_PLATFORM=offscreen or QT_SCALE_FACTOR never reaches it.
set -euo pipefail
for name in $(compgen -e); do
  if [[ $name == QT_* ]]; then
    export "WINE$name=${!name}"
  fi
done
exec "$@"
