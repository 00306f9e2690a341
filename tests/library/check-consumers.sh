#!/usr/bin/env bash
# The library as CMake and pkg-config users take it, each consumer printing
# what tolvanex-batch prints on lines.txt:
#   build-tree BUILD_DIR   find_package(Tolvanex) from a build folder, nothing installed
#   static SOURCE_DIR      built with BUILD_SHARED_LIBS=OFF and installed: a C program
#                          linked -static through pkg-config --static, and a CMake one
#   subproject SOURCE_DIR  add_subdirectory: the library and the programs build, and
#                          no test, benchmark or Python module
set -euo pipefail
mode=$1 dir=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
jobs=${TVX_JOBS:-6}
compare() { "$here/compare-with-batch.sh" "$1" "$here/lines.txt" "$2"; }
# Configures and builds a CMake project quietly, showing its output should it fail.
cmake_build() {
  local source=$1 binary=$2
  shift 2
  { cmake -S "$source" -B "$binary" "$@" && cmake --build "$binary" --parallel "$jobs"; } >"$work/log" 2>&1 ||
    { cat "$work/log" >&2; exit 1; }
}

case $mode in
  build-tree)
    cmake_build "$here/cmake-consumer" "$work/consumer" -DTolvanex_DIR="$dir/library"
    compare "$dir/tolvanex-batch" "$work/consumer/consumer"
    echo "find_package(Tolvanex) from the build folder $dir: the consumer checks out"
    ;;
  static)
    cmake_build "$dir" "$work/build" -DBUILD_SHARED_LIBS=OFF -DTVX_TESTS=OFF -DTVX_BENCH=OFF -DTVX_PYTHON=OFF
    cmake --install "$work/build" --prefix "$work/prefix" >/dev/null
    pc=$(find "$work/prefix" -name tolvanex.pc)
    libdir=$(dirname "$(dirname "$pc")")
    [ -f "$libdir/libtolvanex.a" ] && ! ls "$libdir"/libtolvanex.so* >/dev/null 2>&1
    flags=$(PKG_CONFIG_PATH=$libdir/pkgconfig pkg-config --static --cflags --libs tolvanex)
    echo "pkg-config --static --cflags --libs tolvanex: $flags"
    # shellcheck disable=SC2086
    cc -std=c99 -Wall -Wextra -pedantic -Werror -static "$here/consumer.c" -o "$work/static-consumer" $flags
    if readelf -d "$work/static-consumer" | grep -q NEEDED; then
      echo "the -static consumer needs shared libraries" >&2
      exit 1
    fi
    compare "$work/build/tolvanex-batch" "$work/static-consumer"
    cmake_build "$here/cmake-consumer" "$work/consumer" -DCMAKE_PREFIX_PATH="$work/prefix"
    if readelf -d "$work/consumer/consumer" | grep -q 'libtolvanex'; then
      echo "the CMake consumer of the static library needs a shared one" >&2
      exit 1
    fi
    compare "$work/build/tolvanex-batch" "$work/consumer/consumer"
    echo "libtolvanex.a: a -static C program through pkg-config and a CMake project check out"
    ;;
  subproject)
    cmake_build "$here/cmake-subproject" "$work/vendor" -DTVX_SOURCE="$dir"
    for unwanted in library_tests evaluator_tests evaluator_bench '_tolvanex.*\.so'; do
      if grep -qE "(^|/)$unwanted" <<<"$(find "$work/vendor" -type f)"; then
        echo "as a subproject, Tolvanex built $unwanted" >&2
        exit 1
      fi
    done
    for program in tolvanex tolvanex-pt tolvanex-batch; do [ -x "$work/vendor/tolvanex/$program" ]; done
    compare "$work/vendor/tolvanex/tolvanex-batch" "$work/vendor/consumer"
    echo "as a subproject: the library and the programs, no tests, benchmarks or Python module; the consumer checks out"
    ;;
  *)
    echo "usage: $0 build-tree BUILD_DIR | static SOURCE_DIR | subproject SOURCE_DIR" >&2
    exit 2
    ;;
esac
