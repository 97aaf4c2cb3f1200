# Floating-point rules for everything on the simulation path.
#
# Replays and rewinds compare hashes of the memory image after every frame, so
# the same source must give the same bits with every compiler and optimisation
# level: IEEE doubles in SSE2 registers, no fused multiply-add contraction, no
# reassociation, no excess precision, no host-specific instruction sets.
set(YELK_DETERMINISM_FLAGS -ffp-contract=off -fno-fast-math -fno-associative-math
    -fno-reciprocal-math -ftrapping-math)
# Every name CMake gives an x86 processor, 32- and 64-bit: a 32-bit host
# reports i386 to i686 (or x86 on some systems), and without SSE2 math GCC
# computes there in the x87 unit's 80-bit registers.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^([iI][3-6]86|[xX]86|x86_64|X86_64|AMD64|amd64|x64)$")
  # -ffp-contract=off does not reach every pattern: GCC 12's vectoriser
  # still fuses alternating multiply-add/subtract pairs (vfmaddsub) when the
  # target has FMA, as -march=native gives on most machines. Without the
  # instruction sets there is nothing to fuse into: FMA3, FMA4, and AVX-512,
  # whose own encodings of the fused forms -mno-fma leaves enabled (turning
  # off AVX-512F turns off every AVX-512 subset with it).
  list(APPEND YELK_DETERMINISM_FLAGS -msse2 -mfpmath=sse -mno-fma -mno-fma4 -mno-avx512f)
endif()
# AArch64 has fused multiply-add in its base instruction set; -ffp-contract=off
# above is what keeps the compiler from forming it.

# The flags must take effect, not only be accepted: a build whose doubles are
# evaluated in wider registers (FLT_EVAL_METHOD other than 0) or whose
# compiler contracts anyway gives other bits than every other build, so it is
# refused when configuring rather than found out by a reference replay.
include(CheckCXXSourceCompiles)
set(YELK_DETERMINISM_PROBE [=[
#include <cfloat>
#if !defined(FLT_EVAL_METHOD) || FLT_EVAL_METHOD != 0
#error "floating-point expressions are evaluated in excess precision"
#endif
#if defined(__FAST_MATH__)
#error "fast-math is on"
#endif
#if (defined(__i386__) || defined(__x86_64__)) && !defined(__SSE2_MATH__)
#error "double arithmetic does not use SSE2"
#endif
int main() { return 0; }
]=])
list(JOIN YELK_DETERMINISM_FLAGS " " YELK_DETERMINISM_FLAGS_TEXT)
set(CMAKE_REQUIRED_FLAGS "${YELK_DETERMINISM_FLAGS_TEXT}")
check_cxx_source_compiles("${YELK_DETERMINISM_PROBE}" YELK_DETERMINISM_FLAGS_TAKE_EFFECT)
unset(CMAKE_REQUIRED_FLAGS)
if(NOT YELK_DETERMINISM_FLAGS_TAKE_EFFECT)
  message(FATAL_ERROR "The compiler ${CMAKE_CXX_COMPILER} for ${CMAKE_SYSTEM_PROCESSOR} cannot compile the "
                      "simulation with IEEE double arithmetic and no contraction (flags: "
                      "${YELK_DETERMINISM_FLAGS_TEXT}); its results would not match other builds. "
                      "See CMakeFiles/CMakeError.log of this build folder.")
endif()

function(yelk_deterministic target)
  target_compile_options(${target} PRIVATE ${YELK_DETERMINISM_FLAGS})
endfunction()
