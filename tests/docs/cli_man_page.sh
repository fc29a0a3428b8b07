#!/bin/bash
# The man page of quillmere-cli names every option each command's --help
# names: each has an entry under OPTIONS, stands in the command's synopsis,
# and an option --help shows in brackets is in brackets there too.
# Usage: cli_man_page.sh QUILLMERE-CLI MAN-PAGE
set -u
cli=$1
page=$2
failed=0
problem() {
  echo "FAIL: $*" >&2
  failed=1
}

# The page's text with \- as -, font changes and quotes dropped.
plain=$(sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/"//g' "$page")
section() { awk -v name="$1" '/^\.SH / { on = ($0 == ".SH " name); next } on' <<<"$plain"; }
# The tag line of every entry under OPTIONS.
tags=$(section OPTIONS | awk 'tag { print; tag = 0 } /^\.TP/ { tag = 1 }')
synopsis=$(section SYNOPSIS)
[[ -n $tags ]] || problem "$page has no OPTIONS entries"

has_word() { grep -Eq -- "(^|[ |,[(])$2([] |,)]|$)" <<<"$1"; }

for command in adapters discover set apply; do
  help=$("$cli" "$command" --help) || problem "$command --help failed"
  usage=$(sed -n '/^Usage:/,/^[^ U]/p' <<<"$help" | sed '$d')
  # Long and short names of the option list, which ends at the exit statuses.
  options=$(sed '/^Exit status:/,$d' <<<"$help" | sed -n '/^Options:/,$p' |
            grep -Eo -- '^ +(-[a-z], )?--[a-z-]+' | grep -Eo -- '-[a-z]\b|--[a-z-]+' | sort -u)
  [[ -n $options ]] || problem "quillmere-cli $command --help lists no option"
  # The command's lines of the synopsis, up to the next .br.
  lines=$(awk -v c="quillmere-cli $command" '$0 ~ "^\\.B " c "$" { on = 1; next }
                                             /^\.br/ { on = 0 } on' <<<"$synopsis")
  [[ -n $lines ]] || problem "the synopsis has no line for $command"
  for option in $options; do
    has_word "$tags" "$option" || problem "OPTIONS has no entry for $option ($command --help names it)"
    case $option in --help | -h | --version) continue ;; esac
    has_word "$lines" "$option" || problem "the synopsis of $command lacks $option"
    if grep -Fq -- "[$option" <<<"$usage"; then
      grep -E -- "(^|[ |])$option([ |]|$)" <<<"$lines" | grep -q '^\.RB \[' ||
        problem "the synopsis of $command shows $option required; --help shows it in brackets"
    fi
  done
  # Words a value takes as they stand (all of --adapter).
  for word in $(grep -Eo -- '\|[a-z]+\b' <<<"$usage" | tr -d '|' | sort -u); do
    has_word "$lines" "$word" || problem "the synopsis of $command lacks the value $word"
  done
done
# The program's own help: every command has its entry under COMMANDS.
for command in $("$cli" --help | sed -n '/^Commands:/,/^$/p' | awk 'NR > 1 && NF { print $1 }'); do
  section COMMANDS | grep -Eq "^\.B $command$" || problem "COMMANDS has no entry for $command"
done
exit $failed
