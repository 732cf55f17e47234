# Adds to the program's Depends the packages of the libraries that its staged binary links, as
# dpkg-shlibdeps finds them for the package's architecture: among the system's packages in a native
# build; in a cross build among the sysroot's, whose dependency information is in its DEBIAN/.
set(binario ${CPACK_TEMPORARY_DIRECTORY}/${CPACK_VELMORANDIA_BINARIO})
# dpkg-shlibdeps reads the package's name from a debian/control in the directory it runs in.
set(trabajo ${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/shlibdeps)
file(WRITE ${trabajo}/debian/control "Source: velmorandia\n\nPackage: velmorandia\nArchitecture: any\n")
set(sysroot)
if(CPACK_VELMORANDIA_SYSROOT)
  set(sysroot -S${CPACK_VELMORANDIA_SYSROOT})
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DEB_HOST_ARCH=${CPACK_DEBIAN_PROGRAMA_PACKAGE_ARCHITECTURE}
          dpkg-shlibdeps -O ${sysroot} ${binario}
  WORKING_DIRECTORY ${trabajo} OUTPUT_VARIABLE salida ERROR_VARIABLE errores RESULT_VARIABLE estado)
file(REMOVE_RECURSE ${trabajo})
if(NOT estado EQUAL 0 OR NOT salida MATCHES "^shlibs:Depends=([^\n]+)")
  message(FATAL_ERROR "dpkg-shlibdeps ${binario}: ${estado}\n${salida}${errores}")
endif()
string(APPEND CPACK_DEBIAN_PROGRAMA_PACKAGE_DEPENDS ", ${CMAKE_MATCH_1}")
