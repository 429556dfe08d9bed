#!/usr/bin/env bash
# The renderer against a real PostGIS: starts a throw-away PostgreSQL in a
# temporary directory (as the unprivileged user postgres when run as root),
# listening on 127.0.0.1 only, loads Natural Earth's 1:110m countries with
# ogr2ogr, runs the renderer's PostGIS tests and the Python binding's
# nivrafill.read against it (when scripts/test-python.sh has installed the
# binding), and stops it at the end, whatever happened.
#
#   scripts/test-postgis.sh [BUILD_DIR]   (default build/native, built)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${1:-build/native}
bin=/usr/lib/postgresql/15/bin

# The countries as GeoJSON, from the world-atlas package (npm).
atlas=build/world-atlas
countries="$root/$atlas/countries-110m.geojson"
if [ ! -s "$countries" ]; then
  mkdir -p "$atlas"
  [ -f "$atlas/node_modules/world-atlas/countries-110m.json" ] || npm install --silent --prefix "$atlas" world-atlas@2
  node tools/world-atlas-to-geojson.mjs "$atlas/node_modules/world-atlas/countries-110m.json" > "$countries.partial"
  mv "$countries.partial" "$countries"
fi

run_as=()
[ "$(id -u)" -eq 0 ] && run_as=(runuser -u postgres --)
data=$(mktemp -d /tmp/nivra-postgis-XXXXXX)
chmod 755 "$data"
[ ${#run_as[@]} -eq 0 ] || chown postgres "$data"
stop() {
  "${run_as[@]}" "$bin/pg_ctl" -D "$data/db" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$data"
}
trap stop EXIT

"${run_as[@]}" "$bin/initdb" -D "$data/db" -U nivra --auth=trust >/dev/null
# A free port: another test run (or server) may hold the first one tried.
for attempt in 1 2 3 4 5; do
  port=$(( 20000 + (RANDOM % 20000) ))
  if "${run_as[@]}" "$bin/pg_ctl" -D "$data/db" -l "$data/server.log" -w -t 60 \
       -o "-h 127.0.0.1 -p $port -k $data -c fsync=off" start >/dev/null; then
    break
  fi
  [ "$attempt" -lt 5 ] || { cat "$data/server.log" >&2; exit 1; }
done
psql=(psql -X -q -v ON_ERROR_STOP=1 -h 127.0.0.1 -p "$port" -U nivra)
"${psql[@]}" -d postgres -c "CREATE DATABASE world"
"${psql[@]}" -d world -c "CREATE EXTENSION postgis"
connection="host=127.0.0.1 port=$port user=nivra dbname=world"
ogr2ogr -f PostgreSQL "PG:$connection" "$countries" -nln countries -lco GEOMETRY_NAME=geom

export NIVRA_TEST_POSTGIS="$connection" NIVRA_TEST_COUNTRIES="$countries"
"$build/tests/render/render_cli_test" --gtest_filter='*PostGis*' --gtest_brief=1
# nivrafill.read from the same table, with the binding scripts/test-python.sh installed.
venv_python=build/python-venv/bin/python
if [ -x "$venv_python" ]; then
  (cd build && "$root/$venv_python" -m pytest -q -p no:cacheprovider "$root/python/tests/test_read.py" -k postgis)
else
  echo "test-postgis: no $venv_python (scripts/test-python.sh makes it): nivrafill.read not tried" >&2
fi
