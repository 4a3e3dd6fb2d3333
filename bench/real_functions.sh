#!/usr/bin/env bash
# The real elementary functions as one table: runs bench_explog and
# bench_trig from a build folder (default build/), then prints every ratio
# (ours / MPFR at 373 bits) and the geometric mean over all of them.
# Extra arguments go to both programs (e.g. --benchmark_repetitions=3).
set -euo pipefail
dir=${BUILD_DIR:-build}
{
    "$dir/bench_explog" "$@" 2>/dev/null
    "$dir/bench_trig" "$@" 2>/dev/null
} | awk '
    /^function/ { table = 1; next }
    /^geometric mean/ { table = 0; next }
    table && NF == 4 && $4 ~ /^[0-9.]+$/ {
        printf "%-10s %10s %10s %6s\n", $1, $2, $3, $4
        sum += log($4); n++
    }
    END {
        if (n == 0) { print "no ratios read"; exit 1 }
        printf "geometric mean of %d ratios: %.2f\n", n, exp(sum / n)
    }'
