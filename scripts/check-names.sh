#!/usr/bin/env bash
# Fails when C++ code is named after the old toolkit's controls (TfrMain,
# TDM, btXxxClick, cxGrid..., dtsXxx). Those names live on only as object,
# dataset and field names inside string literals, which tests, layout files
# and stylesheets look things up by; literals and comments are skipped here.
set -euo pipefail
cd "$(dirname "$0")/.."

pattern='\b(Tfr[A-Z][A-Za-z0-9_]*|TDM[A-Za-z0-9_]*|cxGrid[A-Za-z0-9_]*|(bt|lb|ed|dts|ds|db|tr)[A-Z][A-Za-z0-9_]*|[A-Za-z0-9_]+Click)\b'
status=0
while IFS= read -r file; do
    # Drop string literals and line comments, keep line numbers.
    found="$(sed -E 's/"([^"\\]|\\.)*"/""/g; s#//.*$##' "$file" | grep -nE "$pattern" \
        | grep -vE '\b(mouseClick|keyClick|keyClicks|mouseDClick|MouseButtonDblClick)\b' || true)"
    if [ -n "$found" ]; then
        printf '%s\n' "$found" | sed "s#^#$file:#"
        status=1
    fi
done < <(git ls-files 'app/*' 'data/*' 'preview/*' 'reports/*' 'platform/*' 'tools/*' | grep -E '\.(h|cpp)$')

if [ "$status" -ne 0 ]; then
    echo "check-names: the code above is named after old toolkit controls; name it for what it does" >&2
fi
exit "$status"
