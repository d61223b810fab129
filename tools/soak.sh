#!/usr/bin/env bash
# make soak: the long runs — 200 kills of the running note at random moments, ten runs of the
# two computers typing at once through Syncthing (30 s bursts) and five minutes of fuzzing the
# page loader.  Not part of make test.
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
status=0
echo "== 200 kills at random moments"
tools/test-env.sh bash tests/e2e/kill_rounds.sh 200 2>&1 | tee build/soak-kills.log | grep -E '^(FAIL|PASS)|kills survived' || status=1
grep -q '^FAIL' build/soak-kills.log && status=1
echo "== two computers through Syncthing, 10 runs of every scenario"
bash tests/e2e/test_two_computers.sh --runs 10 --burst 30 2>&1 | tee build/soak-two-computers.log |
    grep -E '^(FAIL|PASS|==|run +[0-9]+:|two computers)' || status=1
grep -q '^FAIL' build/soak-two-computers.log && status=1
echo "== fuzzing the page loader for 5 minutes"
bash fuzz/run.sh 300 || status=1
exit $status
