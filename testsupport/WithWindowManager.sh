#!/bin/sh
# Runs a test program beside a window manager on the display xvfb-run made, so that its windows
# get real frames: WithWindowManager.sh <window manager> <program> [arguments]. The program waits
# for the manager itself; the manager is ended with the program.
manager=$1
shift
"$manager" > /dev/null 2>&1 &
pid=$!
"$@"
status=$?
kill "$pid" 2> /dev/null
wait "$pid" 2> /dev/null
exit $status
