#!/usr/bin/env bash
# The demo: a diskette folder holding a valid form file, the stand-in reception server on
# 127.0.0.1:2001 and Brevane pointed at both. `--xvfb` runs Brevane under Xvfb when there is
# no display. Called by ./run after the build.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${TIRN_BUILD_DIR:-$root/build}
demo=$build/demo
diskette=$demo/disquete
server_log=$demo/reception-server.log

use_xvfb=0
for argument in "$@"; do
  case $argument in
    --xvfb) use_xvfb=1 ;;
    *) echo "demo: unknown option '$argument' (the only one is --xvfb)" >&2; exit 2 ;;
  esac
done

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ $use_xvfb -eq 0 ]; then
  cat <<TEXT
Built into $build/bin. There is no display, so Brevane was not started.
Run the demo from a desktop session (or with DISPLAY set, e.g. over ssh -X):
    ./run
or, to run it here under Xvfb, invisible, until you stop it with Ctrl+C:
    ./run --xvfb
TEXT
  exit 0
fi

# A fresh diskette each time: the previous run may have left the sent package on it.
rm -rf "$diskette"
mkdir -p "$diskette"
"$build/tools/demo-form" "$diskette/FORMULARIO.TXT"

"$build/bin/reception-server" --listen 127.0.0.1:2001 > "$server_log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  grep -q "Escutando em" "$server_log" && break
  if ! kill -0 "$server" 2>/dev/null; then
    echo "demo: the reception server did not start (is port 2001 on 127.0.0.1 taken?):" >&2
    cat "$server_log" >&2
    exit 1
  fi
  sleep 0.1
done
grep -q "Escutando em" "$server_log" || { echo "demo: the reception server did not answer in time" >&2; exit 1; }

export BREVANE_DRIVES="A=$diskette:removable"
export BREVANE_RECEPTION_HOST=127.0.0.1
cat <<TEXT
Demo diskette: drive A = $diskette (holds FORMULARIO.TXT)
Reception server: 127.0.0.1:2001, its calls are logged in $server_log
In Brevane choose "A:" in the drive list, then "Enviar".
TEXT

if [ $use_xvfb -eq 1 ] && [ -z "${DISPLAY:-}" ]; then
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" "$build/bin/brevane"
else
  "$build/bin/brevane"
fi
