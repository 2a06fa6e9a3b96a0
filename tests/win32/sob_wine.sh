#!/bin/sh
# sob_wine.sh WINE PROGRAM.exe CASES: runs the Win32 core tests under Wine, in a Wine prefix
# of their own that is removed afterwards. CASES is a POSIX path, handed over as a path of
# Wine's drive Z: (the root folder).
set -eu
wine=$1 programa=$2 casos=$3
prefixo=$(mktemp -d /tmp/manutencao-wine.XXXXXX)
wineserver=$(dirname "$wine")/wineserver
termina() {
    WINEPREFIX=$prefixo "$wineserver" -k 2>/dev/null || true
    rm -rf "$prefixo"
}
trap termina EXIT
export WINEPREFIX="$prefixo" WINEDEBUG=-all
# A console test needs neither .NET, nor the HTML engine, nor menu entries in $HOME: the
# prefix is ready in a few seconds instead of twenty.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY
"$wine" "$programa" "Z:$(printf '%s' "$casos" | tr / '\\')"
