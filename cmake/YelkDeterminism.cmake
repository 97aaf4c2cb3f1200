# Floating-point rules for everything on the simulation path.
#
# Replays and rewinds compare hashes of the memory image after every frame, so
# the same source must give the same bits with every compiler and optimisation
# level: IEEE doubles in SSE2 registers, no fused multiply-add contraction, no
# reassociation, no excess precision, no host-specific instruction sets.
set(YELK_DETERMINISM_FLAGS -ffp-contract=off -fno-fast-math -fno-associative-math
    -fno-reciprocal-math -ftrapping-math)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|amd64")
  list(APPEND YELK_DETERMINISM_FLAGS -msse2 -mfpmath=sse)
endif()

function(yelk_deterministic target)
  target_compile_options(${target} PRIVATE ${YELK_DETERMINISM_FLAGS})
endfunction()
