# Sourced by the test and run scripts: a throw-away Wine prefix inside the
# build folder, one wineserver and one Xvfb display for the whole run, both
# ended on exit.
#   wine_env_start <prefix-dir>
#   wine_env_stop            (also runs on EXIT)

wine_env_start() {
  export WINEPREFIX="$1"
  export WINEARCH=win64
  export WINEDEBUG=-all
  # No Mono install prompt; the HTML engine is left alone (see notes).
  export WINEDLLOVERRIDES="mscoree="
  mkdir -p "$WINEPREFIX"

  _wine_start_xvfb
  trap wine_env_stop EXIT

  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot --init >/dev/null 2>&1
    wineserver -w
  fi
  # Crashes print a backtrace instead of hanging in a dialog; without a
  # window manager, unmanaged windows avoid a 2 s stall per close/minimise.
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  wineserver -p
  # The first program of a server session starts Wine's services, which keep
  # its stdout and stderr open: started under ctest, they would hold a test's
  # output pipe and ctest would wait for them. Start them here, detached.
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
}

_wine_start_xvfb() {
  local n
  for n in $(seq 90 130); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    WINE_ENV_XVFB_PID=$!
    export DISPLAY=":$n"
    local i
    for i in $(seq 50); do
      [ -e "/tmp/.X11-unix/X$n" ] && return 0
      sleep 0.1
    done
  done
  echo "wine-env: could not start Xvfb" >&2
  return 1
}

wine_env_stop() {
  if [ -n "${WINEPREFIX:-}" ]; then
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
  fi
  if [ -n "${WINE_ENV_XVFB_PID:-}" ]; then
    kill "$WINE_ENV_XVFB_PID" 2>/dev/null || true
    wait "$WINE_ENV_XVFB_PID" 2>/dev/null || true
    WINE_ENV_XVFB_PID=
  fi
}
