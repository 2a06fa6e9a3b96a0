# Qt for Windows (qtbase 6.4.2 for x86_64-w64-mingw32, POSIX threads) for the cross-build.
# shellcheck shell=bash

QT_WINDOWS_VERSAO=6.4.2
QT_WINDOWS_CACHE=${XDG_CACHE_HOME:-$HOME/.cache}/manutencao/qt6-mingw-$QT_WINDOWS_VERSAO
QT_WINDOWS_PACOTE=$RAIZ_PROJETO/../shared/qt6-mingw/qt6-mingw-$QT_WINDOWS_VERSAO.tar.xz

# Prints the folder of Qt for Windows, extracting or building it into the cache first.
qt_windows() {
    if [ -n "${MANUTENCAO_QT_WINDOWS:-}" ]; then
        echo "$MANUTENCAO_QT_WINDOWS"
        return 0
    fi
    if [ ! -f "$QT_WINDOWS_CACHE/lib/cmake/Qt6/Qt6Config.cmake" ]; then
        mkdir -p "$(dirname "$QT_WINDOWS_CACHE")"
        local temp
        temp=$(mktemp -d "$QT_WINDOWS_CACHE.XXXXXX")
        if [ -f "$QT_WINDOWS_PACOTE" ]; then
            msg "extracting Qt for Windows from $QT_WINDOWS_PACOTE"
            tar xJf "$QT_WINDOWS_PACOTE" -C "$temp"
        elif ! "$RAIZ_PROJETO/scripts/compila_qt_windows" "$temp/qt6-mingw-$QT_WINDOWS_VERSAO"; then
            rm -rf "$temp"
            cat >&2 <<TXT
== Qt for Windows is missing: neither $QT_WINDOWS_PACOTE
   nor a build from Debian's qt6-base source package (it needs root or sudo and the
   Debian archive's deb-src entries) could be had. Put the tarball there, or build it once
   on a Debian 12 machine with scripts/compila_qt_windows and point
   MANUTENCAO_QT_WINDOWS at the extracted folder.
TXT
            return 1
        fi
        # Whole or nothing: a run that was interrupted leaves no half folder behind.
        rm -rf "$QT_WINDOWS_CACHE"
        mv "$temp/qt6-mingw-$QT_WINDOWS_VERSAO" "$QT_WINDOWS_CACHE"
        rm -rf "$temp"
    fi
    echo "$QT_WINDOWS_CACHE"
}
