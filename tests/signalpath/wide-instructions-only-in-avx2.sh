#!/bin/sh
# Fails when any function of the built module outside the AVX2 build of the signal path
# (namespace qor::avx2, and qor::Avx2Build, its face) uses a VEX-encoded instruction or a 256-bit register: such code
# would die on a processor without AVX, also when the SSE path is chosen. This is what
# happens when the linker keeps the AVX2 copy of an inline function for everyone.
set -eu
module=$1
command -v objdump >/dev/null || { echo "objdump missing: skipped"; exit 77; }
objdump -d -C --no-show-raw-insn "$module" | awk '
  /^[0-9a-f]+ <.*>:$/ { fn = $0; next }
  /\t(v[a-z0-9]+ |.*%ymm)/ { wide++; if (fn !~ /qor::(avx2|Avx2Build)::/) { bad[fn]++ } }
  END {
    for (f in bad) { print "wide instructions outside the AVX2 build: " f; failed = 1 }
    if (wide == 0) { print "no wide instructions at all: the AVX2 build is missing"; failed = 1 }
    exit failed
  }'
