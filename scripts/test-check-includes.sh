#!/usr/bin/env bash
# The include check's own test: on a scratch copy of the sources, the clean
# tree passes; then each forbidden include is planted in turn in a fresh copy,
# and the check must refuse it, naming the file it was planted in. Exits 1 when
# a plant gets through or the clean tree is refused.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
check=$here/scripts/check-includes.sh
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
tree=$scratch/tree

fresh() {
  rm -rf "$tree"
  mkdir -p "$tree"
  cp -r "$here/src" "$here/sim" "$here/fuzz" "$tree/"
}

failed=0

fresh
if out=$("$check" "$tree" 2>&1); then
  echo "ok: the clean tree passes"
else
  echo "FAILED: the clean tree is refused:"
  printf '%s\n' "$out" | sed 's/^/    /'
  failed=1
fi

# The layering as it is meant to be, row by row, written here apart from the
# check's own table so that a rule loosened there (a row widened, an entry
# added, a folder taken off the toolkit-free list) is caught: every header of
# the tree is planted in every folder, and the check must refuse exactly those
# the row below does not allow and accept the rest.
# folder|allowed includes (a name ending in "/" allows what lies under it)
layers=(
  "src/platform/thread|platform/thread/"
  "src/platform/visa|platform/visa/ platform/thread/"
  "src/platform/net|platform/net/"
  "src/platform/sys|platform/sys/ platform/thread/"
  "src/platform/ui|platform/ui/ platform/sys/ platform/thread/"
  "src/platform/print|platform/print/ platform/ui/ platform/sys/"
  "src/platform/sheet|platform/sheet/ platform/sys/ platform/thread/"
  "src/core|core/"
  "src/link|link/ core/ platform/thread/ platform/visa/ platform/net/ platform/sys/"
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
# The folders and files that never link the window toolkit.
layers_toolkit_free_folders="src/core src/platform/thread src/platform/visa src/platform/net src/platform/sys src/link sim fuzz"
layers_toolkit_free_files="src/platform/ui/resource_file.h src/platform/ui/resource_file.cpp"

# The check's rows name the same folders as the layering: a row added there
# has its meaning written here too, and gets its plants.
check_rows=$(sed -n '/^rules=(/,/^)/p' "$check" | grep -oE '^  "[^|"]+\|' | tr -d ' "|' | LC_ALL=C sort)
layer_rows=$(for r in "${layers[@]}"; do echo "${r%%|*}"; done | LC_ALL=C sort)
if [ "$check_rows" = "$layer_rows" ]; then
  echo "ok: the check has a row for every folder of the layering, and no other"
else
  echo "FAILED: the check's rows and the layering's folders differ:"
  diff <(echo "$layer_rows") <(echo "$check_rows") | sed 's/^/    /'
  failed=1
fi

# Every header of the tree, by the name it is included with.
mapfile -t headers < <(cd "$here" && { find src -type f -name '*.h' | sed 's|^src/||'; find sim fuzz -type f -name '*.h'; } | LC_ALL=C sort)
layer_allows() {  # allowed-list header
  local p
  for p in $1; do
    if [[ $p == */ ]]; then [[ $2 == "$p"* ]] && return 0
    else [ "$2" = "$p" ] && return 0
    fi
  done
  return 1
}
fresh
for r in "${layers[@]}"; do
  folder=${r%%|*} allowed=${r#*|}
  mkdir -p "$tree/$folder"
  : >"$tree/$folder/zz_refused.h"
  : >"$tree/$folder/zz_accepted.h"
  for h in "${headers[@]}"; do
    if layer_allows "$allowed" "$h"; then
      printf '#include "%s"\n' "$h" >>"$tree/$folder/zz_accepted.h"
    else
      printf '#include "%s"\n' "$h" >>"$tree/$folder/zz_refused.h"
    fi
  done
done
for folder in $layers_toolkit_free_folders; do
  printf '#include <QWidget>\n#include <QtGui/QImage>\n' >>"$tree/$folder/zz_refused.h"
done
for file in $layers_toolkit_free_files; do
  printf '#include <QWidget>\n#include <QtGui/QImage>\n' >>"$tree/$file"
done
out=$("$check" "$tree" 2>&1)
layer_failed=0
for r in "${layers[@]}"; do
  folder=${r%%|*}
  want=$(wc -l <"$tree/$folder/zz_refused.h")
  got=$(grep -cE "^$folder/zz_refused\.h:[0-9]+: " <<<"$out")
  if [ "$got" != "$want" ]; then
    echo "FAILED: of the $want includes $folder may not make, the check refused $got; let through:"
    n=0
    while IFS= read -r line; do
      n=$((n + 1))
      grep -qE "^$folder/zz_refused\.h:$n: " <<<"$out" || echo "    $line"
    done <"$tree/$folder/zz_refused.h"
    layer_failed=1
  fi
  if grep -E "^$folder/zz_accepted\.h:" <<<"$out"; then
    echo "FAILED: the check refused includes $folder may make (above)"
    layer_failed=1
  fi
done
for file in $layers_toolkit_free_files; do
  lines=$(wc -l <"$tree/$file")
  for n in $((lines - 1)) $lines; do
    grep -qE "^$file:$n: " <<<"$out" || { echo "FAILED: a window toolkit include in $file (line $n) got through"; layer_failed=1; }
  done
done
if [ $layer_failed = 0 ]; then
  echo "ok: every folder is refused every header its layer may not include, and allowed the rest (${#headers[@]} headers, ${#layers[@]} folders)"
else
  failed=1
fi

# what | file (created when missing) | the line planted at its end
plants=(
  "an upward include, quoted|src/link/communication.cpp|#include \"app/Main.h\""
  "an upward include with angle brackets|src/link/communication.cpp|#include <app/Main.h>"
  "an upward include through #include_next|src/link/communication.cpp|#include_next <teaching/Marvilette.h>"
  "an upward include with a spaced directive|src/windows/common/Format.cpp|  #  include <app/CallbackTable.h>"
  "an upward include through ..|src/link/communication.cpp|#include \"link/../app/Main.h\""
  "the teaching edition including the full program|src/teaching/RefreshM.cpp|#include \"app/Main.h\""
  "a window including another window's module|src/windows/views/TraceXY.cpp|#include \"windows/panel/controleScope.h\""
  "a window including the trace window's module|src/windows/panel/Menus.cpp|#include \"windows/display/Trace.h\""
  "a window including another window's header, angled|src/windows/maintenance/Reseau.cpp|#include <windows/views/Zoom_S.h>"
  "the shared window folder including a window|src/windows/common/Aide.cpp|#include \"windows/display/RefreshWorker.h\""
  "a new folder without a rule|src/platform/audio/Audio.cpp|#include <cstdint>"
  "a new folder without a rule including the programs|src/platform/audio/Audio.h|#include \"app/Main.h\""
  "a file directly in src/|src/Version.h|#include <string>"
  "a .hpp header|src/link/LinkExtra.hpp|#include \"windows/common/EntryPoints.h\""
  "a .cc source|src/core/Extra.cc|#include \"link/communication.h\""
  "an include through a macro|src/core/TraceMath.cpp|#include ZRN_EXTRA_HEADER"
  "the simulator including the window toolkit's layer|sim/SimServer.cpp|#include \"platform/ui/userint.h\""
  "the simulator including Qt Widgets|sim/SimServer.cpp|#include <QWidget>"
  "a fuzz target including Qt Widgets by its module|fuzz/trace_reply.cpp|#include <QtWidgets/QApplication>"
  "a fuzz target including Qt Gui|fuzz/resource_file.cpp|#include <QImage>"
  "the stop signal including the instrument layer|src/platform/thread/stop_signal.cpp|#include \"platform/visa/visa.h\""
  "the stop signal including Qt Gui|src/platform/thread/stop_signal.h|#include <QGuiApplication>"
  "the system layer including Qt Gui|src/platform/sys/files.cpp|#include <QGuiApplication>"
  "the link including Qt Widgets|src/link/ProgramHooks.cpp|#include <QtWidgets>"
  "the resource reader including Qt Widgets|src/platform/ui/resource_file.cpp|#include <QWidget>"
  "the core including the link|src/core/TraceMath.h|#include \"link/ProgramHooks.h\""
  "an upward include in a file named .inc|src/link/Extra.inc|#include \"app/Main.h\""
  "an upward include in a file without an ending|src/link/Extra|#include \"windows/common/EntryPoints.h\""
  "an upward include with no space after the directive|src/link/communication.cpp|#include\"app/Main.h\""
  "an angled upward include with no space after the directive|src/link/communication.cpp|#include<app/Main.h>"
  "the core including the simulator, angled|src/core/TraceMath.cpp|#include <sim/SimServer.h>"
  "the link including the simulator, quoted|src/link/communication.cpp|#include \"sim/SimInstrument.h\""
  "a variable declared in the entry points|src/windows/common/EntryPoints.h|extern int SharedFlag;"
  "an inline variable in the entry points|src/windows/common/EntryPoints.h|inline int SharedFlag = 0;"
  "a plain variable in the entry points|src/windows/common/EntryPoints.h|int SharedFlag;"
  "a static variable in the entry points|src/windows/common/EntryPoints.h|static std::atomic<int> SharedFlag{0};"
  "a constant in the entry points|src/windows/common/EntryPoints.h|constexpr int kSharedCount = 3;"
  "a variable of C linkage in the entry points|src/windows/common/EntryPoints.h|extern \"C\" int SharedFlag;"
  "a variable in an extern C block of the entry points|src/windows/common/EntryPoints.h|extern \"C\" { int SharedFlag; }"
  "a variable in a namespace of the entry points|src/windows/common/EntryPoints.h|namespace shared { inline int flag = 0; }"
  "a variable initialised in parentheses in the entry points|src/windows/common/EntryPoints.h|int SharedFlag(0);"
  "a function pointer in the entry points|src/windows/common/EntryPoints.h|void (*SharedHook)(int);"
  "a variable template in the entry points|src/windows/common/EntryPoints.h|template <class T> inline T SharedValue{};"
  "a variable after a type's body in the entry points|src/windows/common/EntryPoints.h|struct Shared { int a; } SharedRecord;"
  "a lambda held in the entry points|src/windows/common/EntryPoints.h|inline auto SharedCall = [] { return 1; };"
  "a declaration through a macro in the entry points|src/windows/common/EntryPoints.h|ZRN_SHARED_FLAG(SharedFlag);"
  "an upward include through #import|src/link/communication.cpp|#import \"app/Main.h\""
  "an angled upward include through a spaced #import|src/windows/common/Format.cpp|  #  import <app/CallbackTable.h>"
  "the network layer including Qt Widgets|src/platform/net/udp.cpp|#include <QWidget>"
  "the network layer including Qt Gui through #import|src/platform/net/ping.h|#import <QtGui/QGuiApplication>"
  "the instrument layer including Qt Widgets|src/platform/visa/visa.cpp|#include <QWidget>"
  "the core including Qt Gui|src/core/Calendrier.cpp|#include <QColor>"
  "the simulator including Qt Widgets through #import|sim/SimServer.cpp|#import <QWidget>"
)

# Every folder and file the include check holds free of the window toolkit gets
# a toolkit include too, in its first source: a folder added to that list is
# covered the day it is added.
eval "$(grep -E '^toolkit_free_(folders|files)=' "$check")"
for folder in $toolkit_free_folders; do
  first=$(find "$here/$folder" -maxdepth 1 -type f -name '*.cpp' | LC_ALL=C sort | head -n 1)
  [ -n "$first" ] || first=$(find "$here/$folder" -maxdepth 1 -type f | LC_ALL=C sort | head -n 1)
  if [ -z "$first" ]; then
    echo "FAILED: the toolkit-free folder $folder holds no file to plant in"
    failed=1
    continue
  fi
  plants+=("a window toolkit include in the toolkit-free folder $folder|${first#"$here/"}|#include <QWidget>")
done
for file in $toolkit_free_files; do
  plants+=("a window toolkit include in the toolkit-free file $file|$file|#include <QtWidgets/QWidget>")
done

for plant in "${plants[@]}"; do
  IFS='|' read -r what file line <<<"$plant"
  fresh
  mkdir -p "$(dirname "$tree/$file")"
  printf '%s\n' "$line" >>"$tree/$file"
  out=$("$check" "$tree" 2>&1)
  status=$?
  if [ $status = 1 ] && grep -q "^$file:" <<<"$out"; then
    echo "ok: refused $what ($file: $line)"
  else
    echo "FAILED: $what got through ($file: $line; exit $status):"
    printf '%s\n' "$out" | sed 's/^/    /'
    failed=1
  fi
done

if [ $failed = 0 ]; then echo "include check test: every plant was refused"; fi
exit $failed
