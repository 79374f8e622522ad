# Helpers of the run scripts (sourced): free loopback ports and simulated recorders that are
# stopped when the script exits. Everything stays on loopback.
#   sim_bin       the simulator program (set before use)
#   sim_logs      a folder for their output (made here)
#   sim_pids      the simulators started

sim_logs=$(mktemp -d)
sim_pids=()

free_port() {
  /usr/bin/python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

stop_sims() {
  local pid
  for pid in "${sim_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${sim_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  sim_pids=()
}
trap 'stop_sims; rm -rf "$sim_logs"' EXIT
trap 'exit 130' INT TERM

# start_sim ADDRESS PORT [SWITCHES...]: starts one simulator; sets sim_port to the port it
# listens on, or to "" when it could not start.
start_sim() {
  local address=$1 port=$2
  shift 2
  local log=$sim_logs/$address.txt
  "$sim_bin" --address "$address" --port "$port" "$@" >"$log" 2>&1 &
  local pid=$!
  sim_pids+=("$pid")
  sim_port=
  for _ in $(seq 1 250); do
    sim_port=$(sed -n 's/.*listening on [0-9.]*:\([0-9]*\).*/\1/p' "$log" 2>/dev/null)
    [[ -n $sim_port ]] && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.02
  done
  cat "$log" >&2
  return 0
}
