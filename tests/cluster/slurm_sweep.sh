#!/usr/bin/env bash
# A sweep played by scripts/balance_slurm on a single-node Slurm, started here from Debian's
# slurm-wlm and munge as root with all its state in a temp folder and ports of its own, merges
# to the same runs.csv as the sweep played in one process. Every daemon is stopped by its pid.
#
#   tests/cluster/slurm_sweep.sh SKYHOP_SIM SOURCE_DIR
#
# Exits 77 (skipped) when not root or Slurm / munge are not installed.
set -euo pipefail
sim=${1:?skyhop-sim}
src=${2:?source dir}
sweep=(--levels 3-4 --bots idle,skill=0.5 --seeds 1-2)

if [[ $(id -u) -ne 0 ]]; then echo "slurm_sweep: needs root to run slurmd; skipped"; exit 77; fi
for b in munged slurmctld slurmd sbatch sinfo; do
  command -v "$b" >/dev/null || { echo "slurm_sweep: $b not found (scripts/deps.sh); skipped"; exit 77; }
done

T=$(mktemp -d /tmp/skyhop-slurm.XXXXXX)
chmod 755 "$T"
pids=()
stop() {
  local status=$?
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do
    for _ in $(seq 50); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$p" 2>/dev/null || true
  done
  if ((status != 0)); then
    for f in "$T"/*.log; do [[ -f $f ]] && { echo "--- $f"; tail -20 "$f"; }; done
  fi
  rm -rf "$T"
  exit "$status"
}
trap stop EXIT

# Two ports nobody listens on.
read -r ctld_port node_port < <(python3 -c '
import socket
s = [socket.socket() for _ in range(2)]
for x in s: x.bind(("127.0.0.1", 0))
print(*[x.getsockname()[1] for x in s])')

mkdir -p "$T/munge" "$T/state" "$T/spool"
chmod 700 "$T/munge"
dd if=/dev/urandom of="$T/munge/munge.key" bs=1024 count=1 status=none
chmod 400 "$T/munge/munge.key"
munged --force --socket="$T/munge/munge.socket" --key-file="$T/munge/munge.key" \
  --pid-file="$T/munge/munged.pid" --log-file="$T/munged.log" --seed-file="$T/munge/seed"
for _ in $(seq 50); do [[ -s $T/munge/munged.pid ]] && break; sleep 0.1; done
pids+=("$(cat "$T/munge/munged.pid")")

cat >"$T/slurm.conf" <<EOF
ClusterName=skyhoplab
SlurmctldHost=localhost(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$node_port
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$T/munge/munge.socket
CommunicationParameters=NoCtldInAddrAny,NoInAddrAny
StateSaveLocation=$T/state
SlurmdSpoolDir=$T/spool
SlurmctldPidFile=$T/slurmctld.pid
SlurmdPidFile=$T/slurmd.pid
SlurmctldLogFile=$T/slurmctld.log
SlurmdLogFile=$T/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SchedulerType=sched/builtin
JobCompType=jobcomp/none
AccountingStorageType=accounting_storage/none
JobAcctGatherType=jobacct_gather/none
MpiDefault=none
ReturnToService=2
SlurmdParameters=config_overrides
NodeName=localhost NodeAddr=127.0.0.1 CPUs=2 State=UNKNOWN
PartitionName=lab Nodes=localhost Default=YES MaxTime=INFINITE State=UP
EOF
export SLURM_CONF=$T/slurm.conf
slurmctld -D -i -f "$SLURM_CONF" >"$T/slurmctld.out" 2>&1 &
pids+=($!)
slurmd -D -N localhost -f "$SLURM_CONF" >"$T/slurmd.out" 2>&1 &
pids+=($!)
up=""
for _ in $(seq 150); do
  state=$(sinfo -h -n localhost -o %t 2>/dev/null || true)
  if [[ $state == idle* ]]; then up=1; break; fi
  sleep 0.2
done
[[ -n $up ]] || { echo "slurm_sweep: the node did not come up (state \"${state:-}\")"; exit 1; }

"$src/scripts/balance_slurm" --tasks 3 --sim "$sim" --time 10 --out "$T/cluster" -- "${sweep[@]}"
"$sim" balance "${sweep[@]}" --out "$T/one" >/dev/null
if ! cmp -s "$T/cluster/runs.csv" "$T/one/runs.csv"; then
  echo "slurm_sweep: the merged sweep differs from the one played in one process:"
  diff "$T/cluster/runs.csv" "$T/one/runs.csv" || true
  exit 1
fi
rows=$(($(wc -l <"$T/one/runs.csv") - 1))
((rows == 8)) || { echo "slurm_sweep: $rows runs, not 8"; exit 1; }
echo "slurm_sweep: 3 array tasks merged to the same $rows runs as one process"

# The tuner's evaluations go the same way.
printf 'level,skill,pass_rate\n3,0.5,0.5\n4,0.5,0.5\n' >"$T/target.csv"
"$sim" tune --target "$T/target.csv" --vary Global.Role_Speed_Min_1=5:7 --budget 3 --seeds 1 \
  --slurm --slurm-tasks 2 --out "$T/tune" >"$T/tune.log" 2>&1 || { cat "$T/tune.log"; exit 1; }
grep -q '^--set Global.Role_Speed_Min_1=' "$T/tune/best.txt" || { cat "$T/tune.log"; exit 1; }
[[ -s $T/tune/eval-1/runs.csv ]] || { echo "slurm_sweep: no evaluation went through Slurm"; exit 1; }
echo "slurm_sweep: tune --slurm played $(($(wc -l <"$T/tune/evaluations.csv") - 1)) evaluations as array jobs"
