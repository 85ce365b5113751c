#!/usr/bin/env bash
# Tab completion as bash runs it: each case is a command line (the last word being completed) and
# words that must, or (with a leading !) must not, be offered.
set -euo pipefail
source "$1"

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
complete -p tilestack | grep -q "_tilestack" || { echo "FAIL: not registered"; failures=$((failures + 1)); }
[ "$failures" -eq 0 ] && echo "completion: all cases offered as expected"
exit "$failures"
