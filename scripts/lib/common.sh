# Shared by scripts/build and scripts/test: installs what a fresh Debian 12 machine lacks
# and configures the two build trees.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cross_dir=$repo/build/win
native_dir=$repo/build/native
fuzz_dir=$repo/build/fuzz

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Packages the build needs; the i386 ones come from the i386 architecture.
build_packages=(cmake ninja-build googletest g++ g++-mingw-w64-i686 mingw-w64-i686-dev)
test_packages=(wine wine32:i386 wine64 xvfb xauth fonts-liberation clang libclang-rt-14-dev
  clang-format)

missing_packages() {
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      printf '%s\n' "$package"
    fi
  done
}

ensure_packages() {
  local missing
  mapfile -t missing < <(missing_packages "$@")
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}" >&2
  if printf '%s\n' "${missing[@]}" | grep -q ':i386$' &&
    ! dpkg --print-foreign-architectures | grep -qx i386; then
    as_root dpkg --add-architecture i386
  fi
  as_root apt-get update -q
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    "${missing[@]}"
}

configure_cross() {
  cmake -S "$repo" -B "$cross_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-i686.cmake" \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
}

configure_native() {
  cmake -S "$repo" -B "$native_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
}

configure_fuzz() {
  CC=clang CXX=clang++ cmake -S "$repo" -B "$fuzz_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPLUGINS_FUZZ=ON >/dev/null
}

jobs() { echo "${JOBS:-$(nproc 2>/dev/null || echo 2)}"; }
