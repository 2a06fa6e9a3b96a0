#!/usr/bin/env bash
# How long phase 20 (the screen catalogue, 5 stock branches and 10 active administrators:
# 21,662 statements) and phase 22 (the stock report over 20,000 packing lists) take from F5
# to the success dialog, against psql replaying the very statements the program sent, in
# one session, on the same server, in the same run. Prints the medians and their ratio, and
# the same statements through Qt's ODBC driver in a bare loop (bench/reexecuta_odbc.cpp), to
# tell the driver stack's share from the program's, and in a bare loop on the program's own
# path (one ODBC statement handle kept from one statement to the next); the four are timed
# in turn in every round, each on a fresh copy of the same data, and a table of the medians
# ends the output, with the median of the rounds' own program / one-handle loop ratios.
#
#   bench/fases_telas_romaneio.sh            # 5 rounds per phase
#   RODADAS=9 DISPLAY_BENCH=:48 bench/fases_telas_romaneio.sh
#   FIXA_CPU=0 bench/fases_telas_romaneio.sh # processors left to the scheduler
#   JUNTOS=1 bench/fases_telas_romaneio.sh   # the program and the one-handle loop at once
#   GUARDA_PROGRAMAS=DIR bench/fases_telas_romaneio.sh       # keeps the programs built, in DIR
#   JUNTOS=1 COMPARA_COM=DIR bench/fases_telas_romaneio.sh   # this tree against DIR's programs
#
# A processor of this kind of virtual machine runs the same work at speeds 1.7-fold apart,
# in spells of about a second, each processor on its own: two runs a few seconds apart can
# differ by that much whatever they run. With JUNTOS=1, each round runs the program and the
# one-handle loop at the same time on processor 0, each on its own copy of the data, so that
# both meet the same spells; the scheduler's record of processor 0 (perf sched) then gives
# each side's processor time: the program's phases' thread, its other threads until its
# dialog is up and its server session, against the loop and its server session. With
# COMPARA_COM, the rounds alternate two by two between the programs built from this tree and
# those kept in DIR by an earlier run (GUARDA_PROGRAMAS), and each gets its own median: a
# change is judged against the program before it in the same run.
#
# Runs apart from the tests: its own stand-in, its own build folder (build-bench/), the
# program on the X display DISPLAY_BENCH (a private Xvfb is started when it is not there).
set -euo pipefail
source "$(dirname "$0")/../scripts/lib.sh"

RODADAS=${RODADAS:-5}
# A median of fewer than 3 alternated rounds tells nothing on a machine others share.
[ "$RODADAS" -ge 3 ] || { msg "RODADAS must be at least 3"; exit 2; }
CARGA_INICIO=$(cut -d' ' -f1-3 /proc/loadavg)
DISPLAY_BENCH=${DISPLAY_BENCH:-:48}
BENCH=$RAIZ_PROJETO/bench
BUILD=$RAIZ_PROJETO/build-bench
TRABALHO=$(mktemp -d /tmp/manutencao-bench.XXXXXX)
chmod 755 "$TRABALHO"
XVFB_PID=

encerra() {
    standin_para "$TRABALHO/standin"
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    rm -rf "$TRABALHO"
}
trap encerra EXIT

[ "${JUNTOS:-0}" = 1 ] && PACOTES+=(linux-perf)
if [ -n "${COMPARA_COM:-}" ] && { [ "${JUNTOS:-0}" != 1 ] || [ ! -x "$COMPARA_COM/inclui_telas" ] || [ ! -x "$COMPARA_COM/diferenca_estoque" ]; }; then
    msg "COMPARA_COM needs JUNTOS=1 and the programs a run with GUARDA_PROGRAMAS kept there"
    exit 2
fi
instala_dependencias

# Where the measured processes run. On a virtual machine, a statement's round trip between
# a client and the server on two different processors waits each way for a sleeping
# processor to be woken, and which processors the scheduler happened to pick swung one and
# the same run three- to fourfold. So the server, the program, the bare loop and psql share
# processor 0, and the display server and the measuring tools (this script, xev, xdotool)
# the others: each figure is then the work done, not where it fell. FIXA_CPU=0 leaves the
# scheduler free.
PROCESSADORES=$(nproc)
MEDIDO=()
if [ "${FIXA_CPU:-1}" = 1 ] && [ "$PROCESSADORES" -ge 2 ]; then
    taskset -p -c "1-$((PROCESSADORES - 1))" $$ >/dev/null
    MEDIDO=(taskset -c 0)
fi
if [ "${JUNTOS:-0}" = 1 ] && [ ${#MEDIDO[@]} -eq 0 ]; then
    msg "JUNTOS=1 reads processor 0 alone: it needs FIXA_CPU=1 and at least 2 processors"
    exit 2
fi

# One program per benchmark release, built in one folder one after the other.
programa() {
    local release=$1
    local launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    cmake -S "$RAIZ_PROJETO" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
        -DMANUTENCAO_RELEASE="$BENCH/releases/$release.cpp" >/dev/null
    cmake --build "$BUILD" --target manutencao -j"$(nproc)" >/dev/null
    cp "$BUILD/app/manutencao" "$TRABALHO/$release"
    if [ -n "${GUARDA_PROGRAMAS:-}" ]; then
        mkdir -p "$GUARDA_PROGRAMAS"
        cp "$BUILD/app/manutencao" "$GUARDA_PROGRAMAS/$release"
    fi
}
msg "building the benchmark programs"
programa inclui_telas
programa diferenca_estoque
# shellcheck disable=SC2046
g++ -std=c++20 -O2 -fPIC "$BENCH/reexecuta_odbc.cpp" -o "$TRABALHO/reexecuta_odbc" \
    $(pkg-config --cflags --libs Qt6Core Qt6Sql odbc)

export DISPLAY=$DISPLAY_BENCH
if ! xdotool getdisplaygeometry >/dev/null 2>&1; then
    Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    XVFB_PID=$!
    sleep 1
fi

standin_inicia "$TRABALHO/standin" "$(porta_livre)" bench
if [ ${#MEDIDO[@]} -gt 0 ]; then
    # The server's processes, and the sessions they start from now on.
    servidor=$(head -1 "$TRABALHO/standin/pg/postmaster.pid")
    for processo in "$servidor" $(pgrep -P "$servidor"); do
        taskset -a -p -c 0 "$processo" >/dev/null
    done
fi
# psql as the cluster's owner, on database BANCO (default postgres).
superusuario() {
    como_dono "$PG_BIN/psql" -h "$TRABALHO/standin/pg" -p "$QUELVANI_PG_PORT" -U postgres -d "${BANCO:-postgres}" \
        -qAtX -v ON_ERROR_STOP=1 "$@"
}
export QUELVANI_RAIZ=$TRABALHO/raiz
# The data folder makes the program write its run journal, as on an installation.
mkdir -p "$QUELVANI_RAIZ/OneDrive/Quelvani/Atualizacao" "$QUELVANI_RAIZ/Quelvani/Dados"

# The phase's data is made once, in database bench_modelo; every measured run starts on a
# copy of it made just before (renova_base). On the database the runs before it had changed,
# each run met the dead rows of the last and the vacuums they started, wherever they fell.
prepara_base() {
    standin_psql postgres -c 'drop database if exists bench' -c 'drop database if exists bench_modelo' \
        -c 'create database bench'
    # What the program's sessions call at connection (the module, the DDL lock timeout).
    standin_compat bench
    standin_psql bench -c 'create schema "TARNELO" authorization "TARNELO"'
    standin_psql bench -f "$RAIZ_PROJETO/fixtures/suite.sql" >/dev/null
    standin_psql bench -f "$1" >/dev/null
    BANCO=bench superusuario -c 'vacuum analyze'
    standin_psql postgres -c 'alter database bench rename to bench_modelo'
}
# renova_base [NAME]: database NAME (default bench), a fresh copy of bench_modelo.
renova_base() {
    local base=${1:-bench}
    standin_psql postgres -c "drop database if exists $base" -c "create database $base template bench_modelo"
}

# The processor time a process has used so far, in seconds (user and system).
processador() { awk -v t="$(getconf CLK_TCK)" '{ printf "%.2f\n", ($14 + $15) / t }' "/proc/$1/stat"; }

# Seconds from F5 to the success dialog (the dialog is closed, and the program ends), and
# the program's processor seconds over that time, in $TRABALHO/cpu.
mede_programa() {
    local executavel=$1 janela inicio fim
    LC_NUMERIC=pt_BR.UTF-8 "${MEDIDO[@]}" "$executavel" >"$TRABALHO/programa.log" 2>&1 &
    local pid=$!
    echo "$pid" >"$TRABALHO/programa.pid"
    until janela=$(xdotool search --onlyvisible --name '^Atualiza a Base de Dados$' 2>/dev/null); do
        sleep 0.05
    done
    xdotool windowfocus --sync "$janela"
    # The dialog is waited for on the X server's notices of windows being mapped, not by
    # starting a search every few milliseconds: that would load the two processors the
    # program and the server share, and only while the program is measured.
    local espia espia_pid linha
    exec {espia}< <(exec stdbuf -oL xev -root -event substructure)
    espia_pid=$!
    # The key is sent by an xdotool already started and connected, reading its commands as
    # they come: starting one at F5 put its start-up (some 5 to 10 ms) in the program's time.
    local teclado
    exec {teclado}> >(exec xdotool -)
    sleep 0.5
    local cpu_antes
    cpu_antes=$(processador "$pid")
    # The clock is read from the shell itself, and the end when the window is seen mapped,
    # before its title is looked at.
    if [ -n "${JUNTOS_FD:-}" ]; then
        # The server sessions of both sides, and the scheduler's record from here on.
        standin_psql postgres -c "select datname, pid from pg_stat_activity where datname in ('bench', 'bench2')" \
            | tr '|\n' '  ' >"$TRABALHO/sessoes"
        perf sched record -C 0 -o "$TRABALHO/sched.data" >/dev/null 2>&1 {teclado}>&- {espia}<&- &
        echo $! >"$TRABALHO/perf.pid"
        sleep 0.5
    fi
    inicio=${EPOCHREALTIME/,/.}
    echo 'key F5' >&"$teclado"
    # The loop waiting beside it starts with it.
    [ -n "${JUNTOS_FD:-}" ] && echo go >&"$JUNTOS_FD"
    while read -r -t 600 linha <&"$espia"; do
        [[ $linha =~ ^event\ 0x[0-9a-f]+,\ window\ (0x[0-9a-f]+),\ override ]] || continue
        fim=${EPOCHREALTIME/,/.}
        [ "$(xdotool getwindowname "${BASH_REMATCH[1]}" 2>/dev/null)" = 'Informação' ] && break
    done
    awk -v a="$cpu_antes" -v b="$(processador "$pid")" 'BEGIN { printf "%.2f\n", b - a }' >"$TRABALHO/cpu"
    kill "$espia_pid" 2>/dev/null
    exec {espia}<&-
    sleep 0.2
    echo 'key Return' >&"$teclado"
    exec {teclado}>&-
    wait "$pid" || { cat "$TRABALHO/programa.log" >&2; return 1; }
    awk -v a="$inicio" -v b="$fim" 'BEGIN { printf "%.4f\n", b - a }'
}

# The statements the program's session sent, in order, as a psql script.
captura() {
    local executavel=$1 saida=$2 log=$TRABALHO/standin/pg/server.log
    superusuario -c "alter system set log_statement = 'all'" \
        -c "alter system set log_line_prefix = '%d|%p|'" -c 'select pg_reload_conf()' >/dev/null
    : >"$log"
    mede_programa "$executavel" >/dev/null
    superusuario -c 'alter system reset log_statement' -c 'alter system reset log_line_prefix' \
        -c 'select pg_reload_conf()' >/dev/null
    sleep 0.5
    # The program's session is the one that prepared the Oracle dialect.
    local sessao
    sessao=$(grep -m1 "statement: set DateStyle = 'ISO, DMY'" "$log" | cut -d'|' -f2)
    grep "^bench|$sessao|LOG:  statement: " "$log" | sed -e 's/^[^|]*|[^|]*|LOG:  statement: //' -e 's/$/;/' >"$saida"
}

mede_psql() {
    local inicio fim
    inicio=${EPOCHREALTIME/,/.}
    PGPASSWORD=VELQUOR "${MEDIDO[@]}" psql -h 127.0.0.1 -p "$QUELVANI_PG_PORT" -U TARNELO -d bench -qX \
        -f "$1" -o /dev/null 2>"$TRABALHO/psql.err"
    fim=${EPOCHREALTIME/,/.}
    awk -v a="$inicio" -v b="$fim" 'BEGIN { printf "%.4f\n", b - a }'
}

# The same statements through Qt's ODBC driver in a bare loop: the driver stack's share; with
# --um-comando, straight through ODBC on one statement handle, the tool's own path. The loop
# times itself, connected and with its script read, as the program is timed from
# F5 (its processor seconds in $TRABALHO/cpu).
mede_odbc() {
    local medida
    medida=$("${MEDIDO[@]}" "$TRABALHO/reexecuta_odbc" "$@")
    echo "${medida#* }" >"$TRABALHO/cpu"
    echo "${medida%% *}"
}

# One round of JUNTOS=1: the program on database bench and the one-handle loop on bench2,
# started together; prints each side's processor time on processor 0 (bench/lados.awk).
# The copy made last is made first in the next round. EXECUTAVEL_RODADA, when set, is the
# program of this round in place of the one given.
mede_juntos() {
    local executavel=$1 script=$2 rodada=$3 fila=$TRABALHO/fila sinal
    if ((rodada % 2)); then
        renova_base
        renova_base bench2
    else
        renova_base bench2
        renova_base
    fi
    rm -f "$fila"
    mkfifo "$fila"
    "${MEDIDO[@]}" "$TRABALHO/reexecuta_odbc" --um-comando --base bench2 --espera "$script" \
        <"$fila" >/dev/null 2>"$TRABALHO/laco.err" &
    local laco=$!
    exec {sinal}>"$fila"
    until grep -q pronto "$TRABALHO/laco.err"; do sleep 0.05; done
    JUNTOS_FD=$sinal mede_programa "${EXECUTAVEL_RODADA:-$executavel}" >/dev/null
    exec {sinal}>&-
    wait "$laco"
    local registro
    registro=$(cat "$TRABALHO/perf.pid")
    kill -TERM "$registro"
    while kill -0 "$registro" 2>/dev/null; do sleep 0.1; done
    perf sched timehist -i "$TRABALHO/sched.data" 2>/dev/null |
        awk -v programa="$(cat "$TRABALHO/programa.pid")" -v laco="$laco" -v sessoes="$(cat "$TRABALHO/sessoes")" \
            -f "$BENCH/lados.awk"
}

mediana() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# mediana_juntos NAME STATEMENTS SUFFIX RATIO...: the median of a phase's rounds at once,
# printed and added to the table; SUFFIX tells whose programs they were.
mediana_juntos() {
    local nome=$1 comandos=$2 sufixo=$3 mr
    shift 3
    mr=$(printf '%s\n' "$@" | mediana)
    printf '  median%s: %.3f\n' "$sufixo" "$mr"
    TABELA+=("| $nome$sufixo | $comandos | $# | **$(printf '%.2f' "$mr")** | $(printf '%.2f ' "$@")|")
}

compara() {
    local nome=$1 release=$2 dados=$3
    prepara_base "$dados"
    renova_base
    captura "$TRABALHO/$release" "$TRABALHO/$release.sql"
    local comandos
    comandos=$(wc -l <"$TRABALHO/$release.sql")
    if [ "${JUNTOS:-0}" = 1 ]; then
        local razoes=() razoesBase=() medida programa
        printf '%s: %d statements, %d rounds at once; processor 0, ms:\n' "$nome" "$comandos" "$RODADAS"
        printf '  phases thread, other threads, its session | loop, its session | program / loop side\n'
        for ((i = 1; i <= RODADAS; i++)); do
            # Rounds 3-4, 7-8...: the kept program, each of the two with both copy orders.
            programa=
            [ -n "${COMPARA_COM:-}" ] && (((i - 1) / 2 % 2)) && programa=$COMPARA_COM/$release
            medida=$(EXECUTAVEL_RODADA=$programa mede_juntos "$TRABALHO/$release" "$TRABALHO/$release.sql" "$i")
            if [ -n "$programa" ]; then
                razoesBase+=("${medida##* }")
                printf '  %s (%s)\n' "$medida" "$COMPARA_COM"
            else
                razoes+=("${medida##* }")
                printf '  %s\n' "$medida"
            fi
        done
        mediana_juntos "$nome" "$comandos" "" "${razoes[@]}"
        [ ${#razoesBase[@]} -eq 0 ] || mediana_juntos "$nome" "$comandos" ", $COMPARA_COM" "${razoesBase[@]}"
        return 0
    fi
    local tempos_programa=() tempos_psql=() tempos_odbc=() tempos_um=() cpu_programa=() cpu_odbc=() cpu_um=()
    local razoes=()
    for ((i = 1; i <= RODADAS; i++)); do
        renova_base
        tempos_programa+=("$(mede_programa "$TRABALHO/$release")")
        cpu_programa+=("$(cat "$TRABALHO/cpu")")
        renova_base
        tempos_psql+=("$(mede_psql "$TRABALHO/$release.sql")")
        renova_base
        tempos_odbc+=("$(mede_odbc "$TRABALHO/$release.sql")")
        cpu_odbc+=("$(cat "$TRABALHO/cpu")")
        renova_base
        tempos_um+=("$(mede_odbc --um-comando "$TRABALHO/$release.sql")")
        cpu_um+=("$(cat "$TRABALHO/cpu")")
        # The program against the one-handle loop of the same round, a few seconds apart: a
        # slow spell of the machine weighs on both.
        razoes+=("$(awk -v p="${tempos_programa[-1]}" -v u="${tempos_um[-1]}" 'BEGIN { printf "%.4f\n", p / u }')")
    done
    local mp ms mo mu cp co cu
    mp=$(printf '%s\n' "${tempos_programa[@]}" | mediana)
    ms=$(printf '%s\n' "${tempos_psql[@]}" | mediana)
    mo=$(printf '%s\n' "${tempos_odbc[@]}" | mediana)
    mu=$(printf '%s\n' "${tempos_um[@]}" | mediana)
    cp=$(printf '%s\n' "${cpu_programa[@]}" | mediana)
    co=$(printf '%s\n' "${cpu_odbc[@]}" | mediana)
    cu=$(printf '%s\n' "${cpu_um[@]}" | mediana)
    local mr
    mr=$(printf '%s\n' "${razoes[@]}" | mediana)
    printf '%s: %d statements, %d rounds\n' "$nome" "$comandos" "$RODADAS"
    printf '  program F5 -> dialog: median %.3f s  (%s)\n' "$mp" "$(printf '%.2f ' "${tempos_programa[@]}")"
    printf '  psql replay:          median %.3f s  (%s)\n' "$ms" "$(printf '%.2f ' "${tempos_psql[@]}")"
    printf '  bare ODBC replay:     median %.3f s  (%s)\n' "$mo" "$(printf '%.2f ' "${tempos_odbc[@]}")"
    printf '  one-handle replay:    median %.3f s  (%s)\n' "$mu" "$(printf '%.2f ' "${tempos_um[@]}")"
    printf '  processor, program:   median %.2f s  (%s)\n' "$cp" "$(printf '%.2f ' "${cpu_programa[@]}")"
    printf '  processor, bare loop: median %.2f s  (%s)\n' "$co" "$(printf '%.2f ' "${cpu_odbc[@]}")"
    printf '  processor, one-handle loop: median %.2f s  (%s)\n' "$cu" "$(printf '%.2f ' "${cpu_um[@]}")"
    printf '  program / one-handle replay, round by round: median %.3f  (%s)\n' "$mr" "$(printf '%.2f ' "${razoes[@]}")"
    awk -v p="$mp" -v s="$ms" -v o="$mo" -v u="$mu" \
        'BEGIN { printf "  ratio: %.2f  (bare ODBC replay / psql %.2f, program / bare ODBC replay %.2f, program / one-handle replay %.2f)\n", p / s, o / s, p / o, p / u }'
    TABELA+=("$(awk -v n="$nome" -v c="$comandos" -v p="$mp" -v s="$ms" -v o="$mo" -v u="$mu" -v cp="$cp" -v co="$co" -v cu="$cu" -v r="$mr" \
        'BEGIN { printf "| %s | %d | %.2f s | %.2f s | %.2f s | %.2f s | %.2f | **%.2f** | %.2f | %.2f | %.2f s / %.2f s / %.2f s |", n, c, p, o, u, s, p / o, p / u, r, p / s, cp, co, cu }')")
}

TABELA=()

compara "phase 20, 5 stock branches x 10 administrators" inclui_telas "$BENCH/dados_inclui_telas.sql"
compara "phase 22, 20,000 packing lists" diferenca_estoque "$BENCH/dados_diferenca_estoque.sql"

if [ "${JUNTOS:-0}" = 1 ]; then
    printf '\nProgram and one-handle loop at once on processor 0, load average %s at the start, %s at the end\n\n' \
        "$CARGA_INICIO" "$(cut -d' ' -f1-3 /proc/loadavg)"
    printf '| phase | statements | rounds | processor, program side / loop side, median | the rounds |\n|---|---|---|---|---|\n'
    printf '%s\n' "${TABELA[@]}"
    exit 0
fi
if [ ${#MEDIDO[@]} -gt 0 ]; then
    lugar="server and clients on processor 0, display and measuring on the others"
else
    lugar="processors chosen by the scheduler"
fi
printf '\nMedians of %d alternated rounds, %d processors (%s), load average %s at the start, %s at the end\n\n' \
    "$RODADAS" "$PROCESSADORES" "$lugar" "$CARGA_INICIO" "$(cut -d' ' -f1-3 /proc/loadavg)"
printf '| phase | statements | tool | bare ODBC loop | one-handle loop | psql | tool / bare loop | tool / one-handle loop | same, median of the rounds | tool / psql | processor: tool / bare loop / one-handle loop |\n'
printf '|---|---|---|---|---|---|---|---|---|---|---|\n'
printf '%s\n' "${TABELA[@]}"
