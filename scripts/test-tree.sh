# The sanitized clang tree that scripts/test and scripts/fuzz share: the libraries carry AddressSanitizer,
# UndefinedBehaviorSanitizer and the fuzzer's coverage instrumentation, and the tree builds both the test
# programs and the fuzz targets, so that CI compiles the engine once for the two. Sourced after env.sh.
QUARN_TEST_BUILD="$QUARN_ROOT/build/test"

# quarn_configure_test_tree: (re)configures the tree; a configured tree with the same options is left as it is.
quarn_configure_test_tree() {
  CC=clang CXX=clang++ cmake -S "$QUARN_ROOT" -B "$QUARN_TEST_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUARN_SANITIZE=ON -DQUARN_WERROR=ON -DQUARN_TESTS=ON -DQUARN_BENCH=OFF -DQUARN_FUZZ=ON \
    -DQUARN_JUMBO=ON -DQUARN_JUMBO_TESTS=ON -DQUARN_JUMBO_BATCH="$QUARN_JUMBO_BATCH" -DQUARN_TEST_PCH=ON \
    -DQUARN_LINKER=lld -DQUARN_DEBUG_INFO=-g1 -DQUARN_OPTIMIZE=-O1 -DQUARN_TEST_OPTIMIZE=-O0 \
    -DQUARN_GENERATED_OPTIMIZE=-O0
}
