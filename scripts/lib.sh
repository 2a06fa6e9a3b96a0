# Shared by scripts/run and scripts/test: install what is missing, build, and run the
# stand-in database (a private PostgreSQL cluster reached through ODBC as "XE").
# shellcheck shell=bash

RAIZ_PROJETO=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
PG_BIN=/usr/lib/postgresql/15/bin
PACOTES=(cmake g++ make qt6-base-dev libqt6sql6-odbc unixodbc unixodbc-dev odbc-postgresql
         postgresql-15 postgresql-client-15 libx11-dev xvfb xdotool xclip x11-utils imagemagick
         fonts-liberation bindfs g++-mingw-w64-x86-64 wine64 qt6-translations-l10n nodejs npm)
# Packages whose program may come from another package: a Node.js installed from elsewhere
# brings its own npm, and Debian's npm would replace it.
declare -A PROGRAMA_DO_PACOTE=([nodejs]=node [npm]=npm)

msg() { printf '== %s\n' "$*" >&2; }

instala_dependencias() {
    local faltam=()
    for p in "${PACOTES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' && continue
        [ -n "${PROGRAMA_DO_PACOTE[$p]:-}" ] && command -v "${PROGRAMA_DO_PACOTE[$p]}" >/dev/null && continue
        faltam+=("$p")
    done
    [ ${#faltam[@]} -eq 0 ] && return 0
    msg "installing: ${faltam[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        "${faltam[@]}" >/dev/null
}

# compila BUILD_DIR [cmake options...]
compila() {
    local dir=$1; shift
    # Reuse earlier compilations when ccache is there (it is optional).
    if command -v ccache >/dev/null; then
        set -- -DCMAKE_CXX_COMPILER_LAUNCHER=ccache "$@"
        export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$RAIZ_PROJETO}
    fi
    cmake -S "$RAIZ_PROJETO" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir" -j"$(nproc)"
}

porta_livre() {
    python3 - <<'PY' 2>/dev/null || echo 55432
import socket
s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()
PY
}

# Runs a command as the owner of the cluster (PostgreSQL refuses to run as root).
como_dono() {
    if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

# standin_inicia DIR PORT: creates the cluster in DIR/pg when it does not exist yet, starts
# it on 127.0.0.1:PORT, makes sure role "TARNELO" exists, and writes the ODBC configuration
# (DIR/odbc) whose data source XE leads to database DB (default quelvani).
standin_inicia() {
    local dir porta=$2 banco=${3:-quelvani}
    mkdir -p "$1"
    dir=$(cd "$1" && pwd)
    if [ ! -f "$dir/pg/PG_VERSION" ]; then
        mkdir -p "$dir/pg"
        [ "$(id -u)" -eq 0 ] && chown postgres: "$dir/pg"
        chmod 700 "$dir/pg"
        como_dono "$PG_BIN/initdb" -D "$dir/pg" -U postgres --auth-local=trust \
            --auth-host=scram-sha-256 -E UTF8 --locale=C.UTF-8 >/dev/null
        # Logins to database "negado" are refused by the server: tests of a refused login.
        sed -i '0,/^host/s//host    negado          all             127.0.0.1\/32            reject\nhost/' \
            "$dir/pg/pg_hba.conf"
    fi
    [ "$(id -u)" -eq 0 ] && chown -R postgres: "$dir/pg"
    # The server compiles a statement it costs above a threshold to machine code first. Some
    # of a run's statements crossed it or not as the statistics of the tables changed, which
    # put a tenth of a second, at random, into runs and their benchmark: it is off.
    if ! como_dono "$PG_BIN/pg_ctl" -D "$dir/pg" status >/dev/null 2>&1; then
        como_dono "$PG_BIN/pg_ctl" -D "$dir/pg" -w -t 60 -l "$dir/pg/server.log" \
            -o "-p $porta -c listen_addresses=127.0.0.1 -c unix_socket_directories='$dir/pg' -c fsync=off -c jit=off" \
            start >/dev/null
    fi
    echo "$porta" >"$dir/porta"
    como_dono "$PG_BIN/psql" -h "$dir/pg" -p "$porta" -U postgres -d postgres -qAt -v ON_ERROR_STOP=1 <<SQL >/dev/null
select 'create role "TARNELO" login createdb password ''VELQUOR'''
where not exists (select 1 from pg_roles where rolname = 'TARNELO') \gexec
SQL
    mkdir -p "$dir/odbc"
    cat >"$dir/odbc/odbcinst.ini" <<INI
[PostgreSQL Unicode]
Description=PostgreSQL ODBC driver (Unicode)
Driver=/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so
INI
    standin_dsn "$dir/odbc" "$porta" "$banco"
    export ODBCSYSINI="$dir/odbc" ODBCINI="$dir/odbc/odbc.ini"
    export QUELVANI_PG_PORT="$porta" QUELVANI_PG_DIR="$dir"
}

# standin_dsn ODBC_DIR PORT DB: the data source XE, pointing at database DB.
standin_dsn() {
    cat >"$1/odbc.ini" <<INI
[XE]
Description=Stand-in for the suite's Oracle database
Driver=PostgreSQL Unicode
Servername=127.0.0.1
Port=$2
Database=$3
UseServerSidePrepare=0
INI
}

standin_para() {
    local dir=$1
    [ -f "$dir/pg/PG_VERSION" ] || return 0
    como_dono "$PG_BIN/pg_ctl" -D "$dir/pg" -m fast -w stop >/dev/null 2>&1 || true
}

# Runs SQL as "TARNELO" on database DB of the stand-in started in this shell.
standin_psql() {
    local banco=$1; shift
    PGPASSWORD=VELQUOR psql -h 127.0.0.1 -p "$QUELVANI_PG_PORT" -U TARNELO -d "$banco" \
        -qAt -v ON_ERROR_STOP=1 "$@"
}

# standin_compat DB: what makes DB take Oracle's statements and only a superuser may
# declare (fixtures/oracle_compat.sql; it may run again on the same database).
standin_compat() {
    como_dono "$PG_BIN/psql" -h "$QUELVANI_PG_DIR/pg" -p "$QUELVANI_PG_PORT" -U postgres -d "$1" \
        -qAt -v ON_ERROR_STOP=1 <"$RAIZ_PROJETO/fixtures/oracle_compat.sql" >/dev/null
}

# standin_cria_demo DB: creates DB with the suite's tables and demo data unless it exists.
standin_cria_demo() {
    local banco=$1
    if standin_psql postgres -c "select 1 from pg_database where datname = '$banco'" | grep -q 1; then
        standin_compat "$banco"
        return 0
    fi
    msg "creating the demo installation (database $banco)"
    standin_psql postgres -c "create database $banco"
    standin_psql "$banco" -c 'create schema "TARNELO" authorization "TARNELO"'
    standin_compat "$banco"
    standin_psql "$banco" -f "$RAIZ_PROJETO/fixtures/suite.sql" >/dev/null
}
