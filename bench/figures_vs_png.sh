#!/usr/bin/env bash
# Vector figures against the raster: the time kivotel-render takes to draw
# the start-up view into an SVG and a PDF file, plainly and with the hidden
# lines removed, against the time it takes to draw it plainly into a PNG.
# One hyperfine run times all five; each vector figure's ratio of the means
# to the PNG's is printed at the end. Both vector formats are written as
# text and load no cairo.
# Usage: figures_vs_png.sh KIVOTEL-RENDER
set -euo pipefail
render=$1
target=1.5 # a vector figure at most this many times the PNG's time
source "$(dirname "$0")/common.sh"
require hyperfine

# Each once first, so that a failure shows here and not as a timing.
for format in png svg pdf; do
  "$render" -o "$work/figure.$format" || fail "kivotel-render -o figure.$format failed"
  [ -s "$work/figure.$format" ] || fail "kivotel-render wrote no figure.$format"
done
hyperfine --version

hyperfine --shell=none --warmup 5 --min-runs 40 --export-csv "$work/times.csv" \
  --command-name png "$render -o $work/figure.png" \
  --command-name svg "$render -o $work/figure.svg" \
  --command-name pdf "$render -o $work/figure.pdf" \
  --command-name svg-hidden-removed "$render --hidden remove -o $work/removed.svg" \
  --command-name pdf-hidden-removed "$render --hidden remove -o $work/removed.pdf"

# times.csv: command,mean,stddev,median,user,system,min,max (seconds).
awk -F, -v target="$target" '
  NR > 1 { mean[$1] = $2 }
  END {
    split("svg pdf svg-hidden-removed pdf-hidden-removed", formats, " ")
    if (!("png" in mean) || mean["png"] <= 0) {
      print "no timings from hyperfine" > "/dev/stderr"; exit 1
    }
    for (i = 1; i <= 4; ++i)
      if (!(formats[i] in mean)) {
        print "no timings from hyperfine" > "/dev/stderr"; exit 1
      }
    printf "\nmeans: PNG %.2f ms, SVG %.2f ms, PDF %.2f ms; hidden removed: SVG %.2f ms, PDF %.2f ms\n", \
      1000 * mean["png"], 1000 * mean["svg"], 1000 * mean["pdf"], \
      1000 * mean["svg-hidden-removed"], 1000 * mean["pdf-hidden-removed"]
    for (i = 1; i <= 4; ++i) {
      format = formats[i]
      ratio = mean[format] / mean["png"]
      printf "%s / PNG = %.3f   target at most %s: %s\n", toupper(format), ratio, target, \
        ratio <= target ? "met" : "MISSED"
    }
  }' "$work/times.csv"
