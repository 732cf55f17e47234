/*
 * Joins a memory screen to the presenter that shows it. The constructor records the mode in a
 * static pointer, through which callbacks without a context reach it, and the destructor clears
 * it. In between, crearPantalla() makes the bitmap.
 */
#include "PantallaCompleta.h"

GFX_DRIVER PantallaCompleta::controlador;
PantallaCompleta* PantallaCompleta::actual = nullptr;

GFX_DRIVER& PantallaCompleta::describir(int id, const char* nombre, BITMAP* (*iniciar)(int, int, int, int, int),
                                        void (*terminar)(BITMAP*)) {
    PantallaMemoria::describir(controlador, id, nombre, iniciar, terminar);
    return controlador;
}

bool PantallaCompleta::admite(int ancho, int alto, int anchoVirtual, int altoVirtual, int profundidad) {
    // For a 640 × 480 screen, a virtual size of 0 × 0 or 640 × 480 passes and 640 × 960 does not.
    return profundidad == 32 && anchoVirtual <= ancho && altoVirtual <= alto && ancho > 0 && alto > 0;
}

BITMAP* PantallaCompleta::rechazar(const char* motivo) {
    ustrzcpy(allegro_error, ALLEGRO_ERROR_SIZE, get_config_text(motivo));
    return nullptr;
}

PantallaPresentador::Cifras PantallaCompleta::presentaciones() {
    return actual ? actual->presentador.cifras() : PantallaPresentador::Cifras{0, 0};
}

PantallaCompleta::PantallaCompleta(int columnas, int filas, void (*presentar)(const PantallaRectangulo& expuesto))
    // The screen tells the presenter on the drawing thread, at the end of each drawing.
    : ancho(columnas), alto(filas), pantalla([] { actual->presentador.pedir(); }), presentador(presentar) {
    actual = this;
}

PantallaCompleta::~PantallaCompleta() {
    actual = nullptr;
}

BITMAP* PantallaCompleta::crearPantalla() {
    BITMAP* creada = pantalla.crear(&controlador, ancho, alto);
    if (creada) {
        // The library's 32-bit colour functions build pixels with these shifts: pure red, 255,
        // becomes 0xFF0000. They are set only once there is a bitmap.
        _rgb_r_shift_32 = 16;
        _rgb_g_shift_32 = 8;
        _rgb_b_shift_32 = 0;
    }
    return creada;
}
