# The intro's library calls that the seams wrap, as the linker's options, for the native build and the
# Windows benchmark alike. The game's load of its datafile, ArchivoDatos::cargar(int),
# is wrapped by its linker name.
set(VELMORANDIA_WRAPPED_CALLS
  rand srand rest _ZN12ArchivoDatos6cargarEi unload_datafile create_bitmap destroy_bitmap clear_bitmap blit drawing_mode
  makecol set_burn_blender set_write_alpha_blender set_alpha_blender textprintf_centre_ex
  load_sample play_sample destroy_sample)
list(TRANSFORM VELMORANDIA_WRAPPED_CALLS PREPEND "LINKER:--wrap=" OUTPUT_VARIABLE VELMORANDIA_WRAP_OPTIONS)
