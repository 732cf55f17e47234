# Strips the staged binary as Debian's own packaging does: symbols and debug information, and the
# compilers' identification notes that nothing reads.
execute_process(COMMAND ${CPACK_VELMORANDIA_STRIP} --remove-section=.comment --remove-section=.note
                        --strip-unneeded ${CPACK_TEMPORARY_DIRECTORY}/${CPACK_VELMORANDIA_BINARIO}
                COMMAND_ERROR_IS_FATAL ANY)
