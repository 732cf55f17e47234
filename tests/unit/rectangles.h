#ifndef UNIT_RECTANGLES_H
#define UNIT_RECTANGLES_H

#include <ostream>

#include "Rectangulo.h"

// Rectangles compared and printed by the tests' assertions.
inline bool operator==(const Rectangulo& a, const Rectangulo& b) {
    return a.x == b.x && a.y == b.y && a.ancho == b.ancho && a.alto == b.alto;
}

inline std::ostream& operator<<(std::ostream& out, const Rectangulo& r) {
    return out << r.ancho << " x " << r.alto << " at (" << r.x << ", " << r.y << ")";
}

#endif
