# tarvex_lab_test(NAME name COMMAND <target-or-path> [args...]
#                 [LAB_ARGS <lab run options>...] [TIMEOUT seconds])
#
# A CTest test that runs its command inside a fresh network lab
# (tests/lab/lab run). Labelled "lab"; exit code 77 (no lab here: not root,
# a tool or kernel feature missing) counts as skipped.
include_guard(GLOBAL)

set(TARVEX_LAB_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/lab CACHE INTERNAL "")

function(tarvex_lab_test)
  cmake_parse_arguments(PARSE_ARGV 0 LT "" "NAME;TIMEOUT" "COMMAND;LAB_ARGS")
  if(NOT LT_NAME OR NOT LT_COMMAND)
    message(FATAL_ERROR "tarvex_lab_test: NAME and COMMAND are required")
  endif()
  list(POP_FRONT LT_COMMAND program)
  if(TARGET ${program})
    set(program $<TARGET_FILE:${program}>)
  endif()
  set(lab_args ${LT_LAB_ARGS})
  # The delay and forger programs come from the build when the lab folder
  # built them; otherwise the lab builds them itself on first use.
  if(TARGET tarvex_lab_delay)
    list(PREPEND lab_args --delay-prog $<TARGET_FILE:tarvex_lab_delay>)
  endif()
  if(TARGET tarvex_lab_forger)
    list(PREPEND lab_args --forge-prog $<TARGET_FILE:tarvex_lab_forger>)
  endif()
  add_test(NAME ${LT_NAME}
    COMMAND ${TARVEX_LAB_SCRIPT} run ${lab_args} -- ${program} ${LT_COMMAND})
  if(NOT LT_TIMEOUT)
    set(LT_TIMEOUT 120)
  endif()
  set_tests_properties(${LT_NAME} PROPERTIES
    LABELS lab
    SKIP_RETURN_CODE 77
    TIMEOUT ${LT_TIMEOUT})
endfunction()
