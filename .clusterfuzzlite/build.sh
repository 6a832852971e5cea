#!/bin/bash -eu
# Builds every fuzz target the way fuzzing services expect: the compiler, its
# flags (sanitizer and coverage included) and the fuzzing engine come from the
# service, through $CXX, $CXXFLAGS and $LIB_FUZZING_ENGINE; the sources are in
# $SRC/vantrell, and each target goes to $OUT with its seed corpus beside it
# as <target>_seed_corpus.zip. The targets are C++ only: $CC and $CFLAGS are
# taken as set, and nothing here compiles C with them.
set -eu
: "${CC:?}" "${CFLAGS?}" "${CXX:?}" "${CXXFLAGS?}" "${LIB_FUZZING_ENGINE:?}" "${SRC:?}" "${OUT:?}"

source="$SRC/vantrell"
# $WORK is where a service keeps intermediate files; elsewhere, a directory of
# its own that goes away afterwards.
if [ -n "${WORK:-}" ]; then
  build="$WORK/vantrell-fuzz"
else
  build="$(mktemp -d)"
  trap 'rm -rf "$build"' EXIT
fi

cmake -S "$source/tests/fuzz" -B "$build" -DCMAKE_BUILD_TYPE=None \
  -DCMAKE_CXX_COMPILER="$CXX" -DCMAKE_CXX_FLAGS="$CXXFLAGS" \
  -DVANTRELL_FUZZ_OWN_FLAGS=OFF -DVANTRELL_FUZZ_ENGINE="$LIB_FUZZING_ENGINE"
cmake --build "$build" -j "$(nproc)"

mkdir -p "$OUT"
built=0
for program in "$build"/fuzz_*; do
  [ -f "$program" ] && [ -x "$program" ] || continue
  target="$(basename "$program")"
  seeds="$source/tests/fuzz/corpus/${target#fuzz_}"
  [ -d "$seeds" ] || { echo "build.sh: $target has no seed corpus in $seeds" >&2; exit 1; }
  cp "$program" "$OUT/"
  rm -f "$OUT/${target}_seed_corpus.zip"
  (cd "$seeds" && cmake -E tar cf "$OUT/${target}_seed_corpus.zip" --format=zip -- *)
  built=$((built + 1))
done
[ "$built" -gt 0 ] || { echo "build.sh: no fuzz target was built" >&2; exit 1; }
echo "build.sh: $built fuzz targets and their seed corpora in $OUT"
