# The commit pellux --version names, as cmake/source_commit.cmake finds it, on a table of
# source trees: a checkout's top, a tracked folder of a larger checkout, sources unpacked
# untracked inside some other checkout (a tarball), and sources outside any checkout.
#   cmake -DWORK=DIR -P source_commit_test.cmake     (DIR is emptied first)
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/source_commit.cmake)
find_package(Git REQUIRED)
file(REMOVE_RECURSE ${WORK})
# The checkouts here are the test's own: a user's settings (commits signed, hooks of
# their own) have no say in them.
set(ENV{GIT_CONFIG_GLOBAL} /dev/null)
set(ENV{GIT_CONFIG_NOSYSTEM} 1)

function(git dir)
  execute_process(COMMAND ${GIT_EXECUTABLE} -c user.name=test -c user.email=test@pellux.invalid ${ARGN}
                  WORKING_DIRECTORY ${dir} OUTPUT_VARIABLE out OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  set(git_out "${out}" PARENT_SCOPE)
endfunction()

# A checkout with the sources at its top and in vendor/pellux, and a tarball's sources
# (never added) in unpacked/.
set(repo ${WORK}/repo)
file(WRITE ${repo}/CMakeLists.txt "")
file(WRITE ${repo}/vendor/pellux/CMakeLists.txt "")
file(WRITE ${repo}/unpacked/CMakeLists.txt "")
file(WRITE ${WORK}/outside/CMakeLists.txt "")
git(${repo} init -q .)
git(${repo} add CMakeLists.txt vendor)
git(${repo} commit -q -m sources)
git(${repo} rev-parse --short=12 HEAD)
set(head ${git_out})
git(${repo} symbolic-ref HEAD)
set(branch_file ${repo}/.git/${git_out})  # a commit changes it, and not .git/HEAD

# clang-format off
set(cases
  "top|${repo}|${head}"
  "vendored|${repo}/vendor/pellux|${head}"
  "tarball in a checkout|${repo}/unpacked|"
  "outside git|${WORK}/outside|")
# clang-format on
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 dir)
  list(LENGTH fields n)
  set(want "")
  if(n GREATER 2)
    list(GET fields 2 want)
  endif()
  pellux_source_commit(commit files ${dir})
  if(NOT commit STREQUAL want)
    message(SEND_ERROR "${name}: commit '${commit}', expected '${want}'")
  endif()
  if(want STREQUAL "" AND files)
    message(SEND_ERROR "${name}: no commit, yet configure depends on ${files}")
  elseif(NOT want STREQUAL "")
    foreach(file "${repo}/.git/HEAD" "${branch_file}")
      if(NOT file IN_LIST files)
        message(SEND_ERROR "${name}: configure does not depend on ${file} (${files})")
      endif()
    endforeach()
  endif()
endforeach()
