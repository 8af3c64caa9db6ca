#!/usr/bin/env bash
# Two test suites at once on one machine, as two developers' checkouts (or CI
# beside a developer) run them: two copies of the tree, each with its own
# build folder, one of them under a folder only its owner may enter, both
# running ./run_tests.sh at the same time. Both must pass, and a bystander's
# `sleep 3151` (the command line of a test's own command) must outlive them.
#   .ci/two_suites.sh [ctest words...]   e.g. -LE slow
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(mktemp -d "${TMPDIR:-/tmp}/viraxial-two-suites-XXXXXX")
bystander=
pids=()
# Each suite leads a session of its own: one this script leaves (a failure,
# an interrupt) is ended whole, by its process group, and nothing else is.
cleanup() {
  # Only a suite not yet waited for: its number cannot have been reused.
  for pid in "${pids[@]}"; do
    if [ -n "$pid" ]; then kill -KILL -- "-$pid" 2>/dev/null || true; fi
  done
  if [ -n "$bystander" ]; then kill "$bystander" 2>/dev/null || true; fi
  chmod -R u+rwX "$root" 2>/dev/null || true
  rm -rf "$root"
}
trap cleanup EXIT
trap "exit 1" INT TERM HUP

copies=("$root/one" "$root/private/two")
mkdir -p "${copies[@]}"
chmod 700 "$root/private"
for copy in "${copies[@]}"; do
  # The files of the checkout as they are now (tracked and new ones, not the ignored).
  git ls-files -z --cached --others --exclude-standard |
    tar --null --files-from=- --ignore-failed-read -cf - | tar -xf - -C "$copy"
done

sleep 3151 &
bystander=$!

# Each suite gets half the processors.
half=$(( ($(nproc 2>/dev/null || echo 2) + 1) / 2 ))
for copy in "${copies[@]}"; do
  (cd "$copy" && VIRAXIAL_JOBS=${VIRAXIAL_JOBS:-$half} exec setsid ./run_tests.sh normal "$@") \
    >"$copy.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!pids[@]}"; do
  status=0
  wait "${pids[$i]}" || status=$?
  pids[i]=
  if [ "$status" = 0 ]; then
    echo "suite in ${copies[$i]}: passed ($(grep -E 'tests passed' "${copies[$i]}.log" | tail -1))"
  else
    echo "suite in ${copies[$i]}: FAILED; its log:"
    tail -n 200 "${copies[$i]}.log"
    failed=1
  fi
done

state=$(ps -o stat= -p "$bystander" 2>/dev/null || true)
case "$state" in
  ''|Z*) echo "the bystander's sleep 3151 (pid $bystander) was ended by a suite"; failed=1 ;;
  *) echo "the bystander's sleep 3151 (pid $bystander) is alive" ;;
esac
exit "$failed"
