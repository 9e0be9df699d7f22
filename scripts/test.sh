#!/usr/bin/env bash
# Installs what is missing, builds the normal and the sanitizer flavours and runs every test in both;
# then the thread checker's flavour runs the two test programs that send from several threads (the
# component's and the pipeline's), and only those, to keep the run short.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
status=0
for preset in default asan; do
  echo "== $preset build"
  scripts/build.sh "$preset"
  echo "== $preset tests"
  ctest --preset "$preset" -j "$(nproc)" || status=1
done
inicio=$SECONDS
echo "== tsan build (test_component, test_apppipeline, test_appduplicates, test_appeditor, test_appmail)"
scripts/build.sh tsan
echo "== tsan tests"
ctest --preset tsan -j "$(nproc)" || status=1
echo "== tsan: $((SECONDS - inicio)) s"
exit $status
