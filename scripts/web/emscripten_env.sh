# The environment that Debian's emcc needs, sourced by the web scripts: Debian's node modules
# (emcc's JavaScript tools load them) when node is not Debian's own, and a folder of our own for
# emcc's temporary files. The frozen offline cache already holds the multithreaded C and C++
# libraries; ports such as -sUSE_SDL cannot be fetched, and nothing here needs them.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
export EM_CACHE=${EM_CACHE:-/usr/share/emscripten/cache}
if [[ -z ${RASTELLE_EMCC_TMPDIR:-} ]]; then
  RASTELLE_EMCC_TMPDIR=${XDG_CACHE_HOME:-$HOME/.cache}/rastelle-web/tmp
fi
mkdir -p "$RASTELLE_EMCC_TMPDIR"
export TMPDIR=$RASTELLE_EMCC_TMPDIR
