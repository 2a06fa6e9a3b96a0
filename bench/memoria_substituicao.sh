#!/usr/bin/env bash
# The peak memory of phase 16 (text replacement) at two row counts, apart from the tests:
#
#   bench/memoria_substituicao.sh [ROWS_A [ROWS_B]]    # default 100000 and 400000
#
# Builds bench/memoria_substituicao.cpp in build/ (as scripts/test does), starts its own
# stand-in, and prints for each count the process's peak resident memory before and after the
# phase. Memory that stays flat in the rows shows as the same growth at both counts.
set -euo pipefail
source "$(dirname "$0")/../scripts/lib.sh"

LINHAS=("${1:-100000}" "${2:-400000}")
BUILD=${BUILD_DIR:-$RAIZ_PROJETO/build}
compila "$BUILD" >/dev/null
cmake --build "$BUILD" --target memoria_substituicao -j"$(nproc)" >/dev/null

TRABALHO=$(mktemp -d /tmp/manutencao-memoria.XXXXXX)
chmod 755 "$TRABALHO"
encerra() {
    standin_para "$TRABALHO/standin"
    rm -rf "$TRABALHO"
}
trap encerra EXIT
standin_inicia "$TRABALHO/standin" "$(porta_livre)" postgres
standin_compat postgres
# The data folder, where the run writes its journal: without one nothing runs.
mkdir -p "$TRABALHO/raiz/Quelvani/Dados"
export MANUTENCAO_FIXTURE=$RAIZ_PROJETO/fixtures/suite.sql
export MANUTENCAO_COMPAT=$RAIZ_PROJETO/fixtures/oracle_compat.sql
export QUELVANI_RAIZ=$TRABALHO/raiz QT_QPA_PLATFORM=offscreen
for n in "${LINHAS[@]}"; do
    "$BUILD/tests/memoria_substituicao" "$n"
done
