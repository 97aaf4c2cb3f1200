# Floating-point rules for everything on the simulation path.
#
# Replays and rewinds compare hashes of the memory image after every frame, so
# the same source must give the same bits with every compiler and optimisation
# level: IEEE doubles in SSE2 registers, no fused multiply-add contraction, no
# reassociation, no excess precision, no host-specific instruction sets.
set(YELK_DETERMINISM_FLAGS -ffp-contract=off -fno-fast-math -fno-associative-math
    -fno-reciprocal-math -ftrapping-math)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|amd64")
  # -ffp-contract=off does not reach every pattern: GCC 12's vectoriser
  # still fuses alternating multiply-add/subtract pairs (vfmaddsub) when the
  # target has FMA, as -march=native gives on most machines. Without the
  # instruction sets there is nothing to fuse into: FMA3, FMA4, and AVX-512,
  # whose own encodings of the fused forms -mno-fma leaves enabled (turning
  # off AVX-512F turns off every AVX-512 subset with it).
  list(APPEND YELK_DETERMINISM_FLAGS -msse2 -mfpmath=sse -mno-fma -mno-fma4 -mno-avx512f)
endif()

function(yelk_deterministic target)
  target_compile_options(${target} PRIVATE ${YELK_DETERMINISM_FLAGS})
endfunction()
