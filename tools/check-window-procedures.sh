#!/usr/bin/env bash
# House rule: no exception crosses a window procedure.  Every function the system calls with
# messages (declared CALLBACK and taking a message) must be noexcept and run its handlers
# through NoThrow (platform/window_toolkit.h), which keeps whatever escapes them on our side.
# Prints each procedure that breaks the rule; exits 1 if there is one.
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
status=0
while IFS= read -r file; do
    awk -v file="$file" '
        /CALLBACK/ && /UINT message/ && /\{[[:space:]]*$/ {
            start = FNR; header = $0; body = ""; depth = 0; inside = 1
        }
        inside {
            if (FNR > start) body = body $0 "\n"
            opened = gsub(/\{/, "{"); closed = gsub(/\}/, "}"); depth += opened - closed
            if (depth == 0 && FNR >= start) {
                inside = 0
                if (header !~ /noexcept/) { print file ":" start ": window procedure is not noexcept"; bad = 1 }
                if (body !~ /NoThrow\(/) { print file ":" start ": window procedure does not run its handlers through NoThrow"; bad = 1 }
            }
        }
        END { exit bad }
    ' "$file" || status=1
done < <(git ls-files 'app/*.cpp' 'app/*.h' 'ui/*.cpp' 'ui/*.h' 'platform/*.cpp' 'platform/*.h' 'assets/*.cpp' 'assets/*.h')
[ "$status" = 0 ] && echo "window procedures: every one is noexcept and runs its handlers through NoThrow"
exit $status
