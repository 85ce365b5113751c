#!/usr/bin/env bash
# Tab completion as bash runs it: each case is a command line (the last word being completed) and
# words that must, or (with a leading !) must not, be offered. Then each command's flags, from the
# program's flag table through its --help, are checked against the completion and the manual page.
#   completion_test.sh COMPLETION_SCRIPT PROGRAM MAN_PAGE_SOURCE
set -euo pipefail
source "$1"
program=$2 manpage=$3

complete_line() {
  read -r -a COMP_WORDS <<<"$1"
  [[ $1 == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _tilestack
  echo " ${COMPREPLY[*]} "
}

failures=0
check() {
  local line=$1 offered
  shift
  offered=$(complete_line "$line")
  for want in "$@"; do
    if [[ $want == !* ]]; then
      [[ $offered != *" ${want#!} "* ]] && continue
    else
      [[ $offered == *" $want "* ]] && continue
    fi
    echo "FAIL: '$line' offered [$offered], wanted $want"
    failures=$((failures + 1))
  done
}

check "tilestack " shape save catalogue autoplay '!--level'
check "tilestack --he" --headless --help '!--version'
check "tilestack --log-level " debug info warning error off
check "tilestack --device t" tablet '!phone'
check "tilestack --headless sh" shape
check "tilestack save " list get set export import
check "tilestack save set KM_CurrentLevel 3 --type " int bool json decimal
check "tilestack autoplay --strategy " greedy random
check "tilestack autoplay --" --levels --seed --strategy --window '!--data-dir' '!--flat'
check "tilestack catalogue --" --flat --ppu --screenshot '!--seed'
check "tilestack shape --l" --level --levels --log-level
check "tilestack --frames " '!shape'
check "tilestack remote-config " serve
check "tilestack remote-config serve dir --" --port --delay --status
check "tilestack popups " check '!--follow'
check "tilestack events --service " analytics crash remote-config notifications
check "tilestack shape --" --deals --budget-ms --jobs '!--headless' '!--screenshot'
check "tilestack --" '!--level' '!--follow'
complete -p tilestack | grep -q "_tilestack" || { echo "FAIL: not registered"; failures=$((failures + 1)); }

# Each command's flags, as its --help lists them (one row each), must be what completion offers
# after "--", no more and no fewer, and each must be in the manual page's part for it.
rows() { sed -n '/^flags:/,$p' | grep -oE -- '^  (-[a-z], )?--[a-z][a-z-]*' | grep -oE -- '--[a-z][a-z-]*' | sort -u; }
usage=$("$program" --help)
tools=$(sed -nE 's/^ *(usage:)? *tilestack ([a-z][a-z-]*) .*/\2/p' <<<"$usage" | sort -u)
[ -n "$tools" ] || { echo "FAIL: no tools in --help"; exit 1; }
# shellcheck disable=SC2086
check "tilestack " $tools
for tool in "" $tools; do
  listed=$("$program" $tool --help | rows)
  offered=$(complete_line "tilestack ${tool:+$tool }--" | tr ' ' '\n' | { grep -- '^--' || true; } | sort -u)
  if [ "$listed" != "$offered" ]; then
    echo "FAIL: 'tilestack $tool --' offers what its --help does not list, or the reverse:"
    diff <(echo "$listed") <(echo "$offered") || true
    failures=$((failures + 1))
  fi
  # The manual page describes the game's flags under OPTIONS and each tool's under its own heading.
  if [ -z "$tool" ]; then
    part=$(sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$manpage")
  else
    part=$(awk -v h=".SS \"tilestack $tool\"" '$0 == h {on = 1; next} on && /^\.S[SH] / {exit} on' "$manpage")
  fi
  [ -n "$part" ] || { echo "FAIL: the manual page has no part for '$tool'"; failures=$((failures + 1)); continue; }
  for flag in $listed; do
    [ "$flag" = --help ] && continue
    grep -qF -- "${flag//-/\\-}" <<<"$part" || { echo "FAIL: the manual page's part for '${tool:-tilestack}' lacks $flag"; failures=$((failures + 1)); }
  done
done
[ "$failures" -eq 0 ] && echo "completion: all cases offered as expected"
exit "$failures"
