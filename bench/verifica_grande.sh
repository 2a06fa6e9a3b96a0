#!/usr/bin/env bash
# How long --verifica takes on a large installation (2,000 tables beside the suite's own, and
# a table GRD of 5 million rows whose text column VLR the release converts to a number),
# against the server's own time for the very statements the check sent, replayed by psql in
# one session on the same server, in the same round. Also counts the check's reads of GRD
# (it must read a table it needs once at most) and the longest the check stayed silent on
# its standard output (it must say what it reads at least every second).
#
#   bench/verifica_grande.sh            # 3 rounds
#   RODADAS=5 LINHAS=5000000 bench/verifica_grande.sh
#
# Runs apart from the tests: its own stand-in and its own build folder (build-bench/).
set -euo pipefail
source "$(dirname "$0")/../scripts/lib.sh"

RODADAS=${RODADAS:-3}
LINHAS=${LINHAS:-5000000}
TABELAS=${TABELAS:-2000}
[ "$RODADAS" -ge 3 ] || { msg "RODADAS must be at least 3"; exit 2; }
BENCH=$RAIZ_PROJETO/bench
BUILD=$RAIZ_PROJETO/build-bench
TRABALHO=$(mktemp -d /tmp/manutencao-bench.XXXXXX)
chmod 755 "$TRABALHO"
encerra() {
    standin_para "$TRABALHO/standin"
    rm -rf "$TRABALHO"
}
trap encerra EXIT

instala_dependencias
msg "building the benchmark program"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$RAIZ_PROJETO" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
    -DMANUTENCAO_RELEASE="$BENCH/releases/verifica_grande.cpp" >/dev/null
cmake --build "$BUILD" --target manutencao -j"$(nproc)" >/dev/null
PROGRAMA=$BUILD/app/manutencao

standin_inicia "$TRABALHO/standin" "$(porta_livre)" bench
LOG=$TRABALHO/standin/pg/server.log
superusuario() {
    como_dono "$PG_BIN/psql" -h "$TRABALHO/standin/pg" -p "$QUELVANI_PG_PORT" -U postgres -d postgres \
        -qAtX -v ON_ERROR_STOP=1 "$@"
}
export QUELVANI_RAIZ=$TRABALHO/raiz
mkdir -p "$QUELVANI_RAIZ/Quelvani/Dados"

msg "building the installation: $TABELAS tables, GRD with $LINHAS rows"
standin_psql postgres -c 'create database bench'
standin_compat bench
standin_psql bench -c 'create schema "TARNELO" authorization "TARNELO"'
standin_psql bench -f "$RAIZ_PROJETO/fixtures/suite.sql" >/dev/null
standin_psql bench <<SQL
do \$\$ begin
    for i in 1..$TABELAS loop
        execute format('create table t%s (cod numeric(9) not null, dsc varchar(30), obs varchar(60), '
                       'dta timestamp(0), constraint t%s_pk primary key (cod))', i, i);
        execute format('insert into t%s select g, ''item '' || g, null, null from generate_series(1, 20) g', i);
    end loop;
end \$\$;
create table grd (cod numeric(9) not null, vlr varchar(20), constraint grd_pk primary key (cod));
-- Values as an installation keeps weights as text: up to five whole digits and two decimals.
insert into grd select g, (g % 100000)::text || '.' || lpad((g % 100)::text, 2, '0')
    from generate_series(1, $LINHAS) g;
analyze grd;
SQL
# Every statement of the program's sessions reaches the server's log.
superusuario -c "alter database bench set log_statement = 'all'"

mediana() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >"$TRABALHO/programa" ; : >"$TRABALHO/servidor" ; : >"$TRABALHO/silencio"
for rodada in $(seq "$RODADAS"); do
    inicio_log=$(stat -c %s "$LOG")
    # Each line of the check's output with the moment it came.
    inicio=${EPOCHREALTIME/,/.}
    codigo=0
    "$PROGRAMA" --verifica 2>"$TRABALHO/erro" | while IFS= read -r linha; do
        printf '%s %s\n' "${EPOCHREALTIME/,/.}" "$linha"
    done >"$TRABALHO/saida" || codigo=$?
    fim=${EPOCHREALTIME/,/.}
    [ "$codigo" = 0 ] || { cat "$TRABALHO/saida" "$TRABALHO/erro" >&2; exit 1; }
    awk -v a="$inicio" -v b="$fim" 'BEGIN { printf "%.3f\n", b - a }' >>"$TRABALHO/programa"
    # The longest stretch without a line, from the start to the end.
    awk -v a="$inicio" -v b="$fim" '{ if ($1 - a > m) m = $1 - a; a = $1 } END { if (b - a > m) m = b - a; printf "%.3f\n", m }' \
        "$TRABALHO/saida" >>"$TRABALHO/silencio"
    # The statements the check sent, in its session's order: the session's own set-up, the
    # dictionary and the data it read.
    tail -c +"$((inicio_log + 1))" "$LOG" | sed -n 's/^.*LOG:  statement: //p' >"$TRABALHO/comandos.sql"
    leituras_grd=$(grep -ciE ' from GRD( |$)' "$TRABALHO/comandos.sql" || true)
    # The same statements through psql, in one session, timed by the server's clock.
    sed 's/$/;/' "$TRABALHO/comandos.sql" >"$TRABALHO/replay.sql"
    superusuario -c "alter database bench reset log_statement" >/dev/null
    PGPASSWORD=VELQUOR psql -h 127.0.0.1 -p "$QUELVANI_PG_PORT" -U TARNELO -d bench -qAtX \
        -v ON_ERROR_STOP=0 -c 'select extract(epoch from clock_timestamp())' -f "$TRABALHO/replay.sql" \
        -c 'select extract(epoch from clock_timestamp())' 2>/dev/null |
        grep -E '^[0-9]+\.[0-9]+$' | sed -n '1p;$p' | paste -sd' ' |
        awk '{ printf "%.3f\n", $2 - $1 }' >>"$TRABALHO/servidor"
    superusuario -c "alter database bench set log_statement = 'all'" >/dev/null
    msg "round $rodada: --verifica $(tail -1 "$TRABALHO/programa") s, the same statements through psql" \
        "$(tail -1 "$TRABALHO/servidor") s, reads of GRD: $leituras_grd, longest silence $(tail -1 "$TRABALHO/silencio") s"
done
echo "--- what the check said on its last round"
cut -d' ' -f2- "$TRABALHO/saida" | grep -E '^Verificando|^Valores|start with|Falhas|Resultado' || true
echo "--- statements of the last round that read GRD"
grep -iE ' from GRD( |$)' "$TRABALHO/comandos.sql" || true
printf '\n%-46s %s\n' "medians of $RODADAS rounds (load $(cut -d' ' -f1-3 /proc/loadavg))" 'seconds'
printf '%-46s %s\n' "--verifica" "$(mediana <"$TRABALHO/programa")"
printf '%-46s %s\n' "the same statements through psql" "$(mediana <"$TRABALHO/servidor")"
printf '%-46s %s\n' "longest silence on standard output" "$(mediana <"$TRABALHO/silencio")"
