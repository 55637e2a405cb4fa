#!/usr/bin/env bash
# Checks the install layout: cmake --install into a fresh prefix, then build programs against it
# with pkg-config (C and C++) and with find_package(Rastelle). Usage: check_install.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?build directory}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
for f in lib/librastelle.so lib/pkgconfig/rastelle.pc lib/cmake/Rastelle/RastelleConfig.cmake \
  include/rastelle/graphics.h include/rastelle/dibutil.h include/rastelle/conio.h \
  include/rastelle/dos.h; do
  [[ -e "$prefix/$f" ]] || { echo "missing after install: $f"; exit 1; }
done
read -r -a flags <<<"$(pkg-config --cflags --libs rastelle)"
cc -std=c99 -Wall -Wextra -Werror "$root/tests/install/consumer.c" "${flags[@]}" -o "$prefix/c_prog"
c++ -Wall -Wextra -Werror "$root/tests/install/consumer.cpp" "${flags[@]}" -o "$prefix/cxx_prog"
cmake -S "$root/tests/install" -B "$prefix/cmake-build" -G Ninja \
  -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$prefix/cmake-build" >/dev/null
for prog in "$prefix/c_prog" "$prefix/cxx_prog" "$prefix/cmake-build/consumer"; do
  RASTELLE_BACKEND=headless timeout 30 "$prog"
done
if [[ -e "$prefix/bin/grinwell" ]]; then echo "grinwell installed to bin/"; fi
echo "install layout: ok"
