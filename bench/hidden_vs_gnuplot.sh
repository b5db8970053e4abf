#!/usr/bin/env bash
# Hidden lines removed, whole processes: kivotel-render drawing the start-up
# view with --hidden remove (and with the shaded surface too) into a PNG, an
# SVG and a PDF, against its plain PNG; and beside them gnuplot drawing the
# same 21 x 21 net (its points as the scene evaluates them, from
# kivotel-net-points) with `set hidden3d` into a 500 x 505 PNG and an SVG.
# One hyperfine run times them all; the ratios of the means are printed at
# the end.
# Usage: hidden_vs_gnuplot.sh KIVOTEL-RENDER KIVOTEL-NET-POINTS
set -euo pipefail
render=$1 net_points=$2
target=1.5 # a figure with hidden lines removed at most this many plain PNGs
source "$(dirname "$0")/common.sh"
require hyperfine gnuplot

"$net_points" >"$work/net.dat"
colour=$(sed -n 's/^# net colour \(#[0-9a-f]\{6\}\)$/\1/p' "$work/net.dat")
[ -n "$colour" ] || fail "$net_points gave no net colour"

# The net with its hidden parts removed by gnuplot, about the start-up view.
for format in png svg; do
  cat >"$work/hidden-$format.gp" <<GNUPLOT
set terminal $format size 500,505
set output '$work/gnuplot.$format'
unset key
unset border
unset tics
set hidden3d
set view 60, 20
splot '$work/net.dat' with lines linecolor rgb '$colour'
GNUPLOT
done

commands=(
  "kivotel plain png" "$render -o $work/plain.png"
  "kivotel hidden png" "$render --hidden remove -o $work/hidden.png"
  "kivotel hidden svg" "$render --hidden remove -o $work/hidden.svg"
  "kivotel hidden pdf" "$render --hidden remove -o $work/hidden.pdf"
  "kivotel hidden shaded png" "$render --hidden remove --surface shaded -o $work/shaded.png"
  "kivotel hidden shaded pdf" "$render --hidden remove --surface shaded -o $work/shaded.pdf"
  "gnuplot hidden3d png" "gnuplot $work/hidden-png.gp"
  "gnuplot hidden3d svg" "gnuplot $work/hidden-svg.gp"
)
# Each once first, so that a failure shows here and not as a timing.
arguments=()
for ((k = 0; k < ${#commands[@]}; k += 2)); do
  ${commands[k + 1]} || fail "${commands[k]} failed"
  arguments+=(--command-name "${commands[k]}" "${commands[k + 1]}")
done
echo "gnuplot $(gnuplot --version | awk '{ print $2 "." $4 }'), $(hyperfine --version)"

hyperfine --shell=none --warmup 3 --min-runs 20 --export-csv "$work/times.csv" "${arguments[@]}"

# times.csv: command,mean,stddev,median,user,system,min,max (seconds).
awk -F, -v target="$target" '
  NR > 1 { mean[$1] = $2 }
  END {
    plain = mean["kivotel plain png"]
    if (plain <= 0) { print "no timings from hyperfine" > "/dev/stderr"; exit 1 }
    printf "\n%-28s %9s %14s\n", "means", "ms", "/ plain PNG"
    n = split("kivotel hidden png,kivotel hidden svg,kivotel hidden pdf,kivotel hidden shaded png,kivotel hidden shaded pdf,gnuplot hidden3d png,gnuplot hidden3d svg", names, ",")
    for (k = 1; k <= n; ++k) {
      name = names[k]
      if (!(name in mean)) continue
      ratio = mean[name] / plain
      printf "%-28s %9.2f %12.2f x", name, 1000 * mean[name], ratio
      if (name ~ /^kivotel hidden (png|svg|pdf)$/)
        printf "   target at most %s x: %s", target, ratio <= target ? "met" : "MISSED"
      printf "\n"
    }
  }' "$work/times.csv"
