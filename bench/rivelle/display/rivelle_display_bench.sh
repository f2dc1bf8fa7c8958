#!/usr/bin/env bash
# Runs rivelle_display_bench for samples of 3, 8 and 10 styles, rivelle_floor_bench for 1, 5
# and 8, and the layout bench (which
# draws into a host window of 800 by 600) beside them, each three times in a process of its
# own; prints the first run of each in full, then the minimum, median and maximum of every
# ratio over the three.
#   rivelle_display_bench.sh <bed dir> <path of rivelle_display_bench.exe>
set -euo pipefail
bed_dir=${1:?usage: rivelle_display_bench.sh <bed dir> <rivelle_display_bench.exe>}
bench=${2:?usage: rivelle_display_bench.sh <bed dir> <rivelle_display_bench.exe>}
here=$(cd "$(dirname "$bench")" && pwd)
wine_bed=@WINE_BED@
runs=3
ratios=$(mktemp)
trap 'rm -f "$ratios"' EXIT

run_three() {
  local first=1 output
  for _ in $(seq "$runs"); do
    output=$("$wine_bed" run "$bed_dir" "$@")
    [ "$first" -eq 1 ] && printf '%s\n' "$output"
    first=0
    printf '%s\n' "$output" | grep 'ratio' >>"$ratios" || true
  done
}

(cd "$here" && for styles in 3 8 10; do run_three "$bench" "$styles"; done)
echo "== rivelle_floor_bench: kept paints against the floor"
(cd "$here" && for styles in 1 5 8; do run_three "$here/rivelle_floor_bench.exe" "$styles"; done)
echo "== rivelle_layout_bench (beside the display windows)"
(cd "$here" && run_three "$here/rivelle_layout_bench.exe")

echo "== ratios over $runs runs, each in its own process: min / median / max"
# A ratio line: two blanks, the label, its value, then "(goal <= g)".
awk '{
  sub(/\r$/, "")
  goal = $NF; sub(/[)]$/, "", goal)
  value = $(NF - 3)
  label = $0; sub(/^ +/, "", label); sub(/ +[0-9.]+ +\(goal.*$/, "", label)
  if (!(label in count)) { order[++labels] = label }
  values[label, ++count[label]] = value; goals[label] = goal
}
END {
  for (i = 1; i <= labels; ++i) {
    label = order[i]; n = count[label]
    for (a = 1; a <= n; ++a) { sorted[a] = values[label, a] }
    for (a = 1; a <= n; ++a) for (b = a + 1; b <= n; ++b)
      if (sorted[b] < sorted[a]) { t = sorted[a]; sorted[a] = sorted[b]; sorted[b] = t }
    printf "  %-58s %.3f / %.3f / %.3f   (goal <= %s)\n", label, sorted[1],
      sorted[int((n + 1) / 2)], sorted[n], goals[label]
  }
}' "$ratios"
