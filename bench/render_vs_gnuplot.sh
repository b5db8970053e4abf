#!/usr/bin/env bash
# The renderer against gnuplot: the time kivotel-render takes to draw the
# start-up view into a PNG, against the time gnuplot takes to draw the same
# 21 x 21 net of the patch (its points as the scene evaluates them, from
# kivotel-net-points) into a 500 x 505 PNG with its png terminal. One
# hyperfine run times both; the ratio of the means is printed at the end.
# Usage: render_vs_gnuplot.sh KIVOTEL-RENDER KIVOTEL-NET-POINTS
set -euo pipefail
render=$1 net_points=$2
target=0.2 # kivotel-render at most this share of gnuplot's time
source "$(dirname "$0")/common.sh"
require hyperfine gnuplot

"$net_points" >"$work/net.dat"
colour=$(sed -n 's/^# net colour \(#[0-9a-f]\{6\}\)$/\1/p' "$work/net.dat")
[ -n "$colour" ] || fail "$net_points gave no net colour"
[ "$(grep -c '^-\?[0-9]' "$work/net.dat")" = 441 ] || fail "$net_points did not give 441 points"

# The net alone, as kivotel draws it: no key, no axes; the view is about the
# start-up one (elevation 30 degrees).
cat >"$work/net.gp" <<GNUPLOT
set terminal png size 500,505
set output '$work/gnuplot.png'
unset key
unset border
unset tics
set view 60, 20
splot '$work/net.dat' with lines linecolor rgb '$colour'
GNUPLOT

# Each once first, so that a failure shows here and not as a timing.
"$render" -o "$work/kivotel.png" || fail "kivotel-render failed"
gnuplot "$work/net.gp" || fail "gnuplot failed"
for picture in kivotel gnuplot; do
  [ -s "$work/$picture.png" ] || fail "$picture drew no picture"
done
echo "gnuplot $(gnuplot --version | awk '{ print $2 "." $4 }'), $(hyperfine --version)"

hyperfine --shell=none --warmup 5 --min-runs 40 --export-csv "$work/times.csv" \
  --command-name kivotel-render "$render -o $work/kivotel.png" \
  --command-name gnuplot "gnuplot $work/net.gp"

# times.csv: command,mean,stddev,median,user,system,min,max (seconds).
awk -F, -v target="$target" '
  NR > 1 { mean[$1] = $2 }
  END {
    if (!("kivotel-render" in mean) || !("gnuplot" in mean) || mean["gnuplot"] <= 0) {
      print "no timings from hyperfine" > "/dev/stderr"; exit 1
    }
    ratio = mean["kivotel-render"] / mean["gnuplot"]
    printf "\nkivotel-render %.2f ms, gnuplot %.2f ms (means): kivotel-render / gnuplot = %.3f", \
      1000 * mean["kivotel-render"], 1000 * mean["gnuplot"], ratio
    printf "   target at most %s: %s\n", target, ratio <= target ? "met" : "MISSED"
  }' "$work/times.csv"
