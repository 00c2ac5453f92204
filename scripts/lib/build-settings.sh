# Where the build goes and its type (sourced, not run): $TANDREL_BUILD_DIR and
# $TANDREL_BUILD_TYPE when set, else build/ in the project folder and RelWithDebInfo.
# Before sourcing, set: here (the project folder). Afterwards: build_dir and build_type.
build_dir="${TANDREL_BUILD_DIR:-$here/build}"
build_type="${TANDREL_BUILD_TYPE:-RelWithDebInfo}"
