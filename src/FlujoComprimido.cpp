/*
 * Unpacks a compressed stream byte by byte from its parent. leerByte() takes each byte from the
 * copy in progress or from siguiente(), and records it in a circular window that later references
 * copy from. Reading and skipping both go through it, since a skipped byte may be referred to
 * later.
 */
#include "FlujoComprimido.h"

namespace {
// A reference copies at least this many bytes more than its stored length.
const int COPIA_MINIMA = 3;
const char* const TRUNCADO = "está truncado";
}  // namespace

FlujoComprimido::FlujoComprimido(Flujo& fuente, long long limite) : padre(fuente), restantes(limite) {
}

int FlujoComprimido::leerByte() {
    if (restantes == 0) {
        return -1;
    }
    const int c = copiaPendiente > 0 ? copiar() : siguiente();
    if (c < 0) {
        return -1;
    }
    // A negative limit is never counted down, so only the parent's end stops the stream.
    if (restantes > 0) {
        restantes--;
    }
    ventana[escritura] = static_cast<unsigned char>(c);
    escritura = (escritura + 1) & (VENTANA - 1);
    if (escritos < COPIA_MAXIMA) {
        escritos++;
    }
    return c;
}

void FlujoComprimido::leer(unsigned char* destino, long long bytes) {
    for (long long i = 0; i < bytes; i++) {
        destino[i] = byteSeguro();
    }
}

void FlujoComprimido::saltar(long long bytes) {
    for (long long i = 0; i < bytes; i++) {
        byteSeguro();
    }
}

void FlujoComprimido::terminar() {
    while (leerByte() >= 0) {}
    // Bytes still owed here mean that the parent ended before the declared size was reached.
    if (restantes > 0) {
        throw Fallo{TRUNCADO};
    }
}

unsigned char FlujoComprimido::byteSeguro() {
    const int c = leerByte();
    if (c < 0) {
        throw Fallo{TRUNCADO};
    }
    return static_cast<unsigned char>(c);
}

// The next item: a literal byte, or the first byte of a reference; -1 where the parent ends.
int FlujoComprimido::siguiente() {
    banderas >>= 1;
    // The 0xff00 set with each flag byte marks how many flags are left: bit 8 stays set for seven
    // shifts and clears on the eighth, when a new byte is due.
    if ((banderas & 0x100) == 0) {
        const int c = padre.leerByte();
        if (c < 0) {
            return -1;
        }
        banderas = static_cast<unsigned>(c) | 0xff00;
    }
    if (banderas & 1) {
        return padre.leerByte();
    }
    const int bajo = padre.leerByte();
    const int alto = bajo < 0 ? -1 : padre.leerByte();
    if (alto < 0) {
        return -1;
    }
    // Twelve bits of position and four of length: bytes 0x34 and 0x12 give position 0x134 and 2 +
    // 3 = 5 bytes.
    origen = bajo | (alto & 0xf0) << 4;
    copiaPendiente = (alto & 0x0f) + COPIA_MINIMA;
    return copiar();
}

int FlujoComprimido::copiar() {
    // Checked for each byte, not once a reference, because a copy may run into bytes that it has
    // itself just produced.
    if (origen >= INICIO && origen - INICIO >= escritos) {
        throw Fallo{"está dañado, sus datos comprimidos remiten a bytes que aún no se han escrito"};
    }
    const int c = ventana[origen];
    origen = (origen + 1) & (VENTANA - 1);
    copiaPendiente--;
    return c;
}
