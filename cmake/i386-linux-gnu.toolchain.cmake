# The i386 (32-bit x86) build on an x86-64 Debian: the system's gcc/g++ with -m32 (g++-multilib)
# and the :i386 development packages of Debian's multiarch (scripts/install-deps.sh installs them).
#
#   cmake -S . -B build-i386 -DCMAKE_TOOLCHAIN_FILE=cmake/i386-linux-gnu.toolchain.cmake
#
# (scripts/build-i386.sh does this with the options of the lean 32-bit test build.)

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)

set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_C_FLAGS_INIT "-m32")
set(CMAKE_CXX_FLAGS_INIT "-m32")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-m32")

# Libraries, CMake packages and pkg-config files of the i386 architecture only: an x86-64 library
# found by mistake would fail only at link time.
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /lib/x86_64-linux-gnu /usr/lib64 /lib64)
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig")
unset(ENV{PKG_CONFIG_PATH})

# JUCE's CMake package lies in the build machine's architecture folder and checks the pointer
# size; its modules are source, compiled here for i386 (its juceaide tool is never run here).
set(JUCE_DIR "${CMAKE_CURRENT_LIST_DIR}/juce-any-bitness" CACHE PATH "JUCE's CMake package")

# Some kernels run no 32-bit programs (IA-32 emulation switched off, as in some virtual machines):
# there the tests and their discovery run under qemu-i386 (Debian's qemu-user, which the install
# script adds). The launcher chooses the way each time it runs a program, and can be told to use
# qemu-i386 where the kernel runs i386 programs itself.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/run-i386-program.sh")
