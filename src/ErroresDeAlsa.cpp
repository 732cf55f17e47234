#include "ErroresDeAlsa.h"

#include <alsa/asoundlib.h>

namespace {
void callar(const char* /*archivo*/, int /*linea*/, const char* /*funcion*/, int /*error*/, const char* /*formato*/,
            ...) {
}
}  // namespace

void ErroresDeAlsa::silenciar() {
    snd_lib_error_set_handler(callar);
}
