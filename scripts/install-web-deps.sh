#!/usr/bin/env bash
# Installs what the WebAssembly build needs on Debian 12: Debian's emscripten and node, the tools
# that unpack source packages and generate the SQLCipher amalgamation, and apt's source lines
# for the same suites the binary packages come from (for `apt-get source`).
set -euo pipefail

packages=(
  emscripten nodejs node-acorn binaryen
  dpkg-dev tcl build-essential libssl-dev  # dpkg-source; tclsh and cc make the amalgamation
  cmake xz-utils bzip2
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# node from elsewhere (a newer one) counts as present.
if command -v node >/dev/null; then
  missing=("${missing[@]/nodejs/}")
fi

src_list=/etc/apt/sources.list.d/kesta-deb-src.sources
need_update=0
if ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  # The same archives and suites as the binary lines, for source packages.
  tmp="$(mktemp)"
  python3 - "$tmp" <<'EOF'
import glob, re, sys
stanzas = []
for path in glob.glob('/etc/apt/sources.list.d/*.sources'):
    for block in open(path).read().split('\n\n'):
        fields = dict(re.findall(r'^(\S+):\s*(.*)$', block, re.M))
        if fields.get('Types', '').split() == ['deb'] and 'debian' in fields.get('URIs', ''):
            fields['Types'] = 'deb-src'
            stanzas.append('\n'.join(f'{k}: {v}' for k, v in fields.items()))
for line in open('/etc/apt/sources.list').read().splitlines() if glob.glob('/etc/apt/sources.list') else []:
    m = re.match(r'^deb\s+(\S+)\s+(\S+)\s+(.*)$', line.strip())
    if m and 'debian' in m.group(1):
        stanzas.append(f'Types: deb-src\nURIs: {m.group(1)}\nSuites: {m.group(2)}\nComponents: {m.group(3)}')
open(sys.argv[1], 'w').write('\n\n'.join(stanzas) + '\n')
EOF
  "${sudo_cmd[@]}" install -m 0644 "$tmp" "$src_list"
  rm -f "$tmp"
  need_update=1
fi

missing=($(printf '%s\n' "${missing[@]}" | grep -v '^$' || true))
if [ ${#missing[@]} -gt 0 ] || [ $need_update -eq 1 ]; then
  "${sudo_cmd[@]}" apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
