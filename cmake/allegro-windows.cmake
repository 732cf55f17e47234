# allegro::allegro for the Windows cross build: the static library installed
# under VELMORANDIA_ALLEGRO_PREFIX, with the system libraries it calls.
set(VELMORANDIA_ALLEGRO_PREFIX "" CACHE PATH "Prefix of the static Windows build of the game library")
if(NOT EXISTS "${VELMORANDIA_ALLEGRO_PREFIX}/lib/liballeg.a")
  message(FATAL_ERROR "No static game library under VELMORANDIA_ALLEGRO_PREFIX; run scripts/build-windows")
endif()

add_library(allegro::allegro STATIC IMPORTED)
set_target_properties(allegro::allegro PROPERTIES
  IMPORTED_LOCATION ${VELMORANDIA_ALLEGRO_PREFIX}/lib/liballeg.a
  INTERFACE_INCLUDE_DIRECTORIES ${VELMORANDIA_ALLEGRO_PREFIX}/include
  INTERFACE_COMPILE_DEFINITIONS ALLEGRO_STATICLINK
  INTERFACE_LINK_LIBRARIES "kernel32;user32;gdi32;comdlg32;ole32;dinput;ddraw;dxguid;winmm;dsound")
