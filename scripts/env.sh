# Shared environment of the build scripts: the ccache folder lives outside the
# clone so that fresh clones reuse it.
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/quarn-ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
QUARN_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
QUARN_JOBS="$(nproc)"
