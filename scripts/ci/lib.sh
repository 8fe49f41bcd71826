# Sourced by the stages in scripts/ci/ (from the source tree's root). Each
# stage builds what it needs itself, so that it also runs alone
# (`bash scripts/test.sh 20` on a fresh clone). The build trees:
#
#   build-test-plain     10 builds and tests it; 15, 20 and 40 bring it up to date, 30 configures it
#   build-test-sanitize  10 builds and tests it; 70 brings its program up to date
#   build-test-headless  50 (no SDL)
#   build-test-tools     50 (tools/render_emoji alone)
#   build-test-bench     55 (the benchmarks)
#   build-test-tsan, build-test-fuzz  70
#   build-web            60
#
# A stage that reuses another's tree configures it with the same options and
# builds only the targets it reads: after that stage has run, seconds.

# The compile flags of CI's optimised trees: CI reads only the line tables of
# the debug information (a sanitizer's report, a backtrace), and full -g made
# each build about a third slower on two cores; the sanitizers' trees are
# built at -O1, as their manuals advise, which halves their compile time.
ci_flags_O2=(-DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")
ci_flags_O1=(-DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG")

# ci_configure KIND: configures build-test-KIND: plain, or sanitize (the
# address and undefined-behaviour sanitizers).
ci_configure() {
  local sanitize flags
  case $1 in
    plain) sanitize=OFF flags=("${ci_flags_O2[@]}") ;;
    sanitize) sanitize=ON flags=("${ci_flags_O1[@]}") ;;
    *) echo "ci_configure: no tree build-test-$1" >&2; return 2 ;;
  esac
  cmake -S . -B "build-test-$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIDCARDS_WERROR=ON \
        -DKIDCARDS_SANITIZE=$sanitize -DKIDCARDS_BENCH=OFF "${flags[@]}" >/dev/null
}

# ci_build KIND [TARGET...]: configures build-test-KIND and builds TARGETs, or
# everything; of what is already up to date it says nothing.
ci_build() {
  local kind=$1 targets=()
  shift
  [ $# -gt 0 ] && targets=(--target "$@")
  ci_configure "$kind" || return
  cmake --build "build-test-$kind" -j"${JOBS:-$(nproc)}" "${targets[@]}" | { grep -v '^\[ *[0-9]*%\] Built target' || true; }
}
