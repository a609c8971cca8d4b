# Runs one fuzz target for SECONDS on a fresh copy of its seeds, with its regression
# inputs read too; fails if the fuzzer finds a crash, a leak, a hang or undefined
# behaviour. Called by ctest: cmake -DFUZZER=... -DSEEDS=... -DREGRESSIONS=... -DWORK=...
#   -DSECONDS=... -P run_fuzz.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus ${WORK}/artifacts)
file(GLOB seeds ${SEEDS}/*)
if(NOT seeds)
  message(FATAL_ERROR "no seeds in ${SEEDS}")
endif()
file(COPY ${seeds} DESTINATION ${WORK}/corpus)
set(dirs ${WORK}/corpus)
file(GLOB regressions ${REGRESSIONS}/*)
if(regressions)
  list(APPEND dirs ${REGRESSIONS})
endif()

execute_process(
  COMMAND ${FUZZER} -max_total_time=${SECONDS} -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
          -artifact_prefix=${WORK}/artifacts/ ${dirs}
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)

get_filename_component(name ${FUZZER} NAME)
string(REGEX MATCH "Done [0-9]+ runs in [0-9]+ second\\(s\\)" done "${err}")
string(REGEX MATCH "stat::peak_rss_mb: +([0-9]+)" rss "${err}")
set(rss "${CMAKE_MATCH_1}")
if(NOT rc EQUAL 0)
  file(GLOB found ${WORK}/artifacts/*)
  message(FATAL_ERROR "${name} failed (exit ${rc}); inputs that failed: ${found}\n${out}${err}")
endif()
if(NOT done)
  message(FATAL_ERROR "${name}: no 'Done N runs' in its output\n${err}")
endif()
message("${name}: ${done}, peak RSS ${rss} MB")
