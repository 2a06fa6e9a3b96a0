# Cross-compiling the whole program for 64-bit Windows with Qt for Windows: Debian's
# MinGW-w64 compiler with POSIX threads, the one Qt for Windows was built with (its
# libstdc++ and libwinpthread go beside the program). MANUTENCAO_QT_WINDOWS names the
# folder of Qt for Windows; Qt's own tools (moc, rcc, uic) are the host's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
# The compiler checks configure projects of their own, which must see the folder too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MANUTENCAO_QT_WINDOWS)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${MANUTENCAO_QT_WINDOWS})
set(CMAKE_PREFIX_PATH ${MANUTENCAO_QT_WINDOWS})
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
