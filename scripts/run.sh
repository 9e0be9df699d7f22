#!/usr/bin/env bash
# Installs what is missing, builds and starts the application. Its working folder (config.jox and
# the folder tree of documents) is work/ in the checkout, or the folder named by JOX_WORKDIR.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh default
programa="$PWD/build/default/app/joxplau"
pasta="${JOX_WORKDIR:-$PWD/work}"
mkdir -p "$pasta"
cd "$pasta"
if [ -z "${QT_QPA_PLATFORM:-}" ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display here: joxPlau's window needs a desktop session (DISPLAY or WAYLAND_DISPLAY)."
  echo "To run it without a screen (nothing to see, useful for checks): QT_QPA_PLATFORM=offscreen $0"
  exit 2
fi
exec "$programa" "$@"
