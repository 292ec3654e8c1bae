#!/usr/bin/env bash
# Installs what the web front end needs: Debian's Chromium for the browser tests and the
# screenshots, and the npm packages of web/ exactly as package-lock.json pins them. npm's cache
# (~/.npm) keeps the downloads; `npm ci` runs only when the lock file changed since the last run.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"

packages=(chromium fonts-liberation)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  missing+=(nodejs npm)
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Vite needs node 20.19 or newer.
if ! node -e 'const [a,b]=process.versions.node.split(".").map(Number);process.exit(a>20||(a===20&&b>=19)?0:1)'; then
  echo "Node $(node --version) ist zu alt: die Web-Oberfläche braucht Node 20.19 oder neuer." >&2
  exit 1
fi

cd "$here/web"
stamp=node_modules/.kesta-lock.sha256
want="$( (sha256sum package-lock.json; node --version) | sha256sum | cut -c1-64)"
if [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$want" ]; then
  npm ci --prefer-offline --no-audit --no-fund --loglevel=error
  echo "$want" > "$stamp"
fi
