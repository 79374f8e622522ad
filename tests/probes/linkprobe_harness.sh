#!/bin/sh
# linkprobe_harness.sh SIM PROBE MODE ARGS...: starts the simulated recorder SIM on an
# ephemeral loopback port with transfer mode MODE, runs PROBE against it with ARGS (where
# "@DIR@" stands for a fresh temporary folder), stops the simulator and exits as PROBE did.
sim=$1 probe=$2 mode=$3
shift 3
dir=$(mktemp -d) || exit 1
"$sim" --address 127.0.0.1 --port 0 --mode "$mode" >"$dir/sim.txt" 2>&1 &
pid=$!
port=
for _ in $(seq 1 200); do
    port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$dir/sim.txt" 2>/dev/null)
    [ -n "$port" ] && break
    sleep 0.02
done
for arg; do
    shift
    set -- "$@" "$(printf '%s' "$arg" | sed "s|@DIR@|$dir|g")"
done
rc=1
if [ -n "$port" ]; then
    "$probe" --recorder 127.0.0.1 --port "$port" "$@"
    rc=$?
fi
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
rm -rf "$dir"
exit "$rc"
