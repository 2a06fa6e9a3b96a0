#!/usr/bin/env bash
# scripts/run without a display, on a demo installation of its own (DEMO_DIR) and the
# build under test (BUILD_DIR): it photographs the program, then says that the demo server
# keeps running and how to stop it; scripts/run --stop stops it.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
source "$raiz/scripts/lib.sh"

demo=$(mktemp -d /tmp/manutencao-demo.XXXXXX)
chmod 755 "$demo"
saida=$(mktemp)
termina() {
    standin_para "$demo"
    rm -rf "$demo" "$saida"
}
trap termina EXIT
falha() {
    echo "FAIL: $*"
    cat "$saida"
    exit 1
}
rodando() { como_dono "$PG_BIN/pg_ctl" -D "$demo/pg" status >/dev/null 2>&1; }

env -u DISPLAY DEMO_DIR="$demo" "$raiz/scripts/run" >"$saida" 2>&1 || falha "scripts/run ended with $?"
grep -q "^== screenshot of the program: " "$saida" || falha "no screenshot"
tail -n 1 "$saida" | grep -q "stop it with: scripts/run --stop$" || falha "no word on stopping the demo server"
rodando || falha "the demo server is not running"

DEMO_DIR="$demo" "$raiz/scripts/run" --stop >"$saida" 2>&1 || falha "scripts/run --stop ended with $?"
rodando && falha "the demo server still runs after scripts/run --stop"
echo "PASS: scripts/run without a display"
