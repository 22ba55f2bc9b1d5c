#!/usr/bin/env bash
# trisize's one script.
#   ./do play [ARGS...]   build the game and start it (ARGS go to trisize, e.g. --scene "Main Menu")
#   ./do test             build everything with warnings as errors and run every test
#                         (under CI=true, or with --sanitize, the suite runs again with address and
#                         undefined-behaviour sanitizers, and each fuzz target runs for a minute)
#   ./do bench            build and run the benchmarks
#   ./do check            validate the level data
#   ./do components       regenerate docs/components.md from the component registry
#   ./do new-level NAME   write a new level from the level template (see docs/level-data.md)
#   ./do catalogue        picture every template and puzzle recipe for docs/catalogue.md
#   ./do fuzz [SECONDS]   build the fuzz targets (clang, in the sanitizer build) and run each for SECONDS
#                         (default 300)
#   ./do package          build the Debian package build/dev/package/trisize_*.deb
#                         (install it with: sudo apt install ./build/dev/package/trisize_*.deb)
# Each command installs the Debian packages it needs when they are missing and builds incrementally.
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(g++ cmake ninja-build lld pkg-config libsdl2-dev libbullet-dev libepoxy-dev libglm-dev
          nlohmann-json3-dev libsqlite3-dev libfreetype-dev libpng-dev libgtest-dev libgmock-dev
          libbenchmark-dev fonts-noto-cjk fonts-dejavu-core ccache python3)
TEST_PACKAGES=(xvfb xauth libgl1-mesa-dri desktop-file-utils appstream)
# dpkg-shlibdeps (dpkg-dev) names the packages of the libraries the game links; CPack asks `file`.
PACKAGE_PACKAGES=(dpkg-dev file)
FUZZ_PACKAGES=(clang libclang-rt-14-dev)

jobs() {
    local n
    n=$(nproc 2>/dev/null || echo 2)
    echo "$n"
}

ensure_packages() {
    local missing=()
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "do: installing ${missing[*]}" >&2
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The compiler cache keys on paths below the checkout, so two checkouts share their objects.
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1

build() {  # build PRESET [TARGET...]
    local preset=$1
    shift
    if [ ! -f "build/$preset/build.ninja" ]; then
        cmake --preset "$preset" >/dev/null
    elif [ CMakePresets.json -nt "build/$preset/CMakeCache.txt" ]; then
        # The presets changed since: configured afresh, so that a build folder of an older preset (a
        # sanitizer build of another compiler, say) takes the new settings.
        cmake --preset "$preset" --fresh >/dev/null
    fi
    if [ $# -gt 0 ]; then
        cmake --build --preset "$preset" -j "$(jobs)" --target "$@"
    else
        cmake --build --preset "$preset" -j "$(jobs)"
    fi
}

run_suite() {  # run_suite PRESET [CTEST ARGS...]
    local preset=$1
    shift
    build "$preset"
    local ctest=(ctest --test-dir "build/$preset" --output-on-failure -j "$(jobs)" --timeout 600 "$@")
    if [ -n "${DISPLAY:-}" ]; then
        "${ctest[@]}"
    else
        # The rendering tests need a display: a virtual one with Mesa's software renderer.
        xvfb-run -a -s "-screen 0 1920x1080x24" "${ctest[@]}"
    fi
}

# The Debian package of a build, in build/PRESET/package/. Only the game is built for it (the install
# rules do not ask for the tests), so the package of a finished build costs its copy and compression.
make_package() {  # make_package PRESET
    local preset=$1
    build "$preset" trisize >&2
    rm -f "build/$preset/package/"trisize_*.deb
    cpack --config "build/$preset/CPackConfig.cmake" -B "build/$preset/package" >/dev/null
    ls "build/$preset/package/"trisize_*.deb
}

# The package as a player's machine gets it: unpacked into a staging root, its dependencies
# resolvable by apt on this system, and the game in it passes its check with the data it finds
# beside itself (no --data).
check_package() {  # check_package DEB
    local deb=$1 root
    root="$(dirname "$deb")/root"
    rm -rf "$root"
    dpkg-deb -x "$deb" "$root"
    local depends
    depends=$(dpkg-deb -f "$deb" Depends)
    for lib in libsdl2 libbullet libsqlite3 libfreetype libpng libepoxy libgl1 fonts-noto-cjk; do
        case "$depends" in *"$lib"*) ;; *) echo "package: $deb does not depend on $lib (Depends: $depends)" >&2; return 1 ;; esac
    done
    if ! apt-get install --simulate -qq "$PWD/$deb" >/dev/null 2>"$root.apt.log"; then
        cat "$root.apt.log" >&2
        echo "package: apt cannot install $deb here" >&2
        return 1
    fi
    local out
    if ! out=$(cd "$root" && usr/bin/trisize --check); then
        echo "$out" >&2
        echo "package: the installed game's --check failed" >&2
        return 1
    fi
    echo "package: $deb installs; the installed game: $(tail -n 1 <<<"$out")"
}

# Each fuzz target with its seeds: the project's own corpus (the inputs that once broke the game),
# then the level data or the scenario scripts. The targets are part of the sanitizer build (build/asan):
# the game, the tests and the fuzzers are compiled once with the sanitizers and the fuzzer's coverage.
# New inputs go to a work corpus under build/asan/fuzz.
fuzz_seeds() {
    case "$1" in
        level) echo fuzz/corpus/level data/scenes data/prefabs ;;
        script) echo fuzz/corpus/script tests/scenarios ;;
    esac
}

run_fuzz() {  # run_fuzz SECONDS: each target for that long; fails on the first finding
    local seconds=$1
    build asan fuzz_level fuzz_script
    local passed=0 failed=0
    for target in level script; do
        local work="build/asan/fuzz/corpus/$target" findings="build/asan/fuzz/findings" log="build/asan/fuzz/$target.log"
        mkdir -p "$work" "$findings"
        # shellcheck disable=SC2046
        if ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" \
           LSAN_OPTIONS="suppressions=$PWD/.ci/lsan.supp:print_suppressions=0" \
           "build/asan/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 \
               -max_len=32768 -print_final_stats=1 -artifact_prefix="$findings/$target-" \
               "$work" $(fuzz_seeds "$target") >"$log" 2>&1; then
            echo "fuzz: $target: $(grep -a '^Done' "$log" | tail -1), nothing found"
            passed=$((passed + 1))
        else
            tail -n 60 "$log"
            echo "fuzz: $target: FOUND a crash, a leak or a hang (the input is in $findings, the log in $log)"
            failed=$((failed + 1))
        fi
    done
    echo "fuzz: $passed passed, $failed failed"
    [ "$failed" -eq 0 ]
}

cmd=${1:-}
[ $# -gt 0 ] && shift
case "$cmd" in
    play)
        ensure_packages "${PACKAGES[@]}"
        build dev trisize
        exec build/dev/trisize "$@"
        ;;
    test)
        ensure_packages "${PACKAGES[@]}" "${TEST_PACKAGES[@]}"
        sanitize=0
        [ "${CI:-}" = "true" ] && sanitize=1
        [ "${1:-}" = "--sanitize" ] && sanitize=1
        run_suite ci
        build/ci/trisize --check --data data
        if [ "${CI:-}" = "true" ]; then
            # The package of the build just tested: no second build.
            ensure_packages "${PACKAGE_PACKAGES[@]}"
            check_package "$(make_package ci)"
        fi
        if [ "$sanitize" = 1 ]; then
            # The sanitizer build is clang's (its fuzz targets need libFuzzer).
            ensure_packages "${FUZZ_PACKAGES[@]}"
            export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
            export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
            # use_tls=0: the leak check of this runtime crashes now and then while it reads the graphics
            # driver's dynamic thread-local blocks at exit (a fault at a small address in
            # ScanRangeForPointers); without thread-local roots it only reports more, never less, and
            # what the dynamic loader keeps there is suppressed in .ci/lsan.supp.
            export LSAN_OPTIONS="suppressions=$PWD/.ci/lsan.supp:print_suppressions=0:use_tls=0"
            # Sanitizer builds keep every library loaded (engine/window/sanitizer_keep_loaded.cpp),
            # so the graphics driver's own allocations are named and suppressed by .ci/lsan.supp:
            # the window and rendering tests run under the leak check too.
            run_suite asan
            # A minute of each fuzz target (built with the suite above) catches a loader that lost its
            # limits.
            run_fuzz "${TRISIZE_FUZZ_SECONDS:-60}"
        fi
        ;;
    fuzz)
        ensure_packages "${PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"
        seconds=${1:-300}
        case "$seconds" in ''|*[!0-9]*) echo "do: fuzz SECONDS: a whole number of seconds, not \"$seconds\"" >&2; exit 2 ;; esac
        run_fuzz "$seconds"
        ;;
    package)
        ensure_packages "${PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
        deb=$(make_package dev)
        echo "do: wrote $deb (install it with: sudo apt install ./$deb)"
        ;;
    bench)
        ensure_packages "${PACKAGES[@]}"
        build dev
        for b in build/dev/bench/*_bench; do
            [ -x "$b" ] && "$b" "$@"
        done
        ;;
    check)
        ensure_packages "${PACKAGES[@]}"
        build dev trisize
        exec build/dev/trisize --check --data data
        ;;
    new-level)
        [ $# -eq 1 ] || { echo "usage: ./do new-level NAME" >&2; exit 2; }
        python3 tools/newlevel/new_level.py "$PWD" "$1"
        ;;
    catalogue)
        ensure_packages "${PACKAGES[@]}" "${TEST_PACKAGES[@]}"
        build dev trisize
        if [ -n "${DISPLAY:-}" ]; then
            python3 tools/catalogue/catalogue.py "$PWD" build/dev/trisize
        else
            xvfb-run -a -s "-screen 0 1920x1080x24" python3 tools/catalogue/catalogue.py "$PWD" build/dev/trisize
        fi
        ;;
    components)
        ensure_packages "${PACKAGES[@]}"
        build dev trisize
        build/dev/trisize --list-components > docs/components.md
        echo "do: wrote docs/components.md"
        ;;
    *)
        sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'
        [ -z "$cmd" ] || [ "$cmd" = help ] || exit 2
        ;;
esac
