#ifndef FLUJO_TROZO_H
#define FLUJO_TROZO_H

#include "Flujo.h"

// The bytes of an object stored as they are: the next |tamano| bytes of its parent.
class FlujoTrozo final : public Flujo {
public:
    FlujoTrozo(Flujo& fuente, long long tamano);

    int leerByte() override;
    void leer(unsigned char* destino, long long bytes) override;
    void saltar(long long bytes) override;
    // The library's reader passes over what is left unread.
    void terminar() override;

private:
    void gastar(long long bytes);

    Flujo& padre;
    long long restantes;
};

#endif
