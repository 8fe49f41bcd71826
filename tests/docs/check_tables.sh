#!/usr/bin/env bash
# The tables the docs repeat by hand, checked against the program's own as
# `kidcards --help` prints them: every script command of the headless runner
# has its row in docs/trace-format.md's command table, spelled as its usage;
# with --keys (a build with the window), every key of the window is in a row
# of README.md's key table. Neither table may have a row the program lacks.
#
#   check_tables.sh PATH/TO/kidcards [--keys]
set -euo pipefail
program=${1:?usage: check_tables.sh PATH/TO/kidcards [--keys]}
check_keys=0; [ "${2:-}" = --keys ] && check_keys=1
root=$(cd "$(dirname "$0")/../.." && pwd)
help=$("$program" --help)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# help_rows HEADING: the left column (up to two spaces) of the rows under
# HEADING in --help; wrapped help text is indented further and skipped.
help_rows() {
  awk -v heading="$1" '
    $0 == heading { inside = 1; next }
    inside && $0 == "" { exit }
    inside && /^  [^ ]/ { sub(/^  /, ""); sub(/  .*/, ""); print }' <<<"$help"
}

# doc_rows FILE HEADER: the first cell of each row of the markdown table
# whose header line is HEADER, without backticks and with \| read as |.
doc_rows() {
  awk -v header="$2" '
    $0 == header { inside = 1; getline; next }
    inside && !/^\|/ { exit }
    inside {
      gsub(/\\\|/, "\001")
      split($0, cells, "|")
      cell = cells[2]
      gsub(/`/, "", cell); gsub(/^ +| +$/, "", cell); gsub("\001", "|", cell)
      print cell
    }' "$root/$1"
}

# rows NAME SOURCE...: fills the array NAME with the lines SOURCE prints,
# failing when there are none.
rows() {
  local -n into=$1
  mapfile -t into < <("${@:2}")
  [ ${#into[@]} -gt 0 ] || fail "found no rows with: ${*:2}"
}

# The runner's commands: each --help usage line against the row whose first
# word is the same command.
doc=docs/trace-format.md
rows usages help_rows "script commands, one a line (# starts a comment):"
rows documented doc_rows $doc "| command | effect |"
for usage in "${usages[@]}"; do
  row=""
  for d in "${documented[@]}"; do [ "${d%% *}" = "${usage%% *}" ] && row=$d; done
  if [ -z "$row" ]; then fail "$doc: no row for the script command \`$usage\`"
  elif [ "$row" != "$usage" ]; then fail "$doc: the row \`$row\` should read \`$usage\`, as kidcards --help spells it"
  fi
done
for d in "${documented[@]}"; do
  known=0
  for usage in "${usages[@]}"; do [ "${d%% *}" = "${usage%% *}" ] && known=1; done
  [ $known = 1 ] || fail "$doc: the row \`$d\` is no script command of the runner"
done

# The window's keys: a row may name several ("Left, Right"), and the README
# may group them otherwise than --help does.
if [ $check_keys = 1 ]; then
  rows key_cells help_rows "keys in the window:"
  rows readme_cells doc_rows README.md "| key | does |"
  keys_of() { local cell; for cell in "$@"; do sed 's/, /\n/g' <<<"$cell"; done; }
  mapfile -t keys < <(keys_of "${key_cells[@]}")
  mapfile -t readme_keys < <(keys_of "${readme_cells[@]}")
  for key in "${keys[@]}"; do
    printf '%s\n' "${readme_keys[@]}" | grep -qxF -- "$key" \
      || fail "README.md: the key table has no row for $key (kidcards --help lists it)"
  done
  for cell in "${readme_cells[@]}"; do
    while read -r key; do
      printf '%s\n' "${keys[@]}" | grep -qxF -- "$key" \
        || fail "README.md: the key table's row \"$cell\" names $key, a key kidcards --help does not list"
    done < <(keys_of "$cell")
  done
fi

[ $failures = 0 ] || { echo "$failures difference(s) between the docs and kidcards --help"; exit 1; }
echo "ok: ${#usages[@]} script commands${keys:+ and ${#keys[@]} keys}, each with its row in the docs"
