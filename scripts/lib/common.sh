# Shared by scripts/build and scripts/test: installs what a fresh Debian 12 machine lacks
# and configures the two build trees.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$repo/scripts/lib/remove_tree.sh"
cross_dir=$repo/build/win
dll_dir=$repo/build/dll
native_dir=$repo/build/native
fuzz_dir=$repo/build/fuzz

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Packages the build needs; the i386 ones come from the i386 architecture. markdown-it-py
# makes the release's HTML pages (cmake/release.cmake).
build_packages=(cmake ninja-build googletest g++ g++-mingw-w64-i686-posix g++-mingw-w64-i686-win32
  mingw-w64-i686-dev zip python3-markdown-it python3-mdit-py-plugins)
# fonts-wine gives Wine its own Marlett (the glyphs of caption buttons and check marks).
test_packages=(wine wine32:i386 wine64 xvfb xauth fonts-liberation fonts-wine clang
  libclang-rt-14-dev unzip clang-format)
# The release check opens the release's pages in headless Chromium (scripts/check-release).
release_check_packages=(chromium chromium-driver python3-selenium)

missing_packages() {
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      printf '%s\n' "$package"
    fi
  done
}

# Clones on one machine install one at a time: a second apt-get fails at once on the lock the
# first holds. One lock file for the machine, in the system's folder of lock files.
packages_lock=/run/lock/plugins-packages.lock
[ -d /run/lock ] || packages_lock=/tmp/plugins-packages.lock

ensure_packages() {
  # Inside the Wine 10 root, which brings what its runs need.
  [ "${PLUGINS_PACKAGES_CHECKED:-}" = 1 ] && return 0
  [ -z "$(missing_packages "$@")" ] && return 0
  : 2>/dev/null >>"$packages_lock" || true
  (
    flock 9
    # Another clone may have installed them meanwhile.
    mapfile -t missing < <(missing_packages "$@")
    [ ${#missing[@]} -eq 0 ] && exit 0
    echo "Installing: ${missing[*]}" >&2
    if printf '%s\n' "${missing[@]}" | grep -q ':i386$' &&
      ! dpkg --print-foreign-architectures | grep -qx i386; then
      as_root dpkg --add-architecture i386
    fi
    # Waits for apt's own locks too, which others than these scripts may hold.
    as_root apt-get -o DPkg::Lock::Timeout=600 update -q
    as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -q \
      --no-install-recommends "${missing[@]}"
  ) 9<"$packages_lock"
}

# The deliverable DLLs: win32 thread model, no tests; they are copied into dist/.
configure_dll() {
  cmake -S "$repo" -B "$dll_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-i686-win32.cmake" -DPLUGINS_TESTS=OFF >/dev/null
}

# The Windows tests and benchmarks (posix thread model), which load the deliverable DLLs.
configure_cross() {
  configure_dll
  cmake -S "$repo" -B "$cross_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-i686.cmake" -DPLUGINS_TESTS=ON \
    -DPLUGINS_DLL_TREE="$dll_dir" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
}

# The most a deliverable DLL may weigh, stripped (linked with whole-program optimisation).
dll_size_limit=$((96 * 1024))
# rivelle holds four times the others' features (markup, BMP decoding, layout, display windows,
# the editor dialog): its own code alone is about 80 KB. kestova has Windows 11's looks besides
# its caption colours, themes and animation.
declare -A dll_size_limits=([rivelle.dll]=$((160 * 1024)) [kestova.dll]=$((100 * 1024)))

# Prints the size of every deliverable DLL; fails when one is over the limit.
report_dll_sizes() {
  local dll size limit over=0
  for dll in "$dll_dir"/plugins/*.dll; do
    [ -e "$repo/dist/$(basename "$dll")" ] || continue # a test-only plug-in
    size=$(stat -c %s "$dll")
    printf '%-14s %7d bytes (%d KB)\n' "$(basename "$dll")" "$size" $(((size + 1023) / 1024))
    limit=${dll_size_limits[$(basename "$dll")]:-$dll_size_limit}
    if [ "$size" -gt "$limit" ]; then
      echo "$(basename "$dll") is over the limit of $((limit / 1024)) KB" >&2
      over=1
    fi
  done
  return "$over"
}

# make_release_zip <deliverable tree> <folder>: installs the release into a staging folder,
# adds SHA256SUMS (every file of the release) and zips it as <folder>/plugins-<version>.zip,
# with <folder>/SHA256SUMS beside it holding the zip's own checksum: `sha256sum -c SHA256SUMS`
# holds inside the unpacked folder and wherever the zip and its SHA256SUMS are downloaded to.
# The same commit gives the same bytes: every file gets the time of the commit (or
# SOURCE_DATE_EPOCH), the entries go in one sorted order, and no extra attributes (owner,
# access times) are stored.
make_release_zip() {
  local tree=$1 out=$2 version name stage epoch
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$tree/CMakeCache.txt")
  name=plugins-$version
  stage=$tree/release
  epoch=${SOURCE_DATE_EPOCH:-$(git -C "$repo" log -1 --format=%ct 2>/dev/null || echo 315532800)}
  remove_tree "$stage"
  cmake --install "$tree" --prefix "$stage/$name" >/dev/null
  (cd "$stage/$name" && find . -type f | sed 's|^\./||' | LC_ALL=C sort |
    xargs -d '\n' sha256sum >"$stage/SHA256SUMS")
  mv "$stage/SHA256SUMS" "$stage/$name/SHA256SUMS"
  find "$stage/$name" -exec touch -h -d "@$epoch" {} +
  rm -f "$out/$name.zip" "$out/SHA256SUMS"
  (cd "$stage" && find "$name" -type f | LC_ALL=C sort | TZ=UTC zip -q -X -D "$out/$name.zip" -@)
  (cd "$out" && sha256sum "$name.zip" >SHA256SUMS)
}

configure_native() {
  cmake -S "$repo" -B "$native_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
}

configure_fuzz() {
  CC=clang CXX=clang++ cmake -S "$repo" -B "$fuzz_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPLUGINS_FUZZ=ON >/dev/null
}

jobs() { echo "${JOBS:-$(nproc 2>/dev/null || echo 2)}"; }

# The test tree builds the deliverable tree through `cmake --build`, with as many jobs.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(jobs)}
