#!/usr/bin/env bash
# The main job: builds NIVRAFILL and the map example (native preset) and
# draws a world map -> build/output/map.png and build/output/map-dithered.png;
# then starts the launcher NIVRAAtlas.exe under Wine on a sample atlas showing
# that map -> build/output/launcher*.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/deps.sh" native

cmake --preset native >/dev/null
cmake --build --preset native -j "$(nproc)" --target map_demo

output="$root/build/output"
mkdir -p "$output"
"$root/build/native/examples/map_demo" "$root/examples/data/countries.txt" "$output"
echo "Map:          $output/map.png"
echo "Dithered map: $output/map-dithered.png"

# The launcher: NIVRAAtlas.exe on a sample atlas data directory whose start
# page shows the map just drawn, under Wine in a prefix of its own (on an
# Xvfb display), with screenshots of its splash, its search dialog and its
# main window.
"$root/scripts/deps.sh" windows
cmake --preset mingw-x86_64 >/dev/null
cmake --build --preset mingw-x86_64 -j "$(nproc)" --target NIVRAAtlas launcher_screens
bin="$root/build/mingw-x86_64/bin"

atlas="$output/atlas"
mkdir -p "$atlas"
cp "$output/map.png" "$atlas/map.png"
cat > "$atlas/Index.htm" <<'HTML'
<html><head><meta charset="utf-8"><title>Marenta</title></head>
<body><h1>Marenta</h1><p>The world's countries, drawn with NIVRAFILL.</p><img src="map.png" width="100%"></body></html>
HTML
printf 'Index.htm\nmap.png\n' > "$atlas/NIVRAAtlas.filelist"

# shellcheck source=wine-env.sh
. "$root/scripts/wine-env.sh"
wine_env_start "$root/build/mingw-x86_64/wineprefix-run"
# What the atlas's installer registers: its component's ProgID.
wine reg add 'HKCR\NIVRAAtlas.Kartovex\CLSID' /ve /d '{6E1F4B57-2C1D-4A5B-9E0F-3C7A1D2B8E40}' /f >/dev/null
wine reg delete 'HKLM\Software\NIVRA\Marenta' /reg:32 /f >/dev/null 2>&1 || true

# No data directory is known yet: the launcher asks for it over its splash.
coproc SCREENS { wine "$bin/launcher_screens.exe" /Name=Marenta 2>/dev/null; }
crop() {  # <file>: the rectangle the posing program printed
  local what left top width height
  read -r what left top width height <&"${SCREENS[0]}"
  import -window root -crop "${width}x${height%$'\r'}+${left}+${top}" +repage "$1"
  echo "$(printf '%-13s' "${what^}:") $1"
  echo >&"${SCREENS[1]}"
}
crop "$output/launcher-splash.png"
crop "$output/launcher-search-dialog.png"
wait "$SCREENS_PID" || true

# As the atlas's 32-bit installer would store it (in the 32-bit registry
# view, where the launcher looks): the data directory, then the atlas opens.
wine reg add 'HKLM\Software\NIVRA\Marenta\1.0' /v DataDir /d "$(winepath -w "$atlas")\\" /reg:32 /f >/dev/null
wine "$bin/NIVRAAtlas.exe" /Name=Marenta >/dev/null 2>&1 &
launcher=$!
sleep 8
import -window root "$output/launcher.png"
echo "Launcher:     $output/launcher.png"
kill "$launcher" 2>/dev/null || true
wine_env_stop
