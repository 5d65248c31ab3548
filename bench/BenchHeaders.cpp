// The unit that builds the benchmark programs' shared precompiled header (bench/CMakeLists.txt).
