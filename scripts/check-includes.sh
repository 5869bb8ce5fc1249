#!/usr/bin/env bash
# Keeps every dependency pointing down: each folder may include only the
# prefixes listed for it (and the system's headers). Exits 1 on an include
# that points up or sideways where it must not, on an include line it cannot
# read (through a macro, or a path with "." or ".."), on a source folder that
# has no rule, and on a window-toolkit header where the toolkit is never linked.
# Every file under src/, sim/ and fuzz/ is read, whatever its name ends in,
# with every include form: "quoted", <angled>, #include_next and #import, with
# or without spaces around the directive.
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
  "src/platform/sys|platform/sys/ platform/thread/"
  "src/platform/ui|platform/ui/ platform/sys/ platform/thread/"
  "src/platform/print|platform/print/ platform/ui/ platform/sys/"
  "src/platform/sheet|platform/sheet/ platform/sys/ platform/thread/"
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

# Every file, whatever its name ends in: a header may be named anything
# (".inc", ".def", none at all) and still be included.
mapfile -t files < <(find src sim fuzz -path fuzz/seeds -prune -o -type f -print 2>/dev/null | LC_ALL=C sort)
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
done < <([ ${#files[@]} -gt 0 ] && grep -anHE '^[[:space:]]*#[[:space:]]*(include|import)' -- "${files[@]}")

# One window reaches another's state through functions: the entry points declare
# no variable, however it is written (extern, inline, static, constexpr, a
# template, with braces or parentheses, inside a namespace or an extern "C"
# block). Every declaration at namespace scope must read as a function, a type,
# an alias or a static assertion; anything else is refused.
entry_points=src/windows/common/EntryPoints.h
if [ -f "$entry_points" ]; then
  while IFS=$'\t' read -r num decl; do
    fail "$entry_points:$num: declares a variable or a statement that is no function ($decl); give the window a function for it"
  done < <(perl - "$entry_points" <<'PERL'
# Prints "line<TAB>declaration" for every declaration at namespace scope that is
# not a function, a type, an alias or a static assertion: a variable, however
# declared (extern, inline, static, constexpr, a template, braces or
# parentheses), or a statement the check cannot read as one of those.
use strict;
use warnings;
local $/;
my $src = <>;
# Comments become blanks (line breaks kept), texts stay whole.
$src =~ s{("(?:\\.|[^"\\\n])*"|'(?:\\.|[^'\\\n])*')|//[^\n]*|/\*.*?\*/}{
    defined $1 ? $1 : do { (my $c = $&) =~ s/[^\n]/ /g; $c } }gse;
# Preprocessor lines (with their continuations) become blanks.
$src =~ s{^[ \t]*#(?:[^\n]*\\\n)*[^\n]*}{ (my $c = $&) =~ s/[^\n]/ /g; $c }gme;

my @found;
sub classify {
    my ($text, $line) = @_;
    (my $s = $text) =~ s/\s+/ /g;
    $s =~ s/^ //;
    $s =~ s/ $//;
    return if $s eq '';
    $s =~ s/\[\[.*?\]\]//g;
    $s =~ s/^ //;
    return if $s =~ /^(?:using|typedef|static_assert|namespace)\b/;
    # A template: what follows its parameter list decides.
    if ($s =~ /^template ?</) {
        my $depth = 0;
        my $i = index($s, '<');
        for (; $i < length $s; ++$i) {
            my $c = substr($s, $i, 1);
            ++$depth if $c eq '<';
            --$depth if $c eq '>';
            last if $depth == 0;
        }
        return classify(substr($s, $i + 1), $line);
    }
    # A type, declared or defined, with nothing declared after its body.
    return if $s =~ /^(?:struct|class|union|enum)\b[^{}=();]*(?:\{\})?$/;
    # Otherwise a function: its name after a return type, then its parameters.
    my ($head, $params, $tail);
    {
        my $open = -1;
        my $angle = 0;
        for (my $i = 0; $i < length $s; ++$i) {
            my $c = substr($s, $i, 1);
            ++$angle if $c eq '<';
            --$angle if $c eq '>' && $angle > 0;
            if ($angle == 0 && ($c eq '=' || $c eq '{')) { last; }
            if ($c eq '(') { $open = $i; last; }
        }
        if ($open >= 0) {
            my $depth = 0;
            for (my $i = $open; $i < length $s; ++$i) {
                my $c = substr($s, $i, 1);
                ++$depth if $c eq '(';
                --$depth if $c eq ')';
                if ($depth == 0) {
                    $head = substr($s, 0, $open);
                    $params = substr($s, $open + 1, $i - $open - 1);
                    $tail = substr($s, $i + 1);
                    last;
                }
            }
        }
    }
    my $function = 0;
    if (defined $head) {
        if ($params =~ /^ ?[*&]+ ?[\w:]+ ?\(/) {
            # A function that returns a pointer or reference to an array or a
            # function: "T (*Name(params))[N]".
            $function = $head =~ /\w/;
            $tail =~ s/^ ?(?:\[[^\]]*\] ?|\([^()]*\) ?)*//;
        } elsif ($head =~ /\w[\s*&>]+(?:operator\S*|~?[A-Za-z_][\w:]*) ?$/ && $head !~ /=/ &&
                 $params !~ /^ ?(?:[-+.\d'"{]|$)/ || $params =~ /^ ?(?:void ?)?$/ && $head =~ /\w[\s*&>]+[A-Za-z_][\w:]* ?$/) {
            $function = 1;
        }
        $function = 0
            unless $tail =~ /^(?: ?(?:const|volatile|noexcept(?: ?\([^)]*\))?|override|final|&&?|-> ?[^=;{}]+|= ?(?:delete|default)|\{\}))* ?$/;
    }
    push @found, "$line\t$s" unless $function;
}

# Walks the text: braces of namespaces and extern "C" blocks are transparent,
# any other body is collapsed to "{}" in the statement that holds it.
my ($stmt, $stmtLine, $line) = ('', 0, 1);
my @stack;
my $n = length $src;
for (my $i = 0; $i < $n; ++$i) {
    my $c = substr($src, $i, 1);
    if ($c eq "\n") { ++$line; $stmt .= ' '; next; }
    if ($c eq '"' || $c eq "'") {  # a text, whole
        my $j = $i + 1;
        while ($j < $n && substr($src, $j, 1) ne $c) { $j += substr($src, $j, 1) eq '\\' ? 2 : 1; }
        $stmtLine = $line if $stmt !~ /\S/;
        $stmt .= substr($src, $i, $j - $i + 1);
        $i = $j;
        next;
    }
    if ($c eq '{') {
        if ($stmt =~ /^\s*(?:(?:inline\s+)?namespace\b[^{;=]*|extern\s*"C(?:\+\+)?"\s*)$/) {
            push @stack, 'ns';
            $stmt = '';
            next;
        }
        # Skip the body, nested braces and texts included.
        my $depth = 0;
        my $j = $i;
        for (; $j < $n; ++$j) {
            my $d = substr($src, $j, 1);
            ++$line if $d eq "\n";
            if ($d eq '"' || $d eq "'") {
                my $k = $j + 1;
                while ($k < $n && substr($src, $k, 1) ne $d) { $k += substr($src, $k, 1) eq '\\' ? 2 : 1; }
                $j = $k;
                next;
            }
            ++$depth if $d eq '{';
            --$depth if $d eq '}';
            last if $depth == 0;
        }
        $stmtLine = $line if $stmt !~ /\S/;
        $stmt .= '{}';
        $i = $j;
        # A function defined here ends its statement at its body.
        if ($stmt =~ /\)[^=(){}]*\{\}$/ && $stmt !~ /^\s*(?:struct|class|union|enum)\b/ && $stmt !~ /=/) {
            classify($stmt, $stmtLine);
            $stmt = '';
        }
        next;
    }
    if ($c eq '}') {  # the end of a namespace
        pop @stack;
        classify($stmt, $stmtLine) if $stmt =~ /\S/;
        $stmt = '';
        next;
    }
    if ($c eq ';') {
        classify($stmt, $stmtLine);
        $stmt = '';
        next;
    }
    $stmtLine = $line if $stmt !~ /\S/ && $c =~ /\S/;
    $stmt .= $c;
}
classify($stmt, $stmtLine) if $stmt =~ /\S/;
print "$_\n" for @found;
PERL
)
fi

if [ $bad = 0 ]; then echo "include check: every include points down"; fi
exit $bad
