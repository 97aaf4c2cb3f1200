# The built core library holds no fused multiply-add instruction: a fused
# product rounds once where the plain one rounds twice, so one such
# instruction is enough to make a machine's hashes differ from every other's.
# The check disassembles librivlox.a; without objdump it is skipped.
if(YELK_BUILD_TESTS AND (NOT YELK_TEST_AREAS OR "math" IN_LIST YELK_TEST_AREAS)
   AND CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|amd64")
  find_program(YELK_OBJDUMP NAMES objdump ${CMAKE_OBJDUMP})
  add_test(NAME core_library_has_no_fused_multiply_add
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/no_fma.sh "${YELK_OBJDUMP}" $<TARGET_FILE:rivlox>)
  set_tests_properties(core_library_has_no_fused_multiply_add PROPERTIES LABELS math SKIP_RETURN_CODE 77)
endif()
