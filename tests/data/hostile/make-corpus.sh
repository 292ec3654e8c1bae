#!/usr/bin/env bash
# Rebuilds the broken and hostile planning files the robustness tests open.
# Needs a built kesta-cli (first argument) and sqlite3/sqlcipher.
set -euo pipefail
cli="$1"
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

: > empty.kst
python3 -c "import random; random.seed(7); open('random.kst','wb').write(bytes(random.randrange(256) for _ in range(4096)))"
rm -f plain-sqlite.kst && sqlite3 plain-sqlite.kst "create table ABP_Schuldaten (Schulnr varchar(6)); insert into ABP_Schuldaten values ('Kesta0');"
echo '{"base":"gy-g9","students":[{"Name":"A","Vorname":"B","plan":{"D":"S S S S S S"}}]}' > "$tmp/good.json"
"$cli" make-file "$tmp/good.json" "$tmp/good.kst" > /dev/null
head -c 3072 "$tmp/good.kst" > truncated.kst
rm -f wrong-password.kst
printf "PRAGMA key='falsch';\ncreate table ABP_Schuldaten (Schulnr varchar(6));\ninsert into ABP_Schuldaten values ('Kesta0');\n" | sqlcipher wrong-password.kst > /dev/null
echo '{"base":"gy-g9","tables":{"ABP_Schuldaten":[{"Schulnr":"123456"}]},"students":[{"Name":"A","Vorname":"B"}]}' > "$tmp/c.json"
rm -f counsellor.kst && "$cli" make-file "$tmp/c.json" counsellor.kst > /dev/null

# Send-back packages that must be refused: a traversal entry, two entries, another password, a bomb.
cp "$tmp/good.kst" "$tmp/Plan.kst"
python3 - "$tmp/Plan.kst" <<'PY'
import sys, zipfile
with zipfile.ZipFile("zip-traversal.kst", "w") as z:
    z.write(sys.argv[1], "../Plan.kst")
PY
(cd "$tmp" && echo note > note.txt && rm -f two.zip && zip -q -P 'tAzR#Kq' two.zip Plan.kst note.txt) && cp "$tmp/two.zip" zip-two-entries.kst
(cd "$tmp" && rm -f other.zip && zip -q -P 'falsch' other.zip Plan.kst) && cp "$tmp/other.zip" zip-wrong-password.kst
(cd "$tmp" && head -c 100000000 /dev/zero > Plan.kst && rm -f bomb.zip && zip -q -9 -P 'tAzR#Kq' bomb.zip Plan.kst) && cp "$tmp/bomb.zip" zip-bomb.kst
