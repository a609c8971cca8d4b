# Runs one fuzz target for SECONDS on a fresh copy of its seeds, with its regression
# inputs read too; fails if the fuzzer finds a crash, a leak, a hang or undefined
# behaviour, or if the seeds reach no more of the code than an empty input. Called by
# ctest: cmake -DFUZZER=... -DSEEDS=... -DREGRESSIONS=... -DWORK=... -DSECONDS=...
#   -P run_fuzz.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus ${WORK}/artifacts ${WORK}/empty)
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

# An empty input alone, for how much of the code a target reaches before its parser.
file(WRITE ${WORK}/empty/input "")
execute_process(
  COMMAND ${FUZZER} -runs=0 ${WORK}/empty
  RESULT_VARIABLE empty_rc
  OUTPUT_QUIET
  ERROR_VARIABLE empty_err)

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
# A target that returns before its parser passes every input: its seeds must reach more
# of the code than an empty input does.
string(REGEX MATCH "INITED cov: ([0-9]+)" inited "${empty_err}")
set(empty_cov "${CMAKE_MATCH_1}")
string(REGEX MATCH "INITED cov: ([0-9]+)" inited "${err}")
set(seeds_cov "${CMAKE_MATCH_1}")
if(NOT empty_rc EQUAL 0 OR empty_cov STREQUAL "" OR seeds_cov STREQUAL "")
  message(FATAL_ERROR "${name}: no coverage figure (exit ${empty_rc} on an empty input)\n${empty_err}${err}")
endif()
if(NOT seeds_cov GREATER empty_cov)
  message(FATAL_ERROR "${name}: its seeds reach ${seeds_cov} edges, an empty input ${empty_cov}: "
                      "the target stops before what it fuzzes")
endif()
message("${name}: ${done}, peak RSS ${rss} MB; the seeds reach ${seeds_cov} edges, an empty input ${empty_cov}")
