# shellcheck shell=bash
# What the Windows build scripts share to run tests under wine; they source it after setting
# `wine` and `wineserver`. Not a script of its own.
#
# start_test_wine FOLDER: wine without a display, without its debug chatter, and in a prefix of
# its own in FOLDER that a second run reuses (the first start sets the prefix up, which takes the
# longest). One wine server for the whole run, so that the prefix's services start once and not
# for each test; it and they end with the run, however it ends. A server left by a stopped run
# goes first.
start_test_wine() {
  export WINEPREFIX=$1/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  unset DISPLAY WAYLAND_DISPLAY
  mkdir -p "$WINEPREFIX"
  "$wineserver" --kill 2>/dev/null || true
  "$wineserver" --persistent
  trap '"$wineserver" --kill 2>/dev/null || true' EXIT
  # The services start here, apart from the tests: started by a test, they would hold its output
  # open and the test would never end.
  "$wine" wineboot >/dev/null 2>&1
}
