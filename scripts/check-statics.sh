#!/usr/bin/env bash
# Engine state lives in the runtime (a module's context is a runtime service), never in a static.
# This lists every function-local or namespace-scope static and every Runtime::exists() call in
# the sources and fails on any that scripts/statics-allow.txt does not name. An entry there is
#   path | text the line contains | why it may stay
# and one that no longer matches anything fails too, so the list stays true (unless its reason
# starts with TEMPORARY: state that another change is moving out).
#   bash scripts/check-statics.sh          check
#   bash scripts/check-statics.sh --list   print what it finds
set -euo pipefail
cd "$(dirname "$0")/.."
allow=scripts/statics-allow.txt
dirs=(engine libs game app tools)

find_all() {
  # Function-local statics and static data members (indented), not functions or constants.
  grep -rnE --include='*.cpp' --include='*.h' '^[[:space:]]+(static|thread_local)[[:space:]]' "${dirs[@]}" |
    grep -vE ':[[:space:]]*(static_assert|static[[:space:]]+(inline[[:space:]]+)?constexpr)' |
    grep -vE ':[[:space:]]*static[[:space:]]+(inline[[:space:]]+)?const[[:space:]]+(std::string|char|unsigned|int|double|float|bool|size_t|u?int[0-9]+_t|std::pair<const char\*, unsigned>|nlohmann::json)[[:space:]*]' |
    grep -vE ':[[:space:]]*(static|thread_local)[[:space:]]+[^=({]*[A-Za-z_0-9>]+[[:space:]]*\(' || true
  # Namespace-scope variables (at the start of a line), not constants, functions or types.
  grep -rnE --include='*.cpp' --include='*.h' \
    '^(static |inline |thread_local )*[A-Za-z_][A-Za-z0-9_:<>, *&]*[ *&]+[A-Za-z_][A-Za-z0-9_]*(\[[^]]*\])*[[:space:]]*(=[^=].*|\{.*\})?[;{][[:space:]]*$' \
    "${dirs[@]}" |
    grep -vE ':(static |inline )*(const|constexpr|using|typedef|return|namespace|struct|class|enum|union|friend|template|extern|public|private|protected|case|default|else|goto)\b' |
    grep -vE ':[^=]*\)[[:space:]]*(const|override|noexcept|final)*[[:space:]]*[;{][[:space:]]*$' |
    grep -vE ':[^=(]*[A-Za-z_0-9>][[:space:]]*\(' |
    grep -vE ':(precision|uniform|in|out|layout|varying|attribute) ' || true
  # Asking whether a runtime exists instead of using the current one.
  grep -rnE --include='*.cpp' --include='*.h' 'Runtime::exists\(\)' "${dirs[@]}" |
    grep -vE 'engine/core/Runtime\.(h|cpp):' || true
}

found=$(find_all | sort -u)
if [ "${1:-}" = "--list" ]; then
  printf '%s\n' "$found"
  exit 0
fi

# One pass: the allow-list first, then every finding.
printf '%s\n' "$found" | awk -v allow="$allow" '
  function trim(x) { sub(/^[ \t]+/, "", x); sub(/[ \t]+$/, "", x); return x }
  BEGIN {
    FS = "|"
    while ((getline line < allow) > 0) {
      if (line ~ /^[ \t]*(#|$)/) continue
      split(line, f, "|")
      n++; path[n] = trim(f[1]); text[n] = trim(f[2]); why[n] = trim(f[3]); entry[n] = line
    }
    FS = " "
  }
  $0 != "" {
    hit = $0
    file = hit; sub(/:.*/, "", file)
    rest = hit; sub(/^[^:]*:[^:]*:/, "", rest)
    ok = 0
    for (i = 1; i <= n; i++)
      if (path[i] == file && index(rest, text[i]) > 0) { ok = 1; used[i] = 1 }
    if (!ok) {
      print "engine state in a static (make it part of its module'"'"'s runtime context, or allow it in " allow " with a reason):"
      print "  " hit
      bad = 1
    }
  }
  END {
    for (i = 1; i <= n; i++)
      if (!used[i] && why[i] !~ /^TEMPORARY/) { print allow ": an entry that matches nothing any more: " entry[i]; bad = 1 }
    if (!bad) print "check-statics: no engine state in statics outside " allow
    exit bad
  }'
