#!/usr/bin/env bash
# Checks that every C++ source of the repository matches .clang-format; lists the files that do
# not and exits non-zero. Fix them with: clang-format -i FILE...
# Usage: scripts/check-format.sh [clang-format binary]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
tool=${1:-clang-format}
cd "$root"
# Build and fuzzing folders hold generated code, not ours.
mapfile -d '' files < <(find . \( -path './build*' -o -path './fuzz-corpus' -o -path './.git' \) -prune \
  -o -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
bad=()
for f in "${files[@]}"; do
  "$tool" --dry-run -Werror "$f" >/dev/null 2>&1 || bad+=("${f#./}")
done
if [ ${#bad[@]} -gt 0 ]; then
  echo "Not formatted as .clang-format asks (${#bad[@]} of ${#files[@]} files):"
  printf '  %s\n' "${bad[@]}"
  exit 1
fi
echo "Formatting: ${#files[@]} C++ files match .clang-format."
