# Sourced by the scripts that build and run the clock (run, measure-cpu,
# screenshots).

# build_release_clock <root>
# Builds the Release clock in <root>/build/release (incrementally; the same
# configuration as scripts/bench, so the two share one build folder) and
# prints the executable's path.
build_release_clock() {
  local build="$1/build/release"
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$1" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLMD_BUILD_TESTS=OFF >/dev/null
  fi
  cmake --build "$build" --target lumidial -j "$(nproc)" >&2
  echo "$build/bin/lumidial"
}

# clock_folder <exe> <folder>
# Lays out a folder from which the clock runs portable: a copy of the
# executable and links to the data folders beside it, but none of the
# settings files there, so those are neither read nor written. The caller
# writes the folder's LMD.ini (clock_settings).
clock_folder() {
  local exe=$1 folder=$2 entry name bindir
  bindir=$(cd "$(dirname "$exe")" && pwd)
  cp "$exe" "$folder/lumidial"
  for entry in "$bindir"/*; do
    name=$(basename "$entry")
    case "$name" in
      lumidial|LMD.ini|LMD_test.ini) ;;
      *) [ -d "$entry" ] && ln -s "$entry" "$folder/$name" ;;
    esac
  done
}

# clock_settings SECTION.KEY=VALUE ...
# Prints a settings file holding the given keys, grouped by section. Fails on
# an argument that is not SECTION.KEY=VALUE.
clock_settings() {
  local -A sections=()
  local pair key section
  for pair in "$@"; do
    key=${pair%%=*}
    if [[ "$pair" != *=* || "$key" != *.* ]]; then
      echo "'$pair' is not SECTION.KEY=VALUE" >&2
      return 2
    fi
    sections[${key%%.*}]+="${key#*.}=${pair#*=}"$'\n'
  done
  for section in "${!sections[@]}"; do
    printf '[%s]\n%s' "$section" "${sections[$section]}"
  done
}

# wait_for_clock <pid> <tenths of a second>
# Waits until the clock's window maps; fails when the clock ends first or the
# time runs out.
wait_for_clock() {
  local pid=$1 tenths=$2
  for _ in $(seq "$tenths"); do
    xdotool search --onlyvisible --class LMDClass >/dev/null 2>&1 && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# plain_wallpaper <file>
# Writes the still wallpaper the scripts' private displays show: a gradient,
# 1280 by 1024.
plain_wallpaper() {
  convert -size 1280x1024 gradient:'#35608c'-'#d9a7b0' "$1"
}
