#!/usr/bin/env bash
# Runs one libFuzzer target for FUZZ_SECONDS seconds (default 20), starting
# from its seeds and the corpus of earlier runs; fails if the target fails.
# Usage: run_fuzzer.sh FUZZER SEEDS WORK [LIBFUZZER OPTIONS...]
# The options after WORK are the target's own (fuzz/CMakeLists.txt): its
# dictionaries (-dict), the largest input (-max_len, the reader's size
# limit), the time one input may take (-timeout, seconds) and the memory the
# process may hold (-rss_limit_mb, also the largest single allocation), so
# that an input that makes a reader slow or greedy is a finding like a crash.
set -euo pipefail
fuzzer=$1 seeds=$2 work=$3
shift 3
seconds=${FUZZ_SECONDS:-20}
mkdir -p "$work/corpus" "$work/artifacts"
"$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 "$@" -print_final_stats=1 \
  -artifact_prefix="$work/artifacts/" "$work/corpus" "$seeds" 2>"$work/log" && status=0 || status=$?
# libFuzzer's progress lines are many; keep its summary and anything it found.
grep -v -E '^#[0-9]+\s+(NEW|REDUCE|pulse|INITED)|^INFO: ' "$work/log" | tail -n 60 || true
if [ "$status" -ne 0 ]; then
  echo "$(basename "$fuzzer") failed (status $status); the full log is $work/log" >&2
  echo "reproduce with: $fuzzer $work/artifacts/<file>" >&2
fi
exit "$status"
