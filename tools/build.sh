# Shared by ./test, ./run and .ci/run. Source it from the project's root.

install_packages() {
    local missing=() package sudo=()
    for package in $(grep -v '^#' packages.txt); do
        [ "$(dpkg-query -W -f '${db:Status-Status}' "$package" 2>/dev/null)" = installed ] || missing+=("$package")
    done
    [ ${#missing[@]} -gt 0 ] || return 0

    echo "Installing: ${missing[*]}"
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# build FOLDER SANITIZER [TARGET...]
build() {
    install_packages
    [ -f "$1/build.ninja" ] || cmake -S . -B "$1" -G Ninja -DVESK_SANITIZER="$2"
    cmake --build "$1" -- "${@:3}"
}
