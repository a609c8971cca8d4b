# The sanitizers' settings for a sanitizer or fuzz tree's tests. ctest reads this file
# before it runs any test of the tree (the top directory's TEST_INCLUDE_FILES), and the
# tests inherit what it sets: so ctest run by hand in build-asan, build-tsan or build-fuzz
# checks what scripts/test checks there. A variable already set, by the one who runs
# ctest, stands.
#
# Every report fails: the first one aborts the program. The suppression files name only
# libraries outside the project.
get_filename_component(pellux_tests "${CMAKE_CURRENT_LIST_DIR}/../tests" ABSOLUTE)
# Quoted paths, so that a checkout whose path has a space or a colon still works.
set(pellux_sanitizer_options
    ASAN_OPTIONS "detect_leaks=1:abort_on_error=1:strict_string_checks=1"
    UBSAN_OPTIONS "print_stacktrace=1:halt_on_error=1"
    LSAN_OPTIONS "suppressions='${pellux_tests}/lsan.supp':print_suppressions=0"
    TSAN_OPTIONS "halt_on_error=1:second_deadlock_stack=1:suppressions='${pellux_tests}/tsan.supp'")
while(pellux_sanitizer_options)
  list(POP_FRONT pellux_sanitizer_options name value)
  if(NOT DEFINED ENV{${name}})
    set(ENV{${name}} "${value}")
  endif()
endwhile()
