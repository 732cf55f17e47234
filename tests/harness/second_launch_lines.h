#ifndef HARNESS_SECOND_LAUNCH_LINES_H
#define HARNESS_SECOND_LAUNCH_LINES_H

// The one line of a launch that finds a game playing on its display, after the stamp.
namespace second_launch_lines {

// The desktop brought the game to the front.
inline const char* const BROUGHT =
    "VELMORANDIA: Información: Velmorandia ya está en marcha en esta pantalla: se trae al frente";
// It did not: the game plays where the player does not see it.
inline const char* const NOT_BROUGHT =
    "VELMORANDIA: Información: Velmorandia ya está en marcha en esta pantalla, en otro escritorio o detrás de otras "
    "ventanas: se trae al frente con Alt+Tab o desde la barra de tareas";

}  // namespace second_launch_lines

#endif
