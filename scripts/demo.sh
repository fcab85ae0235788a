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
received=$demo/recebidos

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

started=()
stop_started() {
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
}
trap stop_started EXIT

"$build/bin/reception-server" --listen 127.0.0.1:2001 --work-folder "$received" > "$server_log" 2>&1 &
server=$!
started+=("$server")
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
Reception server: 127.0.0.1:2001, its calls are logged in $server_log,
the packages it receives are kept in $received
In Brevane choose "A:" in the drive list, then "Enviar".
TEXT

if [ $use_xvfb -eq 1 ] && [ -z "${DISPLAY:-}" ]; then
  # Xvfb picks a free display and writes its number to the descriptor it is given.
  display_file=$demo/xvfb.display
  : > "$display_file"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$display_file" 2> "$demo/xvfb.log" &
  started+=("$!")
  for _ in $(seq 100); do
    [ -s "$display_file" ] && break
    sleep 0.1
  done
  number=$(tr -dc '0-9' < "$display_file")
  if [ -z "$number" ]; then
    echo "demo: Xvfb did not start:" >&2
    cat "$demo/xvfb.log" >&2
    exit 1
  fi
  cat <<TEXT
Xvfb started on display :$number (screen 1280x1024); Brevane runs there, invisible, until you stop
it with Ctrl+C. To look at it from another terminal: DISPLAY=:$number import -window root shot.png
TEXT
  DISPLAY=:$number QT_QPA_PLATFORM=xcb "$build/bin/brevane"
else
  "$build/bin/brevane"
fi
