#!/usr/bin/env bash
# Sanitizer build: a window test program's Qt pool threads (painting and
# smooth scaling start them) have exited before the program does, so that
# their Qt thread data is freed and LeakSanitizer finds nothing. Each thread
# with Qt thread data is made to exit 50 ms late by a preloaded aid; without
# the test main's wait this reports one 152-byte leak per pool thread on
# every run.
# Usage: pooled_threads_exit_first.sh ASAN-RUNTIME DELAY-MODULE APP-TESTS
set -uo pipefail
runtime=$1 delay=$2 tests=$3
status=0
for test in PreviewWindowTest.ClearedListLeavesThePlainCaption \
  PreviewWindowTest.ConversionShowsTheFileUnderItsNewName; do
  out=$(LD_PRELOAD="$runtime:$delay" "$tests" --gtest_filter="$test" 2>&1)
  rc=$?
  fail() { echo "FAIL: $test: $*"; echo "$out" | tail -40; status=1; }
  if [ "$rc" -ne 0 ]; then
    fail "exit $rc"
  elif grep -q LeakSanitizer <<<"$out"; then
    fail "a leak was reported"
  elif ! grep -q 'thread-exit-delay: "Thread (pooled)" exits late' <<<"$out"; then
    fail "no Qt pool thread was delayed: the check did not run what it checks"
  elif ! grep -q 'thread-exit-delay: Qt deleted its thread-data key' <<<"$out"; then
    fail "Qt's key deletion was not seen"
  fi
done
exit $status
