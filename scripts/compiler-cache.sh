# Sourced by the build scripts: when the machine has ccache, `launcher` holds the CMake options that
# compile through it, so a rebuild in a fresh clone takes minutes, not the better part of an hour.
# Paths are taken relative to the checkout and the build folder's own path is left out of the key
# (debug information then names the folder of the first build), so every clone shares the cache.
launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
