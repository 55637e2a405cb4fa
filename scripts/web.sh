#!/usr/bin/env bash
# Builds Rastelle for the browser and installs it: the web builds of the libraries it needs
# (scripts/web/build_deps.sh, cached outside the checkout), the library with emcc, and an install
# prefix (build/web/prefix unless given) with bin/rastelle-emcc, bin/rastelle-serve, rastelle.pc
# and the page files; then Grinwell as a page, build/web/pages/grinwell.html, built with the
# installed rastelle-emcc as any program is. Try it with:
#
#   build/web/prefix/bin/rastelle-serve build/web/pages    (then open http://127.0.0.1:8000/grinwell.html)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
prefix=$(realpath -m "${1:-build/web/prefix}")
build=build/web/lib
jobs=${RASTELLE_WEB_JOBS:-$(nproc)}
# shellcheck source=scripts/web/emscripten_env.sh
source scripts/web/emscripten_env.sh

deps=$(RASTELLE_WEB_JOBS=$jobs bash scripts/web/build_deps.sh | tail -n 1)
emcmake cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRASTELLE_WERROR=ON \
  -DRASTELLE_WEB_THREADS=ON -DRASTELLE_WEB_DEPS="$deps" -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
cmake --build "$build" -j "$jobs"
cmake --install "$build" >/dev/null
# The library without threads, for single-file pages (rastelle-emcc --single-file), into
# lib/single of the same prefix.
single_deps=$(RASTELLE_WEB_THREADS=0 RASTELLE_WEB_JOBS=$jobs bash scripts/web/build_deps.sh |
  tail -n 1)
emcmake cmake -S . -B "$build-single" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRASTELLE_WERROR=ON \
  -DRASTELLE_WEB_THREADS=OFF -DRASTELLE_WEB_DEPS="$single_deps" -DCMAKE_INSTALL_PREFIX="$prefix" \
  >/dev/null
cmake --build "$build-single" -j "$jobs"
cmake --install "$build-single" >/dev/null
echo "web: installed into $prefix"

mkdir -p build/web/pages
"$prefix/bin/rastelle-emcc" -O2 demo/grinwell.cpp demo/smile_face.cpp -o build/web/pages/grinwell.html
echo "web: Grinwell is build/web/pages/grinwell.html"
