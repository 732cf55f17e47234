#ifndef FLUJO_H
#define FLUJO_H

// The bytes of a datafile as the library's packfile reader delivers them,
// read or passed over in order. Whatever keeps them from being delivered as
// the library would deliver them is thrown as a Flujo::Fallo.
class Flujo {
public:
    struct Fallo {
        const char* causa;
    };

    virtual ~Flujo();

    // The next byte, or -1 where the library's reader finds no more.
    virtual int leerByte() = 0;
    virtual void leer(unsigned char* destino, long long bytes) = 0;
    virtual void saltar(long long bytes) = 0;
    // Goes on to where the library's reader leaves its parent on closing it.
    virtual void terminar() = 0;
};

#endif
