#!/usr/bin/env bash
# Keeps the two wiring files unambiguous: the teaching edition reuses the full
# program's window names inside namespace teaching, so an unqualified function
# there picks whichever the namespace holds. Every function a wiring file binds
# (in a callback table, a hook, an argument) is named by its address with its
# namespace, `&::Name` or `&teaching::Name`: a name without `&`, or `&` without
# the namespace, is refused, and so is a call without its namespace inside a
# lambda of the file (its captures and its body), wherever the lambda stands (a
# hook, an argument, a return) and whatever comes between its captures and its
# body (parameters with parentheses of their own, mutable, noexcept, a return
# type, template parameters). A function is a name that a header under src/
# declares as one. It also keeps every write to the instrument on the link's
# one writer: under src/, viWrite is named only inside src/platform/visa/ and in
# the body of LinkWrite (src/link/communication.cpp), which refuses a new
# exchange once the end is asked, but for the end sequence's own. Exits 1 on any
# of them.
#   scripts/check-wiring.sh [root]   (root: the source tree, default this one)
#   scripts/check-wiring.sh --self-test
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
files=(src/app/CallbackTable.cpp src/teaching/CallbackTableM.cpp)
writer=src/link/communication.cpp

# Prints "file:line: what" for every viWrite named under src/ outside the VISA
# layer and the body of LinkWrite in $writer (comments do not count).
raw_writes() {
  local root=$1
  local list=()
  mapfile -t list < <(cd "$root" && find src \( -name '*.cpp' -o -name '*.h' \) | LC_ALL=C sort | grep -v '^src/platform/visa/')
  [ ${#list[@]} = 0 ] && return 0
  (cd "$root" && perl -e '
    my $writer = shift @ARGV;
    for my $f (@ARGV) {
      open(my $in, "<", $f) or next;
      my $src = do { local $/; <$in> };
      close $in;
      $src =~ s{//[^\n]*|/\*.*?\*/}{ (my $c = $&) =~ s/[^\n]/ /g; $c }gse;
      my ($from, $to) = (-1, -1);
      if ($f eq $writer && $src =~ /^ViStatus LinkWrite\(ViSession s, const void\*[^\n]*\{\n.*?^\}/ms) {
        ($from, $to) = ($-[0], $+[0]);
      }
      while ($src =~ /\bviWrite\b/g) {
        next if $-[0] >= $from && $-[0] < $to;
        my $line = 1 + (substr($src, 0, $-[0]) =~ tr/\n//);
        print "$f:$line: writes to the instrument past LinkWrite (write through LinkWrite)\n";
      }
    }' "$writer" "${list[@]}")
}

check() {
  local root=$1 bad=0 f line what
  local headers=()
  mapfile -t headers < <(find "$root/src" -name '*.h' 2>/dev/null | LC_ALL=C sort)
  for f in "${files[@]}"; do
    if [ ! -f "$root/$f" ]; then
      echo "$root/$f: wiring file missing"
      bad=1
      continue
    fi
    while IFS=$'\t' read -r line what; do
      echo "$f:$line: $what"
      bad=1
    done < <(perl - "$root/$f" "${headers[@]}" <<'PERL'
# Reads a wiring file and prints "line<TAB>what" for every function it binds or
# calls in a way that may pick the wrong edition's function of the same name:
#   - a function bound with "&" but without its namespace (&Name, not &::Name
#     or &teaching::Name);
#   - a function bound without "&" ({"Name", Name}, h.hook = Name;, f(Name)),
#     qualified or not: a function is named by its address, written &ns::Name;
#   - a call without its namespace inside a lambda of the file (its captures
#     and its body): Name(...) instead of ::Name(...) or teaching::Name(...).
# ARGV: the wiring file, then the headers whose declared functions count as ours.
use strict;
use warnings;

my $file = shift @ARGV;
my %function;
for my $h (@ARGV) {
    open(my $in, '<', $h) or next;
    local $/;
    my $t = <$in>;
    close $in;
    $t =~ s{//[^\n]*|/\*.*?\*/}{ }gs;
    # A declaration or definition: a return type, then the name and "(".
    while ($t =~ /^(?:(?:inline|static|extern|constexpr|virtual|friend|explicit)\s+)*
                  (?:const\s+)?[A-Za-z_][\w:]*(?:\s*<[^;{}()]*>)?[\s*&]+(?:\(\s*\*\s*)?([A-Za-z_]\w*)\s*\(/gmx) {
        $function{$1} = 1;
    }
}
delete @function{qw(if for while switch return sizeof operator)};

open(my $in, '<', $file) or die "$file: $!\n";
my $src = do { local $/; <$in> };
close $in;
# Comments become blanks and texts empty texts, line breaks kept.
$src =~ s{("(?:\\.|[^"\\\n])*"|'(?:\\.|[^'\\\n])*')|//[^\n]*|/\*.*?\*/}{
    my $m = $&;
    if (defined $1) { (my $q = substr($m, 0, 1)) x 2 } else { $m =~ s/[^\n]/ /g; $m } }gse;
$src =~ s{^[ \t]*#[^\n]*}{ (my $c = $&) =~ s/[^\n]/ /g; $c }gme;

sub line_of { my ($pos) = @_; return 1 + (substr($src, 0, $pos) =~ tr/\n//); }
my @found;
my %reported;
sub report { my ($pos, $what) = @_; push @found, [line_of($pos), $what] unless $reported{"$pos $what"}++; }

my $name = qr/[A-Za-z_]\w*/;
my $path = qr/(?:::)?$name(?:\s*::\s*$name)*/;

# The forms the check knows, table by table: each entry is one way of binding
# or calling a function that the check refuses. The self-test drops each entry
# in turn (ZRN_WIRING_DROP="table entry") and must see one of its plants get
# through, so that every entry is held by a plant of its own.
my %forms = (
    # What may stand before "&Name" in a value's place.
    address_after => ['^', '{', ',', '(', '=', 'return'],
    # What may stand before and after a bare name in a value's place.
    value_before => ['{', ',', '(', '='],
    value_after => [',', ';', ')', '}'],
    # The words after which "[" opens a lambda (after any other word it is a
    # subscript).
    lambda_leads => [qw(return co_return co_yield throw else do)],
    # What is skipped whole between a lambda's captures and its body.
    lambda_skips => ['(', '['],
    # The parts of a lambda whose calls are read.
    lambda_spans => ['captures', 'body'],
    # The ways a call is written: Name(...), Name<...>(...).
    call_forms => ['plain', 'template'],
);
if (defined $ENV{ZRN_WIRING_FORMS}) {
    for my $t (sort keys %forms) { print "$t $_\n" for @{$forms{$t}}; }
    exit 0;
}
if (length($ENV{ZRN_WIRING_DROP} // "")) {
    my ($t, $e) = split / /, $ENV{ZRN_WIRING_DROP}, 2;
    $forms{$t} = [grep { $_ ne $e } @{$forms{$t}}];
}
my %form = map { my $t = $_; ($t => { map { $_ => 1 } @{$forms{$t}} }) } keys %forms;
sub alternatives { my @a = @_; return @a ? join('|', @a) : '(?!)'; }
my $addressAfter = alternatives(map { $_ eq '^' ? '^' : $_ eq 'return' ? '\breturn' : quotemeta } @{$forms{address_after}});
my $valueBefore = alternatives(map { quotemeta } @{$forms{value_before}});
my $valueAfter = alternatives(map { quotemeta } @{$forms{value_after}});
my $callArgs = alternatives(map { $_ eq 'plain' ? '' : '<[^<>;{}()]*>\s*' } @{$forms{call_forms}});

# & and a name in a value's place: the name must begin with its namespace.
while ($src =~ /(?:$addressAfter)\s*&\s*($path)/gm) {
    my ($p, $pos) = ($1, $-[1]);
    report($pos, "binds &$p without its namespace (write &::Name or &teaching::Name)")
        unless $p =~ /^(?:::|$name\s*::)/;
}
# A function of ours named in a value's place without &.
while ($src =~ /(?:$valueBefore)(\s*)($path)(?=\s*(?:$valueAfter))/g) {
    my ($p, $pos) = ($2, $-[2]);
    (my $last = $p) =~ s/.*:://;
    $last =~ s/\s//g;
    next unless $function{$last};
    report($pos, "binds the function $p without & (write &::$last or &teaching::$last)");
}
# Lambdas: their captures and bodies. A "[" opens a lambda wherever it cannot
# be a subscript (after a name, ")", "]" or a text it is one; after return,
# throw and the like it is not) and is no attribute ("[["). The lambda's body is
# the first "{" after its captures outside parentheses and brackets, whatever
# stands between: a parameter list holding parentheses of its own, template
# parameters, mutable, constexpr, noexcept(...), a trailing return type.
my %keyword = map { $_ => 1 } qw(if for while switch return sizeof alignof decltype catch noexcept typeid
    alignas static_assert int char bool double float long short unsigned signed void auto);
my %leads = %{$form{lambda_leads}};
# The end of the bracket, parenthesis or brace opened at $from (texts are
# empty by now), or -1 when it is never closed.
sub closing {
    my ($from) = @_;
    my ($open, $close) = (substr($src, $from, 1), undef);
    $close = {'[' => ']', '(' => ')', '{' => '}'}->{$open};
    my $depth = 0;
    for (my $j = $from; $j < length $src; ++$j) {
        my $c = substr($src, $j, 1);
        ++$depth if $c eq $open;
        --$depth if $c eq $close;
        return $j if $depth == 0;
    }
    return -1;
}
while ($src =~ /\[/g) {
    my $capStart = $-[0];
    next if substr($src, $capStart + 1, 1) eq '[';
    my $k = $capStart - 1;
    --$k while $k >= 0 && substr($src, $k, 1) =~ /\s/;
    if ($k >= 0) {
        my $c = substr($src, $k, 1);
        next if $c =~ /[)\]"']/;
        if ($c =~ /\w/) {
            my $w = $k;
            --$w while $w > 0 && substr($src, $w - 1, 1) =~ /\w/;
            next unless $leads{substr($src, $w, $k - $w + 1)};
        }
    }
    my $capEnd = closing($capStart);
    next if $capEnd < 0;
    # Up to the body: parentheses and brackets skipped whole.
    my $bodyStart = -1;
    for (my $j = $capEnd + 1; $j < length $src; ++$j) {
        my $c = substr($src, $j, 1);
        if ($form{lambda_skips}{$c}) {
            $j = closing($j);
            last if $j < 0;
            next;
        }
        if ($c eq '{') { $bodyStart = $j; last; }
        last if $c =~ /[;,)\]}]/ && !($c eq ',' && substr($src, $capEnd + 1, $j - $capEnd) =~ /^\s*</);
    }
    next if $bodyStart < 0;
    my $bodyEnd = closing($bodyStart);
    $bodyEnd = length($src) - 1 if $bodyEnd < 0;
    my @spans;
    push @spans, [$capStart, $capEnd + 1] if $form{lambda_spans}{captures};
    push @spans, [$bodyStart, $bodyEnd + 1] if $form{lambda_spans}{body};
    for my $span (@spans) {
        my ($from, $to) = @$span;
        my $text = substr($src, $from, $to - $from);
        # A name called, with or without template arguments, that no "::",
        # ".", "->" or "~" qualifies.
        while ($text =~ /(?<![\w.~])(?<!::)(?<!->)($name)\s*(?:$callArgs)\(/g) {
            next if $keyword{$1};
            report($from + $-[1], "calls $1 without its namespace inside a bound lambda (write ::$1 or teaching::$1)");
        }
    }
}
print join("\t", @$_), "\n" for sort { $a->[0] <=> $b->[0] } @found;
PERL
)
  done
  local writes
  writes=$(raw_writes "$root")
  if [ -n "$writes" ]; then
    echo "$writes"
    bad=1
  fi
  return $bad
}

if [ "${1:-}" = --self-test ]; then
  # Each planted form, in a scratch copy of the sources, must be refused, and
  # the copy as it stands accepted.
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  root=$(cd "$here/.." && pwd)
  cp -r "$root/src" "$scratch/"
  if ! check "$scratch" >/dev/null; then echo "wiring check self-test: the tree as it stands is refused"; exit 1; fi
  plants=(
    '        {"Planted", &ControleScope},'
    '        {"Planted", & ControleScope},'
    '        {"Planted", &\n            ControleScope},'
    '        {"Planted", ControleScope},'
    '        {"Planted", ::ControleScope},'
    '        {"Planted", teaching::ControleScope},'
    '        {"Planted", std::ref(ControleScope)},'
    '    h.closeProgram = &ToutFermer;'
    '    h.closeProgram = ToutFermer;'
    '    h.closeProgram = ::ToutFermer;'
    '    h.refreshAll = [] { MajPanel(); };'
    '    h.refreshAll = [] { if (FenPrinc[3].load() > 0) SetWaitCursor(1); };'
    '    h.refreshAll = [](int) {\n        ::MajPanel();\n        SetWaitCursor(0);\n    };'
    '    h.linkRestored = [done = SetWaitCursor(1)] {};'
    '    h.refreshAll = [n = 0]() mutable { ++n; MajPanel(); };'
    '    h.refreshAll = [n = 0] mutable { MajPanel(); };'
    '    PostDeferredCall([] { MajPanel(); });'
    '    PostDeferredCall(0, [] { MajPanel(); });'
    '    h.refreshAll = [](void (*f)(int)) { MajPanel(); };'
    '    h.refreshAll = []() noexcept { MajPanel(); };'
    '    h.refreshAll = []() constexpr -> int { return SetWaitCursor(1); };'
    '    h.refreshAll = [](int x) -> decltype(x) { return SetWaitCursor(x); };'
    '    h.refreshAll = []<class A, class B>(A, B) { MajPanel(); };'
    '    h.refreshAll = [x = FenPrinc[0].load()] { MajPanel(); };'
    '    h.refreshAll = [](bool b) { b ? ::MajPanel() :MajPanel(); };'
    '    h.refreshAll = [] { return 1>SetWaitCursor(1); };'
    '    h.refreshAll = [] { return SetWaitCursor<>(1); };'
    '    h.refreshAll = [] { return [] { MajPanel(); }; };'
    '        {"Planted", ready ?\n            &ControleScope : nullptr},'
    '        {&ControleScope},'
    '        {"Planted", std::bind(&ControleScope)},'
    '    h.refreshAll = [] { return &ControleScope; };'
    '        {ControleScope, "Planted"},'
    '    return [] { MajPanel(); };'
    '    co_return [] { MajPanel(); };'
    '    co_yield [] { MajPanel(); };'
    '    throw [] { MajPanel(); };'
    '    else [] { MajPanel(); }();'
    '    do [] { MajPanel(); }(); while (0);'
    '    h.refreshAll = []() -> int(&)[2] { MajPanel(); };'
  )
  for f in "${files[@]}"; do
    for plant in "${plants[@]}"; do
      awk -v plant="$plant" '{ print } /RegisterCallbacks\(\{/ && !done { print plant; done = 1 }' "$root/$f" >"$scratch/$f"
      # The refusal must name a line of the plant.
      first=$(grep -n 'RegisterCallbacks({' "$root/$f" | head -n 1 | cut -d: -f1)
      last=$((first + $(printf '%s' "$plant" | grep -o '\\n' | wc -l) + 1))
      named=0
      while IFS=: read -r at num _; do
        [ "$at" = "$f" ] && [ "$num" -gt "$first" ] && [ "$num" -le "$last" ] && named=1
      done < <(check "$scratch")
      if [ $named = 0 ]; then
        echo "wiring check self-test: \"$plant\" in $f was let through"
        exit 1
      fi
      echo "ok: refused \"$plant\" in $f"
    done
    cp "$root/$f" "$scratch/$f"
  done
  # Every form of the check's tables is held by a plant of its own: with the
  # form dropped, one of the plants gets through. All the plants stand in the
  # file at once; each is known by its lines.
  mapfile -t forms < <(ZRN_WIRING_FORMS=1 check "$scratch" | sed -n "s|^${files[0]}:\(.*\): \$|\1|p")
  if [ ${#forms[@]} = 0 ]; then echo "wiring check self-test: the check lists no form"; exit 1; fi
  for f in "${files[@]}"; do
    first=$(grep -n 'RegisterCallbacks({' "$root/$f" | head -n 1 | cut -d: -f1)
    all=$(printf '%s\\n' "${plants[@]}")
    awk -v plant="${all%\\n}" '{ print } /RegisterCallbacks\(\{/ && !done { print plant; done = 1 }' "$root/$f" >"$scratch/$f"
    starts=() ends=()
    at=$((first + 1))
    for plant in "${plants[@]}"; do
      starts+=("$at")
      at=$((at + $(printf '%s' "$plant" | grep -o '\\n' | wc -l) + 1))
      ends+=($((at - 1)))
    done
    # Prints the plants no refusal names, one a line.
    through() {
      local lines i n hit
      lines=$(ZRN_WIRING_DROP="$1" check "$scratch" | sed -n "s|^$f:\([0-9]*\):.*|\1|p")
      for i in "${!plants[@]}"; do
        hit=0
        for n in $lines; do
          [ "$n" -ge "${starts[$i]}" ] && [ "$n" -le "${ends[$i]}" ] && hit=1 && break
        done
        [ $hit = 1 ] || echo "${plants[$i]}"
      done
    }
    missed=$(through "")
    if [ -n "$missed" ]; then
      echo "wiring check self-test: with every plant in $f at once, these were let through:"
      printf '%s\n' "$missed" | sed 's/^/    /'
      exit 1
    fi
    for form in "${forms[@]}"; do
      missed=$(through "$form")
      if [ -z "$missed" ]; then
        echo "wiring check self-test: no plant in $f is held by the form \"$form\" alone (give it a plant)"
        exit 1
      fi
      echo "ok: the form \"$form\" alone refuses \"$(head -n 1 <<<"$missed")\" in $f"
    done
    cp "$root/$f" "$scratch/$f"
  done
  # Each raw write, planted where the programs stand (a row: file, then the
  # line after which it goes, matched as a whole line, then the plant), must be
  # refused by a report naming that file and the plant's line; the VISA layer
  # and LinkWrite's own body stay accepted.
  write_plants=(
    'src/windows/maintenance/MAJSoft.cpp|void ArreterMAJ() {|    viWrite(session, (ViConstBuf)"ZC:USED 0\r", 10, nullptr);'
    'src/link/communication.cpp|}  // namespace|ViStatus Planted(ViSession s) { return ::viWrite(s, nullptr, 0, nullptr); }'
    'src/link/communication.cpp|ViStatus LinkWrite(ViSession s, std::string_view text) {|    viWrite(s, nullptr, 0, nullptr);'
    'src/link/communication.h|#pragma once|inline auto* const kPlanted = &viWrite;'
  )
  for row in "${write_plants[@]}"; do
    IFS='|' read -r f after plant <<<"$row"
    awk -v after="$after" -v plant="$plant" '{ print } $0 == after && !done { print plant; done = 1 }' "$root/$f" >"$scratch/$f"
    at=$(grep -nxF -- "$after" "$root/$f" | head -n 1 | cut -d: -f1)
    if [ -z "$at" ]; then echo "wiring check self-test: no line \"$after\" in $f to plant after"; exit 1; fi
    if ! raw_writes "$scratch" | grep -q "^$f:$((at + 1)): "; then
      echo "wiring check self-test: \"$plant\" in $f was let through"
      exit 1
    fi
    echo "ok: refused \"$plant\" in $f"
    cp "$root/$f" "$scratch/$f"
  done
  if [ -n "$(raw_writes "$scratch")" ]; then echo "wiring check self-test: the VISA layer or LinkWrite is refused"; exit 1; fi
  echo "wiring check self-test: every planted form refused, every form held by a plant"
  exit 0
fi

root=${1:-$(cd "$here/.." && pwd)}
if check "$root"; then echo "wiring check: every bound function names its namespace, every write goes through LinkWrite"; exit 0; fi
exit 1
