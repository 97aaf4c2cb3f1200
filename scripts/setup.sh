#!/usr/bin/env bash
# Installs the build and test dependencies on a Debian machine (as root) when
# any is missing. Safe to run again: it does nothing when all are present.
set -euo pipefail

# binutils gives objdump, with which a test looks for fused multiply-add
# instructions in the built core.
# libsodium, libccd and libode serve the tests only: independent
# implementations that the crypto, collision and rigid-body tests check against.
# libpng writes the stand-in's screenshots; FreeType and the DejaVu fonts (the
# extra package holds the light and oblique faces) measure and draw its
# user-interface text. SDL2 gives the game its window,
# input devices and sound device.
packages=(cmake ninja-build g++ binutils clang clang-format libclang-rt-14-dev libgtest-dev libgmock-dev
          libbenchmark-dev libsodium-dev libccd-dev libode-dev libpng-dev pkg-config
          libfreetype-dev fonts-dejavu-core fonts-dejavu-extra libsdl2-dev)
# Xvfb (a display without a screen) and x11-utils (xwininfo) serve the run
# check of the window on a real X display.
packages+=(xvfb x11-utils)
# python3 runs the include-order check (scripts/check_layers.py).
packages+=(python3)
# The window's OpenGL back end finds the context's functions through
# libepoxy; Mesa's drivers (with llvmpipe, its software OpenGL) give a
# context where no graphics card's driver does, for the renderer comparison.
packages+=(libepoxy-dev libgl1-mesa-dri libegl-mesa0 libglx-mesa0)
# The versioned multilib compilers, the AArch64 cross compiler and qemu-user
# build and run the core for 32-bit x86 and AArch64 (scripts/cross_check.sh);
# the gcc-multilib metapackage is left out, as it and the cross compiler
# exclude each other.
packages+=(gcc-12-multilib g++-12-multilib g++-12-aarch64-linux-gnu qemu-user-static)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
