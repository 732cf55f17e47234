/*
 * Brackets a call between two clock readings and lists every text that a local-time stamp made in
 * between could show, so tests can accept any of them instead of guessing the second.
 */
#include "Reloj.h"

#include <algorithm>

namespace {
// strftime is the independent witness: "-" drops the padding, %Y is the full year.
std::vector<std::string> textosPosibles(const Intervalo& intervalo, const char* formato) {
    std::vector<std::string> textos;
    // Both ends count: readings of 100 and 102 give three texts, equal readings give one.
    for (std::time_t segundo = intervalo.antes; segundo <= intervalo.despues; ++segundo) {
        std::tm momento{};
        localtime_r(&segundo, &momento);
        char texto[64];
        // strftime returns the length written, which becomes the length of the string.
        textos.emplace_back(texto, std::strftime(texto, sizeof texto, formato, &momento));
    }
    return textos;
}
}  // namespace

Intervalo medir(const std::function<void()>& llamada) {
    const std::time_t antes = std::time(nullptr);
    llamada();
    // The second reading happens after the call has returned.
    return {antes, std::time(nullptr)};
}

std::vector<std::string> sellosPosibles(const Intervalo& intervalo) {
    return textosPosibles(intervalo, "%-d-%-m-%Y %-H:%-M:%-S");
}

std::vector<std::string> horasPosibles(const Intervalo& intervalo) {
    return textosPosibles(intervalo, "%-H:%-M:%-S");
}

bool contiene(const std::vector<std::string>& textos, const std::string& texto) {
    return std::find(textos.begin(), textos.end(), texto) != textos.end();
}
