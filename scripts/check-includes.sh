#!/usr/bin/env bash
# Keeps every dependency pointing down: each folder may include only the
# prefixes listed for it (and the system's headers). Exits 1 on an include
# that points up or sideways where it must not, on an include line it cannot
# read (through a macro, or a path with "." or ".."), on a source folder that
# has no rule, and on a window-toolkit header where the toolkit is never linked.
# Every C and C++ source and header under src/, sim/ and fuzz/ is read, with
# every include form: "quoted", <angled>, #include_next and #import.
#
# Usage: scripts/check-includes.sh [TREE]   (TREE: the source tree, by default
# the one this script lies in; its own test runs it on scratch copies).
set -uo pipefail
cd "${1:-$(dirname "$0")/..}" || exit 2

# folder (exactly: its subfolders need rules of their own)  allowed includes
# (a name ending in "/" allows what lies under it, any other one that header only)
rules=(
  "src/platform/thread|platform/thread/"
  "src/platform/visa|platform/visa/ platform/thread/"
  "src/platform/net|platform/net/"
  "src/platform/sys|platform/sys/"
  "src/platform/ui|platform/ui/ platform/sys/"
  "src/platform/print|platform/print/ platform/ui/ platform/sys/"
  "src/platform/sheet|platform/sheet/ platform/sys/"
  "src/core|core/"
  "src/link|link/ core/ platform/thread/ platform/visa/ platform/net/ platform/sys/"
  # The windows are peers: one window calls another only through
  # windows/common/EntryPoints.h (and reads the shared state beside it in
  # windows/common/). The one header of another window folder they may read is
  # the refresh worker's: it is no window, and the windows that stop or restart
  # the live traces read its flags.
  "src/windows/common|windows/common/ link/ core/ platform/"
  "src/windows/display|windows/display/ windows/common/ link/ core/ platform/"
  "src/windows/panel|windows/panel/ windows/common/ windows/display/RefreshWorker.h link/ core/ platform/"
  "src/windows/views|windows/views/ windows/common/ windows/display/RefreshWorker.h link/ core/ platform/"
  "src/windows/maintenance|windows/maintenance/ windows/common/ windows/display/RefreshWorker.h link/ core/ platform/"
  "src/app|app/ windows/ link/ core/ platform/"
  "src/teaching|teaching/ windows/ link/ core/ platform/"
  "sim|sim/ core/ platform/visa/ platform/net/ platform/sys/"
  "fuzz|core/ platform/visa/ platform/ui/resource_file.h"
)

# The simulated instrument and the fuzz targets never link the window toolkit,
# nor do the layers they link (and the link layer, whose waits and messages
# come through the program hooks): these folders and files may include Qt Core
# headers only, never Qt Gui, Widgets or another module.
toolkit_free_folders="src/core src/platform/thread src/platform/visa src/platform/net src/platform/sys src/link sim fuzz"
toolkit_free_files="src/platform/ui/resource_file.h src/platform/ui/resource_file.cpp"

declare -A rule_of
for r in "${rules[@]}"; do rule_of[${r%%|*}]=${r#*|}; done

toolkit_free() {
  local file=$1 dir=${1%/*} x
  for x in $toolkit_free_folders; do [ "$dir" = "$x" ] && return 0; done
  for x in $toolkit_free_files; do [ "$file" = "$x" ] && return 0; done
  return 1
}

# Where Qt's headers are, to tell a Qt Core header (<QString>) from one of
# another module (<QWidget>).
qt_headers=""
for q in qmake6 qmake; do
  if command -v "$q" >/dev/null 2>&1; then
    qt_headers=$("$q" -query QT_INSTALL_HEADERS 2>/dev/null) && [ -d "$qt_headers/QtCore" ] && break
    qt_headers=""
  fi
done
if [ -z "$qt_headers" ]; then
  for d in /usr/include/*/qt6 /usr/include/qt6; do [ -d "$d/QtCore" ] && qt_headers=$d && break; done
fi

# A path inside this tree (the programs' include folders are src/ and the root).
ours() {
  local first=${1%%/*}
  [[ $1 == */* ]] && { [ -d "src/$first" ] || [ -d "$first" ]; }
}

# A header of the window toolkit (or any Qt module but Core).
toolkit_header() {
  local inc=$1
  case $inc in
    QtCore/*) return 1 ;;
    Qt*/*) return 0 ;;
    Q*/*) return 1 ;;
    Q*)
      if [ -z "$qt_headers" ]; then return 0; fi  # cannot tell: refused
      [ -e "$qt_headers/QtCore/$inc" ] && return 1
      return 0 ;;
  esac
  return 1
}

bad=0
fail() { echo "$1"; bad=1; }

if [ -z "$qt_headers" ]; then
  echo "include check: Qt's headers were not found (qmake6 -query QT_INSTALL_HEADERS); every Qt header in the toolkit-free folders is refused"
fi

include_re='^[[:space:]]*#[[:space:]]*(include|include_next|import)([^_[:alnum:]].*|)$'
quoted_re='^[[:space:]]*#[[:space:]]*(include|include_next|import)[[:space:]]*"([^"]+)"'
angled_re='^[[:space:]]*#[[:space:]]*(include|include_next|import)[[:space:]]*<([^>]+)>'

mapfile -t files < <(find src sim fuzz -path fuzz/seeds -prune -o -type f -print 2>/dev/null |
                     grep -E '\.(c|cc|cpp|cxx|c\+\+|h|hh|hpp|hxx|h\+\+|inl|ipp|tcc)$' | LC_ALL=C sort)
declare -A checked
for file in "${files[@]}"; do
  dir=${file%/*}
  if [ -n "${rule_of[$dir]+set}" ]; then
    checked[$file]=1
  else
    fail "$file: its folder $dir has no include rule (give it one in scripts/check-includes.sh)"
  fi
done

# Every line that may be an include, of every file: "file:line:text".
while IFS= read -r hit; do
  file=${hit%%:*} rest=${hit#*:}
  num=${rest%%:*} line=${rest#*:}
  [ -n "${checked[$file]+set}" ] || continue
  [[ $line =~ $include_re ]] || continue
  allowed=${rule_of[${file%/*}]}
  if [[ $line =~ $quoted_re ]]; then
    inc=${BASH_REMATCH[2]} form=quoted
  elif [[ $line =~ $angled_re ]]; then
    inc=${BASH_REMATCH[2]} form=angled
  else
    fail "$file:$num: an include the check cannot read (through a macro?): ${line#"${line%%[![:space:]]*}"}"
    continue
  fi
  if [[ /$inc/ == */./* || /$inc/ == */../* ]]; then
    fail "$file:$num: includes \"$inc\": a path through \".\" or \"..\" is not followed; name the header from its layer"
    continue
  fi
  if [ $form = quoted ] || ours "$inc"; then
    ok=0
    for p in $allowed; do
      if [[ $p == */ ]]; then [[ $inc == "$p"* ]] && ok=1 && break
      else [ "$inc" = "$p" ] && ok=1 && break
      fi
    done
    [ $ok = 1 ] || fail "$file:$num: includes \"$inc\", which its layer may not (allowed: $allowed)"
  elif toolkit_free "$file" && toolkit_header "$inc"; then
    fail "$file:$num: includes <$inc>, a header of the window toolkit, which this folder never links"
  fi
done < <([ ${#files[@]} -gt 0 ] && grep -nHE '^[[:space:]]*#[[:space:]]*(include|import)' -- "${files[@]}")

# One window reaches another's state through functions: the entry points declare no variable.
while IFS=: read -r num line; do
  fail "src/windows/common/EntryPoints.h:$num: declares a variable ($line); give the window a function for it"
done < <(grep -nE '^[[:space:]]*extern[[:space:]]' src/windows/common/EntryPoints.h 2>/dev/null)

if [ $bad = 0 ]; then echo "include check: every include points down"; fi
exit $bad
