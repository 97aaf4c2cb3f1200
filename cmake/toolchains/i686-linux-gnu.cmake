# A 32-bit x86 build on a 64-bit Debian host, with the host's GCC and its
# multilib libraries (gcc-12-multilib, g++-12-multilib). It names the processor
# as a 32-bit host reports itself, so the determinism flags are chosen as
# they would be there.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)

# Debian's multilib headers reach the kernel's <asm/...> through a link,
# /usr/include/asm, that only the gcc-multilib metapackage installs; that
# package conflicts with the AArch64 cross compiler, so either can be missing.
# Without it the 32-bit build finds the host's own asm headers (they serve
# both word sizes) through a link in the build folder.
set(YELK_I686_FLAGS "-m32")
if(NOT EXISTS /usr/include/asm AND EXISTS /usr/include/x86_64-linux-gnu/asm)
  set(_yelk_asm_root ${CMAKE_BINARY_DIR}/i686-asm-include)
  if(NOT EXISTS ${_yelk_asm_root}/asm)
    file(MAKE_DIRECTORY ${_yelk_asm_root})
    file(CREATE_LINK /usr/include/x86_64-linux-gnu/asm ${_yelk_asm_root}/asm SYMBOLIC)
  endif()
  string(APPEND YELK_I686_FLAGS " -idirafter ${_yelk_asm_root}")
endif()
set(CMAKE_C_FLAGS_INIT "${YELK_I686_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${YELK_I686_FLAGS}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
