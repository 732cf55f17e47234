/*
 * Checks that an Excepcion describes itself by its message through its base type, in copies and
 * after the source text has changed, and that destroying it through an Objeto pointer frees that
 * message. The global allocation operators are replaced for the whole test program, so the last
 * test can compare the number of live blocks before and after.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <string>

#include "Excepcion.h"
#include "Objeto.h"

// Counts the blocks the process holds on the free store, to see a message being released.
namespace {
std::size_t bloquesVivos = 0;
}

void* operator new(std::size_t tamano) {
    // malloc(0) may return null, which operator new must not do on success, so an empty request
    // takes one byte.
    if (void* bloque = std::malloc(tamano == 0 ? 1 : tamano)) {
        ++bloquesVivos;
        return bloque;
    }
    throw std::bad_alloc();
}

void operator delete(void* bloque) noexcept {
    // Deleting null is legal and was never counted; decrementing for it would wrap the unsigned
    // counter.
    if (bloque != nullptr) {
        --bloquesVivos;
        std::free(bloque);
    }
}

// Compilers may choose the sized form. Forwarding it keeps each release counted exactly once.
void operator delete(void* bloque, std::size_t) noexcept {
    operator delete(bloque);
}

TEST(ExcepcionTest, SeDescribePorSuMensajeTambienComoObjetoYEnUnaCopia) {
    const struct {
        const char* caso;
        std::function<Excepcion()> construir;
        std::string mensaje;
    } casos[] = {
        {"default", [] { return Excepcion(); }, "Excepcion: error gen\xC3\xA9rico"},
        {"empty C text", [] { return Excepcion(""); }, ""},
        {"empty text", [] { return Excepcion(std::string()); }, ""},
        {"accented C text", [] { return Excepcion("Excepci\xC3\xB3n: a\xC3\xB1o \xE2\x82\xAC"); },
         "Excepci\xC3\xB3n: a\xC3\xB1o \xE2\x82\xAC"},
        {"accented text", [] { return Excepcion(std::string("\xC3\x81rbol \xC3\xBC")); }, "\xC3\x81rbol \xC3\xBC"},
        {"any bytes", [] { return Excepcion(std::string("a\0\xFF\x80", 4)); }, std::string("a\0\xFF\x80", 4)},
        {"long text", [] { return Excepcion(std::string(100000, 'x')); }, std::string(100000, 'x')},
    };
    // Each case holds a builder, not an object, because two separate exceptions are needed: one
    // read through its base, one to copy from.
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        Excepcion excepcion = caso.construir();
        Objeto& objeto = excepcion;
        EXPECT_EQ(objeto.toString(), caso.mensaje);

        auto original = std::make_unique<Excepcion>(caso.construir());
        Excepcion copia(*original);
        // The original dies before the copy is read, so a copy that merely pointed at its message
        // would show.
        original.reset();
        EXPECT_EQ(copia.toString(), caso.mensaje);
    }
}

TEST(ExcepcionTest, UnObjetoSoloSeDescribePorSuClase) {
    Objeto objeto;
    EXPECT_EQ(objeto.toString(), "<clase-Objecto>");
}

TEST(ExcepcionTest, GuardaSuPropiaCopiaDelTextoRecibido) {
    std::string texto = "el llamador cambia este texto";
    Excepcion desdeC(texto.c_str());
    Excepcion desdeTexto(texto);
    // Overwrites the same number of characters in place, so a kept pointer to the caller's buffer
    // would now read '#'.
    texto.assign(texto.size(), '#');
    EXPECT_EQ(desdeC.toString(), "el llamador cambia este texto");
    EXPECT_EQ(desdeTexto.toString(), "el llamador cambia este texto");
}

TEST(ExcepcionTest, DestruidaComoObjetoLiberaSuMensaje) {
    const std::size_t antes = bloquesVivos;
    // 64 characters exceed the short-string buffer of the usual standard libraries, so the message
    // needs a block besides the object's own: at least two more than before.
    Objeto* objeto = new Excepcion(std::string(64, 'm'));
    ASSERT_GE(bloquesVivos, antes + 2) << "the message should live on the free store";
    // The count returns to its start only if the destructor of the derived class runs through the
    // base pointer.
    delete objeto;
    EXPECT_EQ(bloquesVivos, antes);
}
