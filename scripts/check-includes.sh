#!/usr/bin/env bash
# Keeps every dependency pointing down: each folder may include only the
# prefixes listed for it (and the system's headers). Exits 1 on an include
# that points up or sideways where it must not.
set -uo pipefail
cd "$(dirname "$0")/.."

# folder (longest match wins)  allowed include prefixes
rules=(
  "src/platform/visa|platform/visa/"
  "src/platform/net|platform/net/"
  "src/platform/sys|platform/sys/"
  "src/platform/ui|platform/ui/ platform/sys/"
  "src/platform/print|platform/print/ platform/ui/ platform/sys/"
  "src/platform/sheet|platform/sheet/ platform/sys/"
  "src/core|core/"
  "src/link|link/ core/ platform/visa/ platform/net/ platform/sys/"
  "src/windows|windows/ link/ core/ platform/"
  "src/windows/common|windows/common/ link/ core/ platform/"
  "src/windows/display|windows/common/ windows/display/ link/ core/ platform/"
  "src/app|app/ windows/ link/ core/ platform/"
  "src/teaching|teaching/ windows/ link/ core/ platform/"
  "sim|sim/ core/ platform/visa/ platform/net/ platform/sys/"
  "fuzz|core/ platform/visa/ platform/ui/resource_file.h"
)

allowed_for() {
  local file=$1 best="" bestlen=0
  for r in "${rules[@]}"; do
    local dir=${r%%|*}
    if [[ $file == "$dir"/* ]] && (( ${#dir} > bestlen )); then best=${r#*|}; bestlen=${#dir}; fi
  done
  printf '%s' "$best"
}

bad=0
while IFS= read -r file; do
  allowed=$(allowed_for "$file")
  [ -n "$allowed" ] || continue
  while IFS= read -r line; do
    num=${line%%:*}
    inc=$(sed -E 's/^[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/' <<<"$line")
    ok=0
    for p in $allowed; do [[ $inc == "$p"* ]] && ok=1 && break; done
    if [ $ok = 0 ]; then
      echo "$file:$num: includes \"$inc\", which its layer may not (allowed: $allowed)"
      bad=1
    fi
  done < <(grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file")
done < <(git ls-files -co --exclude-standard -- src sim fuzz | grep -E '\.(cpp|h)$')

# The simulated instrument and the fuzz targets never link the window toolkit.
if [ $bad = 0 ]; then echo "include check: every include points down"; fi
exit $bad
