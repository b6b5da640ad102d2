#!/usr/bin/env bash
# Installs what is missing, builds the web edition into build-web/, and serves it
# on 127.0.0.1 (the URL is printed), compressed and with the right types.
# With --build it only builds; with --zip it builds and packs the site as
# build-web/Pellorix-VERSION-web.zip for a static host or a game site (index.html
# at its root); with --audit it runs Lighthouse (pinned in tools/audit/) on the
# page as served here, with Debian's chromium, and prints the four scores; with
# --bench it runs tools/web_bench.py (its options after it) and prints the tables
# of the page's speed on a slowed CPU and in each browser engine.
# Usage: ./web.sh [--build | --zip | --audit | --bench [OPTIONS]] [--port N]
set -euo pipefail
cd "$(dirname "$0")"
source tools/jobs.sh
usage() { echo "usage: ./web.sh [--build | --zip | --audit | --bench [OPTIONS]] [--port N]" >&2; exit 2; }
mode=serve
port=8014
while [ $# -gt 0 ]; do
    case "$1" in
        --build) mode=build ;;
        --zip) mode=zip ;;
        --audit) mode=audit ;;
        --bench) mode=bench; shift; break ;;
        --port) [ $# -ge 2 ] || usage; port=$2; shift ;;
        *) usage ;;
    esac
    shift
done

tools/install_deps.sh emscripten dpkg-dev python3
# Emscripten's JS optimiser needs acorn, which Debian keeps there.
export NODE_PATH=/usr/share/nodejs
tools/web_deps.sh
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-web -j"$build_jobs"

case $mode in
    build) exit 0 ;;
    zip) exec python3 tools/web_zip.py build-web/site "build-web/Pellorix-$(tools/version.sh)-web.zip" ;;
    serve) exec python3 tools/serve_web.py build-web/site --port "$port" ;;
    bench) tools/install_deps.sh chromium webkit2gtk-driver firefox-esr xvfb; exec python3 tools/web_bench.py build-web/site "$@" ;;
esac

# --- the audit ---------------------------------------------------------------
tools/install_deps.sh chromium
npm=(npm)
if ! command -v npm >/dev/null && ! tools/install_deps.sh nodejs npm; then
    # Debian's npm can't be installed beside every node: corepack, which comes
    # with node, fetches npm itself from the same registry.
    echo "web.sh: npm through corepack"
    npm=(env COREPACK_ENABLE_DOWNLOAD_PROMPT=0 corepack npm@10.9.2)
fi
audit=$PWD/build-web/audit
mkdir -p "$audit"
if ! cmp -s tools/audit/package-lock.json "$audit/package-lock.json" || [ ! -x "$audit/node_modules/.bin/lighthouse" ]; then
    cp tools/audit/package.json tools/audit/package-lock.json "$audit/"
    (cd "$audit" && NODE_PATH='' "${npm[@]}" ci --no-audit --no-fund --loglevel=error)
fi

log=$audit/server.log
python3 tools/serve_web.py build-web/site --port 0 >"$log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true' EXIT
url=
for _ in $(seq 100); do
    url=$(sed -n 's/^Pellorix, web edition: //p' "$log")
    [ -n "$url" ] && break
    kill -0 "$server" 2>/dev/null || { cat "$log" >&2; exit 1; }
    sleep 0.1
done
[ -n "$url" ] || { echo "the server did not start" >&2; exit 1; }

# Lighthouse's simulated timings follow this machine's load: five runs, and the
# scores of the run whose performance is the median, as Lighthouse advises.
runs=5
echo "Lighthouse (mobile preset) on $url, $runs runs"
for run in $(seq "$runs"); do
    CHROME_PATH=$(command -v chromium) NODE_PATH='' "$audit/node_modules/.bin/lighthouse" "$url" \
        --quiet --chrome-flags="--headless=new --no-sandbox --disable-gpu" \
        --only-categories=performance,accessibility,best-practices,seo \
        --output=json --output=html --output-path="$audit/run-$run"
done
python3 - "$audit" "$runs" <<'PY2'
import json, os, shutil, sys
audit, count = sys.argv[1], int(sys.argv[2])
runs = [json.load(open(os.path.join(audit, f"run-{n}.report.json"))) for n in range(1, count + 1)]
score = lambda r, key: round(r["categories"][key]["score"] * 100)
order = sorted(range(count), key=lambda n: score(runs[n], "performance"))
median = order[count // 2]
print("performance of the runs:", ", ".join(str(score(r, "performance")) for r in runs))
report = runs[median]
for key in ("performance", "accessibility", "best-practices", "seo"):
    print(f"{report['categories'][key]['title']:>15}: {score(report, key)}")
for key in ("first-contentful-paint", "largest-contentful-paint", "speed-index", "total-blocking-time",
            "cumulative-layout-shift"):
    print(f"  {report['audits'][key]['title']}: {report['audits'][key]['displayValue']}")
for kind in ("json", "html"):
    shutil.copy(os.path.join(audit, f"run-{median + 1}.report.{kind}"), os.path.join(audit, f"report.{kind}"))
PY2
echo "Full report: $audit/report.html"
