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
cleanup() {
  if [ -n "$bystander" ]; then kill "$bystander" 2>/dev/null || true; fi
  chmod -R u+rwX "$root" 2>/dev/null || true
  rm -rf "$root"
}
trap cleanup EXIT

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
pids=()
for copy in "${copies[@]}"; do
  (cd "$copy" && VIRAXIAL_JOBS=${VIRAXIAL_JOBS:-$half} ./run_tests.sh normal "$@") >"$copy.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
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
