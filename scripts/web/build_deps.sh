#!/usr/bin/env bash
# Builds the libraries that the library needs in the browser and emscripten lacks — zlib, libpng,
# libjpeg-turbo, giflib and FreeType, and Google Benchmark for the browser benchmarks — from
# Debian's source packages with emcc, into a cache outside the checkout:
#
#   ${RASTELLE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/rastelle-web}/<key>/{include,lib}
#
# The key is made of the source packages' versions, emcc's version and this script, so a build is
# reused by every later run on the machine until one of them changes. RASTELLE_WEB_THREADS=0
# builds them without threads (no -pthread, and no Google Benchmark), for the single-file pages,
# under a key of their own. Prints the prefix as its last line. Needs the packages of scripts/web/packages.txt; adds a deb-src line to the apt
# sources when there is none.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/web/emscripten_env.sh
source "$here/emscripten_env.sh"

threads=${RASTELLE_WEB_THREADS:-1}
sources=(zlib libpng1.6 libjpeg-turbo giflib freetype benchmark)
steps=(zlib libpng libjpeg giflib freetype benchmark)
if [[ $threads == 0 ]]; then
  sources=(zlib libpng1.6 libjpeg-turbo giflib freetype)
  steps=(zlib libpng libjpeg giflib freetype)
fi
cache_root=${RASTELLE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/rastelle-web}
jobs=${RASTELLE_WEB_JOBS:-4}

log() { printf 'web deps: %s\n' "$*" >&2; }

# Source packages need a deb-src entry; Debian 12's deb822 file names the archives.
ensure_deb_src() {
  if apt-get source --print-uris -qq zlib >/dev/null 2>&1; then return; fi
  local list=/etc/apt/sources.list.d/rastelle-deb-src.sources
  log "adding $list"
  if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$list"
  else
    grep -h '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' \
      >/etc/apt/sources.list.d/rastelle-deb-src.list
  fi
  apt-get update -qq
}

# "name version" of the source package that apt-get source would fetch.
source_version() {
  apt-get source --print-uris -qq "$1" | awk -v pkg="$1" '
    $2 ~ /\.dsc$/ { name = $2; sub(/\.dsc$/, "", name); sub("^" pkg "_", "", name);
                    print pkg, name; exit }'
}

ensure_deb_src
versions=""
for pkg in "${sources[@]}"; do
  line=$(source_version "$pkg")
  [[ -n "$line" ]] || { log "no source package $pkg"; exit 1; }
  versions+="$line"$'\n'
done
emcc_version=$(emcc --version | sed -n 1p)  # sed reads it all: no broken pipe
key=$( (printf '%s' "$versions"; echo "$emcc_version threads=$threads"
  cat "$0" "$here/emscripten_env.sh") |
  sha256sum | cut -c1-16)
prefix=$cache_root/$key
if [[ -f $prefix/.complete ]]; then
  log "reusing $prefix"
  touch "$prefix/.complete"  # last used: builds unused for 30 days are removed (below)
  echo "$prefix"
  exit 0
fi

mkdir -p "$cache_root"
# One builder at a time per key: a second run waits for the first and then reuses its result.
exec 9>"$cache_root/$key.lock"
flock 9
if [[ -f $prefix/.complete ]]; then
  echo "$prefix"
  exit 0
fi
rm -rf "$prefix"
work=$(mktemp -d "$cache_root/build.XXXXXX")
# A build that fails leaves nothing behind.
trap 'rm -rf "$work"; [[ -f $prefix/.complete ]] || rm -rf "$prefix"' EXIT
mkdir -p "$prefix/include" "$prefix/lib"

cflags="-O2 -pthread -fPIC"
[[ $threads == 0 ]] && cflags="-O2 -fPIC"
cmake_common=(-G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_C_FLAGS=$cflags"
  "-DCMAKE_INSTALL_PREFIX=$prefix" -DCMAKE_PREFIX_PATH="$prefix"
  -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF)

fetch() {  # unpacks source package $1 into $work and prints its folder
  (cd "$work" && apt-get source -qq "$1" >"$work/$1.fetch.log" 2>&1) ||
    { cat "$work/$1.fetch.log" >&2; exit 1; }
  find "$work" -mindepth 1 -maxdepth 1 -type d -name "${2:-$1}-*" | head -n 1
}

build_zlib() {
  local src
  src=$(fetch zlib)
  # The static library and its headers only: zlib's CMake also builds its examples.
  (cd "$src" && for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback \
      inffast inflate inftrees trees uncompr zutil; do
      emcc $cflags -DHAVE_UNISTD_H -c "$f.c" -o "$work/zlib_$f.o"; done)
  emar rcs "$prefix/lib/libz.a" "$work"/zlib_*.o
  cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/"
}

build_libpng() {
  local src
  src=$(fetch libpng1.6 libpng1.6)
  emcmake cmake -S "$src" -B "$work/png-build" "${cmake_common[@]}" -DPNG_SHARED=OFF \
    -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_BUILD_ZLIB=OFF -DSKIP_INSTALL_PROGRAMS=ON \
    -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" \
    -DM_LIBRARY="" -DPNG_HARDWARE_OPTIMIZATIONS=OFF >"$work/png.log" 2>&1 ||
    { cat "$work/png.log" >&2; exit 1; }
  cmake --build "$work/png-build" -j "$jobs" --target install >>"$work/png.log" 2>&1 ||
    { tail -40 "$work/png.log" >&2; exit 1; }
}

build_libjpeg() {
  local src
  src=$(fetch libjpeg-turbo)
  emcmake cmake -S "$src" -B "$work/jpeg-build" "${cmake_common[@]}" -DENABLE_SHARED=OFF \
    -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DSIZE_T=4 -DHAVE_SIZE_T=TRUE -DUNSIGNED_LONG=4 -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF \
    -DCMAKE_INSTALL_LIBDIR=lib >"$work/jpeg.log" 2>&1 || { cat "$work/jpeg.log" >&2; exit 1; }
  cmake --build "$work/jpeg-build" -j "$jobs" --target jpeg-static >>"$work/jpeg.log" 2>&1 ||
    { tail -40 "$work/jpeg.log" >&2; exit 1; }
  cp "$work/jpeg-build/libjpeg.a" "$prefix/lib/"
  cp "$src/jpeglib.h" "$src/jmorecfg.h" "$src/jerror.h" "$work/jpeg-build/jconfig.h" \
    "$prefix/include/"
}

build_giflib() {
  local src
  src=$(fetch giflib)
  (cd "$src" && for f in dgif_lib egif_lib gifalloc gif_err gif_hash openbsd-reallocarray \
      quantize; do
      [[ -f $f.c ]] || continue
      emcc $cflags -c "$f.c" -o "$work/gif_$f.o"; done)
  emar rcs "$prefix/lib/libgif.a" "$work"/gif_*.o
  cp "$src/gif_lib.h" "$prefix/include/"
}

build_freetype() {
  local src
  src=$(fetch freetype)
  emcmake cmake -S "$src" -B "$work/ft-build" "${cmake_common[@]}" -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_BZIP2=ON -DFT_REQUIRE_ZLIB=ON -DFT_REQUIRE_PNG=ON \
    -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" \
    -DPNG_PNG_INCLUDE_DIR="$prefix/include" -DPNG_LIBRARY="$prefix/lib/libpng16.a" \
    -DCMAKE_INSTALL_LIBDIR=lib >"$work/ft.log" 2>&1 || { cat "$work/ft.log" >&2; exit 1; }
  cmake --build "$work/ft-build" -j "$jobs" --target install >>"$work/ft.log" 2>&1 ||
    { tail -40 "$work/ft.log" >&2; exit 1; }
}

build_benchmark() {
  local src
  src=$(fetch benchmark)
  emcmake cmake -S "$src" -B "$work/bench-build" "${cmake_common[@]}" "-DCMAKE_CXX_FLAGS=$cflags" \
    -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF \
    -DBENCHMARK_ENABLE_WERROR=OFF -DBENCHMARK_ENABLE_INSTALL=ON -DCMAKE_INSTALL_LIBDIR=lib \
    -DGIT_VERSION="${src##*-}" \
    >"$work/bench.log" 2>&1 || { cat "$work/bench.log" >&2; exit 1; }
  cmake --build "$work/bench-build" -j "$jobs" --target install >>"$work/bench.log" 2>&1 ||
    { tail -40 "$work/bench.log" >&2; exit 1; }
}

for step in "${steps[@]}"; do
  log "building $step"
  "build_$step"
done
# The names the build looks for.
[[ -f $prefix/lib/libpng.a ]] || ln -s libpng16.a "$prefix/lib/libpng.a"
printf '%s' "$versions" >"$prefix/versions.txt"
touch "$prefix/.complete"
# Builds of other keys that no run has used for 30 days.
find "$cache_root" -mindepth 2 -maxdepth 2 -name .complete -mtime +30 -printf '%h\n' |
  while read -r old; do rm -rf "$old" "$old.lock"; done
log "built into $prefix"
echo "$prefix"
