#!/bin/sh
# linkprobe_harness.sh SIM PROBE SIMARGS ARGS...: starts the simulated recorder SIM on an
# ephemeral loopback port with the options SIMARGS (one word of blank-separated options, or
# just the transfer mode: "binary" or "ascii"), runs PROBE against it with ARGS
# in a fresh temporary folder (the probe's working folder; "@DIR@" stands for it), stops the
# simulator and exits as PROBE did. "@APORT@" in SIMARGS and ARGS is a port for
# announcements, chosen from this shell's process number so that parallel runs differ.
sim=$1 probe=$2 simargs=$3
shift 3
dir=$(mktemp -d) || exit 1
aport=$((20000 + $$ % 40000))
case "$simargs" in
    -*) ;;
    *) simargs="--mode $simargs" ;;
esac
simargs=$(printf '%s' "$simargs" | sed "s|@APORT@|$aport|g")
# exists before the simulator's own redirection opens it
: >"$dir/sim.txt"
# shellcheck disable=SC2086 # the options are meant to split into words
"$sim" --address 127.0.0.1 --port 0 $simargs >"$dir/sim.txt" 2>&1 &
pid=$!
port=
for _ in $(seq 1 1000); do
    port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$dir/sim.txt" 2>/dev/null)
    [ -n "$port" ] && break
    sleep 0.02
done
for arg; do
    shift
    set -- "$@" "$(printf '%s' "$arg" | sed "s|@DIR@|$dir|g; s|@APORT@|$aport|g")"
done
rc=1
if [ -n "$port" ]; then
    (cd "$dir" && "$probe" --recorder 127.0.0.1 --port "$port" "$@")
    rc=$?
fi
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
rm -rf "$dir"
exit "$rc"
