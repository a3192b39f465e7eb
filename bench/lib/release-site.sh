# Sourced by the install benchmarks. make_release_site WORK MAKE_APK: the lite stand-in's
# manifest padded by tvsim-make-apk until the APK is 4 KiB short of the 32 MiB download
# limit (WORK/ZentuTV-4.2.1-lite.apk), published by both test catalogs and served by the
# website and GitHub paths under WORK/site, with a CA made for this run and a server
# certificate naming the release hosts (the openssl tool only mints them; the assistant's
# processes never load OpenSSL). Sets `apk`, `size`, `sha` and `network` (the options that
# point zentutv at the release server on 127.0.0.1:8443).
make_release_site() {
  local work=$1 make_apk=$2
  local target=$((32 * 1024 * 1024 - 4096)) filler
  apk="$work/ZentuTV-4.2.1-lite.apk"
  make_padded() {
    "$make_apk" --manifest "$root/data/standins/ZentuTV-4.2.1-lite.standin" --filler "$1" -o "$apk"
  }
  filler=$((target - 65536))
  make_padded "$filler"
  make_padded $((filler + target - $(stat -c %s "$apk")))
  size=$(stat -c %s "$apk")
  sha=$(sha256sum "$apk" | cut -d' ' -f1)

  local site="$work/site"
  local github_path=Ostrel21/zentu-tv/releases/download/v4.2.1/ZentuTV-4.2.1-lite.apk
  mkdir -p "$site/zentutv.app/updates" \
    "$site/raw.githubusercontent.com/Ostrel21/zentu-tv/main/website/updates" \
    "$site/github.com/$(dirname "$github_path")"
  cat > "$site/zentutv.app/updates/independent.json" <<JSON
{"schema": 1, "distribution": "independent", "version": "4.2.1",
 "packages": {"lite": {"sha256": "$sha", "versionCode": 190, "minSdk": 14,
                       "github": "https://github.com/$github_path"}}}
JSON
  cp "$site/zentutv.app/updates/independent.json" \
    "$site/raw.githubusercontent.com/Ostrel21/zentu-tv/main/website/updates/"
  ln "$apk" "$site/zentutv.app/updates/ZentuTV-4.2.1-lite.apk"
  ln "$apk" "$site/github.com/$github_path"

  local hosts=(zentutv.app github.com raw.githubusercontent.com objects.githubusercontent.com
    release-assets.githubusercontent.com)
  local san host
  san=$(printf 'DNS:%s,' "${hosts[@]}")
  openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=ZentuTV Bench CA" \
    -keyout "$work/ca.key" -out "$work/ca.pem" 2>/dev/null
  openssl req -newkey rsa:2048 -nodes -subj "/CN=zentutv.app" -keyout "$work/server.key" \
    -out "$work/server.csr" 2>/dev/null
  openssl x509 -req -in "$work/server.csr" -CA "$work/ca.pem" -CAkey "$work/ca.key" \
    -CAcreateserial -days 1 -extfile <(echo "subjectAltName=${san%,}") -out "$work/server.pem" \
    2>/dev/null

  network=()
  for host in "${hosts[@]}"; do network+=(--resolve "$host=127.0.0.1:8443"); done
  network+=(--cacert "$work/ca.pem")
}
