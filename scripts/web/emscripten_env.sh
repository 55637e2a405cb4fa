# The environment emcc needs on Debian 12, sourced by the web scripts: Debian's node modules when
# node is not Debian's own (emscripten's tools load them), a folder of our own for emcc's
# temporary files, and a writable copy of nothing else — the frozen cache already holds the
# multithreaded C and C++ libraries (ports such as -sUSE_SDL are not available offline).
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
export EM_CACHE=${EM_CACHE:-/usr/share/emscripten/cache}
if [[ -z ${RASTELLE_EMCC_TMPDIR:-} ]]; then
  RASTELLE_EMCC_TMPDIR=${XDG_CACHE_HOME:-$HOME/.cache}/rastelle-web/tmp
fi
mkdir -p "$RASTELLE_EMCC_TMPDIR"
export TMPDIR=$RASTELLE_EMCC_TMPDIR
