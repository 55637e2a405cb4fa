#!/usr/bin/env bash
# Builds the Debian package from a configured build directory and checks it as a user meets it:
# the package's name, declared dependencies and contents; that apt can resolve its dependencies
# on this machine; then the package unpacked into a fresh root, where the demo and the examples
# run headless and an old-style C program and a C++ program are compiled against the unpacked
# headers and library and run headless. Prints the package's path and size.
# Usage: check_package.sh BUILD_DIR [OUTPUT_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?build directory}" && pwd)
out=${2:-$build/package}
mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -f "$out"/rastelle_*.deb
if ! (cd "$build" && cpack -G DEB -C Release -B "$out" >"$out/cpack.log" 2>&1); then
  cat "$out/cpack.log" >&2
  exit 1
fi
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb=$out/rastelle_${version}_amd64.deb
fail() {
  echo "package check: $*" >&2
  exit 1
}
[[ -f "$deb" ]] || fail "no $deb"

# Declared dependencies: the shared libraries the binaries link (found by dpkg-shlibdeps), the
# fonts the text calls use, and the headers a program's build needs.
depends=$(dpkg-deb --field "$deb" Depends)
# The package names alone, one a line: "libx11-6 (>= 2:1.7.0)" gives libx11-6.
names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*//; s/[[:space:]]//g')
for needed in libc6 libstdc++6 libx11-6 libxext6 libfreetype6 libfontconfig1 libpng16-16 \
  zlib1g libcups2 fonts-liberation fonts-dejavu-core fonts-urw-base35 libx11-dev \
  libfreetype-dev libfontconfig-dev libjpeg-dev; do
  grep -qxF "$needed" <<<"$names" || fail "Depends lacks $needed: $depends"
done
# Packages that ask questions when they are installed (console-setup-linux brings
# keyboard-configuration) must not come with it; scripts/check_package_install.sh tries the
# whole install in a fresh root.
for unwanted in console-setup-linux console-setup keyboard-configuration; do
  grep -qxF "$unwanted" <<<"$names" && fail "Depends names $unwanted, which asks questions"
done
grep -qxF man-db <<<"$(tr ',|' '\n\n' <<<"$(dpkg-deb --field "$deb" Suggests)" | sed 's/[[:space:]]//g')" ||
  fail "the package does not suggest man-db"
contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
for f in usr/lib/librastelle.so.0 usr/lib/librastelle.a usr/include/rastelle/graphics.h \
  usr/include/rastelle/conio.h usr/lib/pkgconfig/rastelle.pc \
  usr/lib/cmake/Rastelle/RastelleConfig.cmake usr/bin/grinwell \
  usr/share/rastelle/examples/Makefile usr/share/man/man3/outtextxy.3 \
  usr/share/man/man3/getch.3 usr/share/doc/rastelle/getting-started.md; do
  grep -qx "\./$f" <<<"$contents" || fail "the package lacks /$f"
done

# apt can install it here: every dependency resolves (a simulation: nothing is changed).
if command -v apt-get >/dev/null; then
  apt-get install --simulate --no-install-recommends "$deb" >/dev/null ||
    fail "apt cannot resolve the package's dependencies"
fi

# Unpacked into a fresh root, everything works from there.
fresh=$(mktemp -d)
trap 'rm -rf "$fresh"' EXIT
dpkg-deb -x "$deb" "$fresh"
export RASTELLE_BACKEND=headless
env -u LD_LIBRARY_PATH RASTELLE_INPUT="wait:800 key:Escape" timeout 60 "$fresh/usr/bin/grinwell" ||
  fail "the packaged grinwell ended with status $?"
for prog in "$fresh"/usr/libexec/rastelle/examples/*; do
  name=$(basename "$prog")
  name=${name#example_}
  input=$(grep -oh 'RASTELLE_INPUT="[^"]*"' "$fresh/usr/share/rastelle/examples/$name".c* | head -n 1 || true)
  input=${input#RASTELLE_INPUT=\"}
  input=${input:-wait:300 key:Escape\"}
  status=0
  env -u LD_LIBRARY_PATH RASTELLE_INPUT="${input%\"}" timeout 60 "$prog" >/dev/null || status=$?
  ((status == 0)) || fail "the packaged example $name ended with status $status"
done
# The package's pkg-config file names the plain /usr paths it is installed at; unpacked here, it
# is read with the unpacked tree as its root, and the programs built run with its library.
pc=$fresh/usr/lib/pkgconfig/rastelle.pc
grep -qx 'prefix=/usr' "$pc" || fail "the package's rastelle.pc does not name /usr: $(head -n 1 "$pc")"
grep -q 'rpath' "$pc" && fail "the package's rastelle.pc gives programs a run path"
export PKG_CONFIG_PATH=$fresh/usr/lib/pkgconfig PKG_CONFIG_SYSROOT_DIR=$fresh
read -r -a flags <<<"$(pkg-config --cflags --libs rastelle)"
[[ " ${flags[*]} " == *" -I$fresh/usr/include/rastelle "* ]] || fail "pkg-config points elsewhere"
cc -Wall -Wextra "$root/tests/porting/old_console.c" "${flags[@]}" -o "$fresh/old_console"
c++ -Wall -Wextra "$root/tests/install/consumer.cpp" "${flags[@]}" -o "$fresh/consumer"
LD_LIBRARY_PATH=$fresh/usr/lib RASTELLE_INPUT="wait:300 text:y key:Up key:Escape" \
  timeout 60 "$fresh/old_console" >/dev/null ||
  fail "an old-style C program built against the package ended with status $?"
LD_LIBRARY_PATH=$fresh/usr/lib RASTELLE_INPUT="wait:300 key:Escape" \
  timeout 60 "$fresh/consumer" >/dev/null ||
  fail "a C++ program built against the package ended with status $?"
echo "package: $deb ($(stat -c %s "$deb") bytes): ok"
