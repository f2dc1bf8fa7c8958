#!/usr/bin/env bash
# Runs kestova_bench on a started Wine bed with the recording stand-in dwmapi.dll in the
# prefix's system directory, and puts the prefix's own dwmapi.dll back afterwards.
#   kestova_bench.sh <bed dir> <path of kestova_bench.exe>
set -euo pipefail
bed_dir=${1:?usage: kestova_bench.sh <bed dir> <kestova_bench.exe>}
bench=${2:?usage: kestova_bench.sh <bed dir> <kestova_bench.exe>}
here=$(cd "$(dirname "$0")" && pwd)
wine_bed=@WINE_BED@
system_copy=$("$wine_bed" prefix "$bed_dir")/drive_c/windows/syswow64/dwmapi.dll
saved=$system_copy.kestova-bench-original

cp "$system_copy" "$saved"
trap 'cp "$saved" "$system_copy" && rm -f "$saved"' EXIT
cp "$here/fake-dwm/dwmapi.dll" "$system_copy"
WINEDLLOVERRIDES=dwmapi=n "$wine_bed" run "$bed_dir" "$bench"
