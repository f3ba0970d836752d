# Sourced by ./test and the test scripts: one rule for whether this run is CI's.
# CI set to anything but empty, 0 or false: warnings are errors and no test may be skipped.
under_ci() {
  case "${CI:-}" in "" | 0 | false) return 1 ;; *) return 0 ;; esac
}
