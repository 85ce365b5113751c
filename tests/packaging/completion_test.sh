#!/usr/bin/env bash
# Tab completion as bash runs it: each case is a command line (the last word being completed) and
# words that must, or (with a leading !) must not, be offered. Then every flag and tool the
# program's --help lists must be completed and be in the manual page, so neither falls behind.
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

check "tilestack " shape save catalogue autoplay '!--headless'
check "tilestack --he" --headless --help '!--version'
check "tilestack --log-level " debug info warning error off
check "tilestack --device t" tablet '!phone'
check "tilestack --headless sh" shape
check "tilestack save " list get set export import
check "tilestack save set KM_CurrentLevel 3 --type " int bool json decimal
check "tilestack autoplay --strategy " greedy random
check "tilestack autoplay --" --levels --seed --strategy --window --data-dir '!--flat'
check "tilestack catalogue --" --flat --ppu --screenshot '!--seed'
check "tilestack shape --l" --level --levels --log-level
check "tilestack --frames " '!shape'
check "tilestack remote-config " serve
check "tilestack remote-config serve dir --" --port --delay --status
check "tilestack popups " check '!--follow'
complete -p tilestack | grep -q "_tilestack" || { echo "FAIL: not registered"; failures=$((failures + 1)); }

usage=$("$program" --help)
flags=$(sed -n '/^flags:/,$p' <<<"$usage" | grep -oE -- '--[a-z][a-z-]*' | sort -u)
tools=$(sed -nE 's/^ *(usage:)? *tilestack ([a-z][a-z-]*) .*/\2/p' <<<"$usage" | sort -u)
[ -n "$flags" ] && [ -n "$tools" ] || { echo "FAIL: no flags or tools in --help"; exit 1; }
# shellcheck disable=SC2086
check "tilestack --" $flags
# shellcheck disable=SC2086
check "tilestack " $tools
for word in $flags $tools; do
  grep -qF -- "${word//-/\\-}" "$manpage" || { echo "FAIL: the manual page lacks $word"; failures=$((failures + 1)); }
done
[ "$failures" -eq 0 ] && echo "completion: all cases offered as expected"
exit "$failures"
