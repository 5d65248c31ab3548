# Shared environment of the build scripts: the ccache folder lives outside the
# clone so that fresh clones reuse it. Paths below the clone are hashed relative
# to it (and the compiler maps them out of debug information and __FILE__), so a
# clone at another path hits the same cache entries.
QUARN_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/quarn-ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
export CCACHE_BASEDIR="$QUARN_ROOT"
export CCACHE_NOHASHDIR=1
# The test programs' units include the shared precompiled header, which ccache caches only when told that no
# unit depends on definitions made inside it alone or on the time of day (the sources use neither), and that
# headers made during the build (the header itself, the generated class headers) are no race with it: every
# header of a build is written before the units that read it start.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
export QUARN_JOBS="${QUARN_JOBS:-$(nproc)}"
# Sources per jumbo translation unit of the trees built with QUARN_JUMBO.
export QUARN_JUMBO_BATCH="${QUARN_JUMBO_BATCH:-16}"

# quarn_stage <name> <command>...: runs one stage of a script and prints its wall time at its end. With
# QUARN_STAGE_TIMES naming a file (.ci/run sets it), each stage is noted there as it starts and ends, for the
# summary of a whole run.
quarn_stage() {
  # Names of their own: the stage's command may set variables of any common name.
  local quarn_stage_name="$1"
  shift
  local quarn_stage_start quarn_stage_end
  quarn_stage_start="$(date +%s.%N)"
  if [ -n "${QUARN_STAGE_TIMES:-}" ]; then echo "start $quarn_stage_name $quarn_stage_start" >> "$QUARN_STAGE_TIMES"; fi
  "$@"
  quarn_stage_end="$(date +%s.%N)"
  if [ -n "${QUARN_STAGE_TIMES:-}" ]; then echo "end $quarn_stage_name $quarn_stage_end" >> "$QUARN_STAGE_TIMES"; fi
  awk -v n="$quarn_stage_name" -v s="$quarn_stage_start" -v e="$quarn_stage_end" \
    'BEGIN { t = e - s; printf "stage: %s took %d min %04.1f s\n", n, int(t / 60), t - 60 * int(t / 60) }'
}
