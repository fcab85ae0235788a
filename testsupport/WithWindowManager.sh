#!/bin/sh
# Runs a test program beside a window manager on the display xvfb-run made, so that its windows
# get real frames: WithWindowManager.sh <window manager> <program> [arguments]. The program waits
# for the manager itself; the manager is ended with the program. TIRN_WINDOW_MANAGER_PID names the
# manager to the program, which may hold it (SIGSTOP) for a while to stand for a busy one; one the
# program left held is let go on, so that it ends.
manager=$1
shift
"$manager" > /dev/null 2>&1 &
pid=$!
TIRN_WINDOW_MANAGER_PID=$pid "$@"
status=$?
kill "$pid" 2> /dev/null
kill -CONT "$pid" 2> /dev/null
wait "$pid" 2> /dev/null
exit $status
