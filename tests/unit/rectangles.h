/*
 * Lets EXPECT_EQ compare two rectangles field by field and print a mismatch as size, then corner,
 * such as 1024 x 768 at (448, 156).
 */
#ifndef UNIT_RECTANGLES_H
#define UNIT_RECTANGLES_H

#include <ostream>

#include "PantallaRectangulo.h"

// Rectangles compared and printed by the tests' assertions.
inline bool operator==(const PantallaRectangulo& a, const PantallaRectangulo& b) {
    return a.x == b.x && a.y == b.y && a.ancho == b.ancho && a.alto == b.alto;
}

inline std::ostream& operator<<(std::ostream& out, const PantallaRectangulo& r) {
    return out << r.ancho << " x " << r.alto << " at (" << r.x << ", " << r.y << ")";
}

#endif
