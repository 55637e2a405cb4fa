#!/usr/bin/env bash
# Checks the install tree as a user meets it: cmake --install into a fresh prefix, then moves the
# tree elsewhere (nothing may depend on where it was installed), runs the installed demo and
# example programs headless, and builds programs against the tree with pkg-config (C, C++, and
# fully static C programs, one of which draws, saves a PNG and prints a PDF), with
# find_package(Rastelle) and with the installed examples' Makefile.
# Usage: check_install.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?build directory}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/installed" >/dev/null
mv "$work/installed" "$work/moved"
prefix=$work/moved
export RASTELLE_BACKEND=headless

fail() {
  echo "install check: $*" >&2
  exit 1
}

for f in lib/librastelle.so lib/librastelle.a lib/pkgconfig/rastelle.pc \
  lib/cmake/Rastelle/RastelleConfig.cmake include/rastelle/graphics.h \
  include/rastelle/dibutil.h include/rastelle/conio.h include/rastelle/dos.h \
  include/rastelle/process.h include/rastelle/windows.h include/rastelle/rastelle_windows.h \
  bin/grinwell share/rastelle/examples/Makefile \
  share/man/man3/outtextxy.3 share/man/man3/rastelle.3 share/doc/rastelle/porting.md \
  share/doc/rastelle/getting-started.md share/doc/rastelle/reference.md; do
  [[ -e "$prefix/$f" ]] || fail "missing after install: $f"
done

# Every public call has its manual page.
if command -v man >/dev/null; then
  MANPATH="$prefix/share/man" man -P cat outtextxy 2>/dev/null | grep -q 'outtextxy' ||
    fail "man outtextxy finds no page"
fi

# Installed programs carry a run path relative to themselves, never the build tree's.
for prog in "$prefix/bin/grinwell" "$prefix"/libexec/rastelle/examples/*; do
  runpath=$(readelf -d "$prog" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
  [[ "$runpath" == '$ORIGIN/'* ]] || fail "$prog has run path '$runpath'"
done

# The demo, from the moved tree, without LD_LIBRARY_PATH: Esc ends it with status 0 after its
# window has been shown.
shot=$work/grinwell.bmp
env -u LD_LIBRARY_PATH RASTELLE_SNAPSHOT="$shot" RASTELLE_INPUT="wait:800 key:Escape" \
  timeout 60 "$prefix/bin/grinwell" || fail "installed grinwell ended with status $?"
[[ -s "$shot" ]] || fail "installed grinwell left no snapshot"

# Each example with the input its header comment gives (as the tests run them).
for prog in "$prefix"/libexec/rastelle/examples/*; do
  name=$(basename "$prog")
  name=${name#example_}
  input=$(grep -oh 'RASTELLE_INPUT="[^"]*"' "$prefix/share/rastelle/examples/$name".c* | head -n 1 || true)
  input=${input#RASTELLE_INPUT=\"}
  input=${input:-wait:300 key:Escape\"}
  status=0
  env -u LD_LIBRARY_PATH RASTELLE_INPUT="${input%\"}" timeout 60 "$prog" >/dev/null || status=$?
  ((status == 0)) || fail "installed example $name ended with status $status"
done

export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
read -r -a flags <<<"$(pkg-config --cflags --libs rastelle)"
cc -std=c99 -Wall -Wextra -Werror "$root/tests/install/consumer.c" "${flags[@]}" -o "$work/c_prog"
c++ -Wall -Wextra -Werror "$root/tests/install/consumer.cpp" "${flags[@]}" -o "$work/cxx_prog"
read -r -a static_flags <<<"$(pkg-config --static --cflags --libs rastelle)"
# glibc warns that a static program still needs its own shared libraries for name lookups.
cc -static "$root/tests/install/consumer.c" "${static_flags[@]}" -o "$work/static_prog" 2>/dev/null ||
  fail "a -static program does not link"
readelf -d "$work/static_prog" 2>/dev/null | grep -q NEEDED && fail "the -static program is not static"

# A static program that opens a window, draws, saves a PNG and prints to a PDF file; printing to
# a printer is refused with one line that says why.
if ! cc -static "$root/tests/install/draw_save_print.c" "${static_flags[@]}" \
  -o "$work/static_draw" 2>"$work/static_draw.log"; then
  cat "$work/static_draw.log" >&2
  fail "a -static program that draws, saves and prints does not link"
fi
readelf -d "$work/static_draw" 2>/dev/null | grep -q NEEDED && fail "the -static program is not static"
RASTELLE_PRINTER="pdf:$work/static.pdf" timeout 60 "$work/static_draw" "$work/static.png" ||
  fail "the static program ended with status $?"
[[ "$(head -c 8 "$work/static.png" | od -An -tx1 | tr -d ' \n')" == 89504e470d0a1a0a ]] ||
  fail "the static program saved no PNG file"
[[ "$(head -c 5 "$work/static.pdf")" == "%PDF-" ]] || fail "the static program printed no PDF file"
RASTELLE_PRINTER=office timeout 60 "$work/static_draw" "$work/static2.png" 2>"$work/static.err" ||
  fail "the static program ended with status $? when asked to print to a printer"
grep -q "linked with the shared library" "$work/static.err" ||
  fail "a static program asked to print to a printer does not say why it cannot: $(cat "$work/static.err")"
cmake -S "$root/tests/install" -B "$work/cmake-build" -G Ninja \
  -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/cmake-build" >/dev/null
for prog in "$work/c_prog" "$work/cxx_prog" "$work/static_prog" "$work/cmake-build/consumer"; do
  RASTELLE_INPUT="wait:300 key:Escape" timeout 30 "$prog" >/dev/null ||
    fail "$(basename "$prog") ended with status $?"
done

cp -r "$prefix/share/rastelle/examples" "$work/examples"
make -s -C "$work/examples" >/dev/null
echo "install layout: ok"
