# Strips the staged binary as Debian's own packaging does: symbols and debug information, and the
# compilers' identification notes that nothing reads.
file(GLOB_RECURSE binarios "${CPACK_TEMPORARY_DIRECTORY}/*/lib/games/velmorandia/velmorandia")
foreach(binario ${binarios})
  execute_process(COMMAND ${CPACK_VELMORANDIA_STRIP} --remove-section=.comment --remove-section=.note
                          --strip-unneeded ${binario} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
