# Shared environment of the build scripts: the ccache folder lives outside the
# clone so that fresh clones reuse it. Paths below the clone are hashed relative
# to it (and the compiler maps them out of debug information and __FILE__), so a
# clone at another path hits the same cache entries.
QUARN_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/quarn-ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
export CCACHE_BASEDIR="$QUARN_ROOT"
export CCACHE_NOHASHDIR=1
QUARN_JOBS="$(nproc)"
