# SPDX-License-Identifier: MIT
# Every test of the suite starts through tests/own-environment, so that none
# writes into the real home or runtime folder: lists the tests as CTest runs
# them (the discovered GoogleTest cases included) and names each whose
# command does not begin with it.
#   cmake -DCTEST=... -DBUILD_DIR=... -DOWN_ENV=... -P own_environment_check.cmake
# From a copy of the test list in a folder of its own, so that this listing
# does not write over the log of the run that it is part of.
string(RANDOM LENGTH 8 tag)
set(listing "${BUILD_DIR}/test-tmp/listing-${tag}")
file(MAKE_DIRECTORY ${listing})
file(COPY ${BUILD_DIR}/CTestTestfile.cmake DESTINATION ${listing})
execute_process(COMMAND ${CTEST} --show-only=json-v1 WORKING_DIRECTORY ${listing}
                OUTPUT_VARIABLE json RESULT_VARIABLE result)
file(REMOVE_RECURSE ${listing})
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ctest --show-only=json-v1 failed (${result})")
endif()
string(JSON count LENGTH "${json}" tests)
if(count LESS 2)
  message(FATAL_ERROR "ctest lists ${count} tests: the suite was not found in ${BUILD_DIR}")
endif()
set(outside "")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON name GET "${json}" tests ${i} name)
  string(JSON first ERROR_VARIABLE missing GET "${json}" tests ${i} command 0)
  if(missing OR NOT first STREQUAL "${OWN_ENV}")
    list(APPEND outside ${name})
  endif()
endforeach()
if(outside)
  list(LENGTH outside n)
  list(JOIN outside "\n  " names)
  message(FATAL_ERROR "${n} of ${count} tests do not start through ${OWN_ENV} "
                      "(give their add_test COMMAND \${KELVARI_OWN_ENV} first, or their "
                      "target the CROSSCOMPILING_EMULATOR \${KELVARI_OWN_ENV}):\n  ${names}")
endif()
message(STATUS "all ${count} tests start through ${OWN_ENV}")
