#!/usr/bin/env bash
# Sets up the local PostgreSQL server that holds the case database, for a user
# and for CI, and starts it when it is not running. Safe to run again and to run
# twice at once (the second call waits for the first).
#
# - installs the server through install-deps.sh;
# - keeps its own cluster, owned by a non-root user (initdb refuses root: as
#   root the cluster belongs to the system user "postgres"), listening on
#   127.0.0.1 only;
# - creates the role "orvan" with a password, the database "persistency" and
#   its tables (scripts/postgres-schema.sql), and brings the tables of a database
#   made by an earlier schema up to date, keeping its rows;
# - writes the configuration file the library reads (readable by its owner only).
#
# Settings (environment, all optional):
#   ORVAN_PG_PORT   port to listen on; default: the cluster's earlier port, else
#                   5432, else the next free one above it
#   ORVAN_PG_DATA   data directory; default /var/lib/orvan-pg as root, else
#                   ~/.local/share/orvan-pg
#   ORVAN_CONFIG    configuration file; default /etc/orvan/orvan.conf as root
#                   (the library's built-in path), else ~/.config/orvan/orvan.conf
#
# Progress goes to standard error; the configuration file's path is the only
# thing written to standard output.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

log() { echo "postgres.sh: $*" >&2; }

bash "$root/scripts/install-deps.sh" >&2

if [ "$(id -u)" -eq 0 ]; then
  owner=postgres
  data=${ORVAN_PG_DATA:-/var/lib/orvan-pg}
  config=${ORVAN_CONFIG:-/etc/orvan/orvan.conf}
  if ! id -u "$owner" >/dev/null 2>&1; then
    useradd --system --home-dir /var/lib/postgresql --shell /bin/bash "$owner"
  fi
  # From / so that the owner never trips over the caller's working directory.
  as_owner() { (cd / && runuser -u "$owner" -- "$@"); }
else
  owner=$(id -un)
  data=${ORVAN_PG_DATA:-${XDG_DATA_HOME:-$HOME/.local/share}/orvan-pg}
  config=${ORVAN_CONFIG:-${XDG_CONFIG_HOME:-$HOME/.config}/orvan/orvan.conf}
  as_owner() { "$@"; }
fi

bindir=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
[ -x "$bindir/initdb" ] || { log "no PostgreSQL server binaries under /usr/lib/postgresql"; exit 1; }

# One caller at a time: several builds may start their tests together.
mkdir -p "$(dirname "$data")"
exec 9>"$data.lock"
flock 9

port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

running_port() {
  # Prints the port of the cluster when its server is up.
  as_owner "$bindir/pg_ctl" -D "$data" status >/dev/null 2>&1 || return 1
  local pid
  pid=$(sed -n 1p "$data/postmaster.pid")
  if [ "$(cat "/proc/$pid/comm" 2>/dev/null)" != postgres ]; then
    # Left behind by a server that was killed, its process id since taken by another.
    rm -f "$data/postmaster.pid"
    return 1
  fi
  sed -n 4p "$data/postmaster.pid"
}

if [ ! -s "$data/PG_VERSION" ]; then
  log "creating the cluster in $data"
  mkdir -p "$data"
  chown "$owner" "$data"
  chmod 700 "$data"
  as_owner "$bindir/initdb" -D "$data" -U "$owner" -E UTF8 --locale=C.UTF-8 \
    --auth-local=peer --auth-host=scram-sha-256 >"$data.initdb.log" 2>&1 ||
    { cat "$data.initdb.log" >&2; exit 1; }
  # Only the owner over the socket, and the case database's role over loopback.
  as_owner tee "$data/pg_hba.conf" >/dev/null <<'EOF'
local   all             all                                     peer
host    persistency     orvan           127.0.0.1/32            scram-sha-256
EOF
  echo "include_if_exists = 'orvan.conf'" | as_owner tee -a "$data/postgresql.conf" >/dev/null
fi

if port=$(running_port); then
  log "server already running on port $port"
else
  previous=$(sed -n "s/^port = \([0-9]*\)$/\1/p" "$data/orvan.conf" 2>/dev/null || true)
  if [ -n "${ORVAN_PG_PORT:-}" ]; then
    port=$ORVAN_PG_PORT
    port_in_use "$port" && { log "port $port is taken by another program"; exit 1; }
  else
    port=${previous:-5432}
    tries=0
    while port_in_use "$port"; do
      port=$((port + 1)); tries=$((tries + 1))
      [ $tries -lt 50 ] || { log "no free port found"; exit 1; }
    done
  fi
  # The socket lives in the data directory (mode 700), so only the owner reaches it.
  as_owner tee "$data/orvan.conf" >/dev/null <<EOF
listen_addresses = '127.0.0.1'
port = $port
unix_socket_directories = '$data'
EOF
  log "starting the server on 127.0.0.1:$port"
  # The server must not inherit the lock descriptor, or it would hold the lock forever.
  as_owner "$bindir/pg_ctl" -D "$data" -l "$data/server.log" -w -t 120 start >&2 9>&-
fi

psql_owner() {
  as_owner "$bindir/psql" -X -q -v ON_ERROR_STOP=1 -h "$data" -p "$port" "$@"
}

# Keep the password the configuration file already holds, so that running this
# again does not break other users of the same file.
password=$(sed -n 's/^DatabasePassword=//p' "$config" 2>/dev/null | head -n 1 || true)
if ! [[ "$password" =~ ^[A-Za-z0-9]{16,}$ ]]; then
  password=$(head -c 48 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 32)
fi

# The password is sent on standard input, never on a command line.
psql_owner -d postgres >/dev/null <<EOF
SELECT 'CREATE ROLE orvan LOGIN' WHERE NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'orvan')\gexec
ALTER ROLE orvan WITH LOGIN PASSWORD '$password';
SELECT 'CREATE DATABASE persistency OWNER orvan ENCODING ''UTF8''' WHERE NOT EXISTS (SELECT FROM pg_database WHERE datname = 'persistency')\gexec
EOF
{ echo "SET client_min_messages = warning; SET ROLE orvan;"; cat "$root/scripts/postgres-schema.sql"; } |
  psql_owner -d persistency >/dev/null ||
  { log "creating the tables failed"; exit 1; }

mkdir -p "$(dirname "$config")"
tmp=$(mktemp "$config.XXXXXX")
cat >"$tmp" <<EOF
# Case database of the Orvan library, written by scripts/postgres.sh.
[1.1]
DatabaseHost=127.0.0.1
DatabasePort=$port
DatabasePassword=$password
EOF
chmod 600 "$tmp"
mv -f "$tmp" "$config"
log "case database ready: database persistency, role orvan, 127.0.0.1:$port; settings in $config"
echo "$config"
