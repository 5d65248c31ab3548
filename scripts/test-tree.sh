# The sanitized clang tree that scripts/test and scripts/fuzz share: the libraries carry AddressSanitizer,
# UndefinedBehaviorSanitizer and the fuzzer's coverage instrumentation, and the tree builds the test programs,
# the fuzz targets and the benchmark programs (which scripts/bench --ci runs once each), so that CI compiles the
# engine once for the three. Sourced after env.sh.
QUARN_TEST_BUILD="$QUARN_ROOT/build/test"

# quarn_configure_test_tree: (re)configures the tree; a configured tree with the same options is left as it is.
quarn_configure_test_tree() {
  CC=clang CXX=clang++ cmake -S "$QUARN_ROOT" -B "$QUARN_TEST_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUARN_SANITIZE=ON -DQUARN_WERROR=ON -DQUARN_TESTS=ON -DQUARN_BENCH=ON -DQUARN_FUZZ=ON \
    -DQUARN_JUMBO=ON -DQUARN_JUMBO_TESTS=ON -DQUARN_JUMBO_BATCH="$QUARN_JUMBO_BATCH" -DQUARN_TEST_PCH=ON \
    -DQUARN_LINKER=lld -DQUARN_DEBUG_INFO=-g1 -DQUARN_OPTIMIZE=-O1 -DQUARN_TEST_OPTIMIZE=-O0 \
    -DQUARN_GENERATED_OPTIMIZE=-O0
}

# quarn_sanitizer_env: the run-time options of the tree's sanitized programs, for the tests, the seed writers,
# the fuzz targets and the sweeps' players alike (each is kept when already set).
quarn_sanitizer_env() {
  # The leak checker reads threads' dynamic thread-local blocks from the glibc's own records, not from what it
  # saw of the blocks' allocation: this toolchain's record of them could name garbage ranges, and its thread
  # tracer then crashed at the exit of a player whose GL driver and worker threads had such blocks.
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0}"
  export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$QUARN_ROOT/scripts/lsan.supp:print_suppressions=0}"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
  # The thread-local storage of libraries loaded at run time (the GL driver's compiler, the sound library)
  # gets blocks of its own rather than the static surplus: the leak checker of this toolchain misreads the
  # surplus's blocks as huge ranges, and its thread tracer then crashes at exit.
  export GLIBC_TUNABLES="${GLIBC_TUNABLES:-glibc.rtld.optional_static_tls=0}"
  # The GL driver keeps the shaders it compiled in one cache folder of the tree, not in each run's own home
  # (the tests' home folders start empty, so each player run compiled every shader again): a second run of a
  # shader loads it, about a second less of each player run under the sanitizers.
  export MESA_SHADER_CACHE_DIR="${MESA_SHADER_CACHE_DIR:-$QUARN_TEST_BUILD/gl-shader-cache}"
}
