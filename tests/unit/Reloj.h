#ifndef RELOJ_H
#define RELOJ_H

#include <ctime>
#include <functional>
#include <string>
#include <vector>

// Readings of the real clock taken just before and just after a call.
struct Intervalo {
    std::time_t antes;
    std::time_t despues;
};

Intervalo medir(const std::function<void()>& llamada);

// The texts a stamp made during the interval may read: one for every local second in it,
// so that a second boundary (or a slow machine) between the readings is allowed for.
std::vector<std::string> sellosPosibles(const Intervalo& intervalo);
std::vector<std::string> horasPosibles(const Intervalo& intervalo);

bool contiene(const std::vector<std::string>& textos, const std::string& texto);

#endif
