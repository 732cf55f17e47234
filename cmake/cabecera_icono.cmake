# cmake -DCABECERA=<header> -DIMAGENES=<images> -P cabecera_icono.cmake writes <header>, which
# defines VELMORANDIA_ICONO: the images, raw BGRA squares whose side ends their name
# (<name>-<side>.bgra), one after another as the X property _NET_WM_ICON holds them: width,
# height, then each pixel as 0xAARRGGBB.
set(texto "// Made by the build from the game's emblem (cmake/cabecera_icono.cmake).\n")
string(APPEND texto "#ifndef VELMORANDIA_ICONO_H\n#define VELMORANDIA_ICONO_H\n\n")
string(APPEND texto "const unsigned long VELMORANDIA_ICONO[] = {\n")
foreach(imagen ${IMAGENES})
  if(NOT imagen MATCHES "-([0-9]+)\\.bgra$")
    message(FATAL_ERROR "no side in the name of ${imagen}")
  endif()
  set(lado ${CMAKE_MATCH_1})
  file(READ ${imagen} bytes HEX)
  string(REGEX REPLACE "(..)(..)(..)(..)" "0x\\4\\3\\2\\1," pixeles "${bytes}")
  string(REGEX REPLACE "((0x[0-9a-f]+,){8})" "\\1\n" pixeles "${pixeles}")
  string(APPEND texto "${lado}, ${lado},\n${pixeles}\n")
endforeach()
string(APPEND texto "};\n\n#endif\n")
file(WRITE ${CABECERA} "${texto}")
