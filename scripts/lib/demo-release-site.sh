# Sourced by the demo scripts. make_release_site WORK STANDINS [GUARD_MIN_SDK]: fills WORK/site with both
# release catalogs (the official website's and its GitHub mirror) publishing the stand-in APKs
# of 4.2.1 (standard, guard, lite; the guard needing API GUARD_MIN_SDK, 21 by default), mints a CA and a server certificate for the official host
# names under WORK, and sets the array release_network to the assistant's and the command
# line's options that reach them on 127.0.0.1:8443 (--resolve HOST=..., --cacert), also written
# one per line to WORK/release-network.args for commands started elsewhere.
# start_release_site WORK RELEASESIM: serves WORK/site there (in the current network
# namespace) and waits until it listens.
make_release_site() {
  local work=$1 standins=$2 guard_min_sdk=${3:-21}
  local site="$work/site"
  local mirror="$site/raw.githubusercontent.com/Ostrel21/zentu-tv/main/website/updates"
  local github="$site/github.com/Ostrel21/zentu-tv/releases/download/v4.2.1"
  mkdir -p "$site/zentutv.app/updates" "$mirror" "$github"
  release_entry() { # edition versionCode minSdk
    local file="ZentuTV-4.2.1-$1.apk"
    cp "$standins/$file" "$site/zentutv.app/updates/$file"
    cp "$standins/$file" "$github/$file"
    printf '"%s": {"sha256": "%s", "versionCode": %s, "minSdk": %s, "github": "%s"}' "$1" \
      "$(sha256sum "$standins/$file" | cut -d' ' -f1)" "$2" "$3" \
      "https://github.com/Ostrel21/zentu-tv/releases/download/v4.2.1/$file"
  }
  cat >"$site/zentutv.app/updates/independent.json" <<JSON
{"schema": 1, "distribution": "independent", "version": "4.2.1", "packages": {
  $(release_entry standard 348 21), $(release_entry guard 348 "$guard_min_sdk"), $(release_entry lite 190 14)}}
JSON
  cp "$site/zentutv.app/updates/independent.json" "$mirror/"

  local hosts=(zentutv.app github.com raw.githubusercontent.com objects.githubusercontent.com
    release-assets.githubusercontent.com)
  local san
  san=$(printf 'DNS:%s,' "${hosts[@]}")
  openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=ZentuTV Demo CA" \
    -keyout "$work/ca.key" -out "$work/ca.pem" 2>/dev/null
  openssl req -newkey rsa:2048 -nodes -subj "/CN=zentutv.app" -keyout "$work/server.key" \
    -out "$work/server.csr" 2>/dev/null
  openssl x509 -req -in "$work/server.csr" -CA "$work/ca.pem" -CAkey "$work/ca.key" \
    -CAcreateserial -days 1 -extfile <(echo "subjectAltName=${san%,}") -out "$work/server.pem" \
    2>/dev/null
  release_network=()
  local host
  for host in "${hosts[@]}"; do release_network+=(--resolve "$host=127.0.0.1:8443"); done
  release_network+=(--cacert "$work/ca.pem")
  printf '%s\n' "${release_network[@]}" >"$work/release-network.args"
}

start_release_site() {
  local work=$1 releasesim=$2
  "$releasesim" --listen 127.0.0.1:8443 --root "$work/site" --cert "$work/server.pem" \
    --key "$work/server.key" >"$work/releasesim.out" 2>&1 &
  for _ in $(seq 100); do grep -q "listening on" "$work/releasesim.out" && return 0; sleep 0.05; done
  echo "the release site did not start: $(cat "$work/releasesim.out")" >&2
  return 1
}
