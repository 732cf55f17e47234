# velmorandia_comando_icono(<lista> <emblema> <lado> <imagen>) appends to <lista> the command that
# makes the square image <imagen>, <lado> pixels a side, from the game's emblem: a PNG, or raw
# BGRA bytes where the name ends in .bgra. The emblem's mask colour becomes transparency; scaling
# premultiplied keeps it from fringing the edges.
function(velmorandia_comando_icono lista emblema lado imagen)
  find_program(FFMPEG ffmpeg REQUIRED)
  set(formato)
  if(imagen MATCHES "\\.bgra$")
    set(formato -f rawvideo -pix_fmt bgra)
  endif()
  set(${lista} ${${lista}} COMMAND ${FFMPEG} -v error -y -i ${emblema} -vf
    "colorkey=0xFF00FF:0.01:0,format=rgba,premultiply=inplace=1,scale=${lado}:${lado}:force_original_aspect_ratio=decrease:flags=lanczos+accurate_rnd+bitexact,unpremultiply=inplace=1,pad=${lado}:${lado}:(ow-iw)/2:(oh-ih)/2:color=black@0"
    -bitexact ${formato} ${imagen} PARENT_SCOPE)
endfunction()
