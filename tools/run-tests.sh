#!/usr/bin/env bash
# Every test: the house rules, native (sanitizers), Windows under Wine on a virtual display,
# end-to-end with the real exe, and a short fuzz run.  One line per part; a part that fails prints
# what failed with its output (the whole logs stay in build/).  Prints one closing line with the
# totals; exits non-zero on any failure.
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
jobs=$(nproc)
passed=0; failed=0; status=0

# Adds a part's counts to the totals and ends its line.  A runner that failed without naming a
# failed test (a crash, a timeout, no tests found) counts as one failure, so the totals never
# read "0 failed" on a run that failed.
tally() { # passed, failed, exit status
    local p=$1 f=$2
    [ "$3" != 0 ] && [ "$f" = 0 ] && f=1
    passed=$((passed + p)); failed=$((failed + f))
    if [ "$f" = 0 ]; then
        echo "$p passed"
        return 0
    fi
    status=1
    echo "FAILED ($p passed, $f failed)"
    return 1
}

# ctest's closing summary, "98% tests passed, 1 tests failed out of 127", as "passed failed".
ctest_counts() { # log
    local line
    line=$(grep -Eo '[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$1" | tail -1)
    [ -n "$line" ] || { echo "0 0"; return; }
    sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+)/\2 \1/' <<<"$line" | { read -r t f; echo "$((t - f)) $f"; }
}

# A ctest run that failed: everything but the lines of the tests that passed.
show_ctest_failures() { # log
    grep -Ev '^ *Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed +[0-9.]+ sec$' "$1"
    echo "(whole log: $1)"
}

# The house rules count as one test each: the source format (it lists the files that differ),
# and no exception crossing a window procedure (it lists the procedures that would let one).
for rule in "tools/format.sh --check" tools/check-window-procedures.sh; do
    out=$(bash $rule 2>&1); rc=$?
    echo "$out"
    if [ "$rc" = 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); status=1; fi
done

printf 'native tests ... '
log=build/native-tests.log
(cd build/native && ctest --output-on-failure -j"$jobs") >"$log" 2>&1; rc=$?
read -r p f < <(ctest_counts "$log")
[ "$p" = 0 ] && [ "$f" = 0 ] && rc=1
tally "$p" "$f" "$rc" || show_ctest_failures "$log"

printf 'Windows tests under Wine ... '
log=build/win-tests.log
tools/test-env.sh bash -c "cd build/win && ctest --output-on-failure --timeout 300" >"$log" 2>&1; rc=$?
read -r p f < <(ctest_counts "$log")
[ "$p" = 0 ] && [ "$f" = 0 ] && rc=1
tally "$p" "$f" "$rc" || show_ctest_failures "$log"

if [ -f tests/e2e/run-all.sh ]; then
    printf 'end-to-end tests ... '
    log=build/e2e-tests.log
    mkdir -p dist && cp build/win/app/阿禾青枫贴.exe dist/ 2>/dev/null
    tools/test-env.sh bash tests/e2e/run-all.sh >"$log" 2>&1; rc=$?
    p=$(grep -c '^PASS ' "$log"); f=$(grep -c '^FAIL ' "$log")
    if ! tally "$p" "$f" "$rc"; then
        grep -v '^PASS ' "$log"
        echo "(whole log: $log)"
    fi
fi

printf 'fuzz, 20 s ... '
out=$(bash fuzz/run.sh 20 2>&1); rc=$?
if [ "$rc" = 0 ]; then
    passed=$((passed + 1))
    echo "no finding ($(grep -Eo '^Done [0-9]+ runs' <<<"$out" | sed 's/^Done //'))"
else
    failed=$((failed + 1)); status=1
    echo "FAILED"
    echo "$out"
    echo "(whole log: build/fuzz/last-run.log)"
fi

echo "tests: $passed passed, $failed failed"
exit $status
