#!/usr/bin/env bash
# Keeps the two wiring files unambiguous: the teaching edition reuses the full
# program's window names inside namespace teaching, so an unqualified function
# there picks whichever the namespace holds. Every function a wiring file binds
# (`&Name` in a callback table or a hook) is written `&::Name` or
# `&teaching::Name`. Exits 1 on an unqualified one.
#   scripts/check-wiring.sh [root]   (root: the source tree, default this one)
#   scripts/check-wiring.sh --self-test
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
files=(src/app/CallbackTable.cpp src/teaching/CallbackTableM.cpp)

check() {
  local root=$1 bad=0 f hits
  for f in "${files[@]}"; do
    if [ ! -f "$root/$f" ]; then
      echo "$root/$f: wiring file missing"
      bad=1
      continue
    fi
    # `&` after an opening brace, a comma, a parenthesis or an assignment,
    # then a name that is not followed by `::`: a bound function without its namespace.
    hits=$(grep -n -P '(^|[{,(=])\s*&\s*(?!::)(?![A-Za-z_]\w*\s*::)[A-Za-z_]\w*' "$root/$f")
    if [ -n "$hits" ]; then
      while IFS= read -r line; do
        echo "$f:${line%%:*}: binds a function without its namespace (write &::Name or &teaching::Name): ${line#*:}"
      done <<<"$hits"
      bad=1
    fi
  done
  return $bad
}

if [ "${1:-}" = --self-test ]; then
  # A planted unqualified function in a scratch copy of each file must be refused,
  # and the copies as they stand accepted.
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  root=$(cd "$here/.." && pwd)
  for f in "${files[@]}"; do mkdir -p "$scratch/$(dirname "$f")" && cp "$root/$f" "$scratch/$f"; done
  if ! check "$scratch" >/dev/null; then echo "wiring check self-test: the tree as it stands is refused"; exit 1; fi
  for f in "${files[@]}"; do
    for plant in '        {"Planted", &ControleScope},' '    h.closeProgram = &ToutFermer;'; do
      cp "$root/$f" "$scratch/$f"
      awk -v plant="$plant" '{ print } /RegisterCallbacks\(\{/ && !done { print plant; done = 1 }' "$root/$f" >"$scratch/$f"
      if check "$scratch" >/dev/null; then
        echo "wiring check self-test: \"$plant\" in $f was let through"
        exit 1
      fi
    done
    cp "$root/$f" "$scratch/$f"
  done
  echo "wiring check self-test: every planted unqualified function refused"
  exit 0
fi

root=${1:-$(cd "$here/.." && pwd)}
if check "$root"; then echo "wiring check: every bound function names its namespace"; exit 0; fi
exit 1
