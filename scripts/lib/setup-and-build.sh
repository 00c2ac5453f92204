# The start of the README's commands (sourced, not run): sets up the machine and builds
# everything into build_dir (see build-settings.sh).
# Before sourcing, set: here (the project folder). Afterwards: build_dir and build_type.
source "$here/scripts/lib/build-settings.sh"

bash "$here/scripts/setup.sh"
TANDREL_BUILD_DIR="$build_dir" TANDREL_BUILD_TYPE="$build_type" bash "$here/scripts/build.sh"
