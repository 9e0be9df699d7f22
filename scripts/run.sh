#!/usr/bin/env bash
# Installs what is missing, builds and starts the application.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh default
if [ -x build/default/app/joxplau ]; then
  exec build/default/app/joxplau "$@"
fi
echo "joxPlau built its document libraries; the main window is not part of this build yet, so there is nothing to start."
