#!/bin/sh
# fifo_run.sh NAME PROBE ARGS...: makes a FIFO named NAME in a fresh temporary folder (nobody
# writes to it), and runs PROBE with ARGS, in which "@DIR@" stands for the folder and
# "@FIFO@" for the FIFO's path. A probe that still runs after 20 s waited for a writer: it is
# stopped and the run fails with "blocked" instead of hanging. Exits as PROBE did.
name=$1 probe=$2
shift 2
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
mkfifo "$dir/$name" || exit 1
for arg; do
    shift
    set -- "$@" "$(printf '%s' "$arg" | sed "s|@FIFO@|$dir/$name|g; s|@DIR@|$dir|g")"
done
timeout 20 "$probe" "$@"
status=$?
[ "$status" = 124 ] && echo "blocked"
exit "$status"
