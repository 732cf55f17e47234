/*
 * Tests the Traza log facility: the format of its lines, the choice between log file and standard
 * output, switching it off, and opening the log. A table of operations drives both overloads of
 * each writing function. The fixture's escribir runs one call with standard output redirected to a
 * file and returns what each sink gained plus the clock interval, which esLineaSellada then
 * compares with every possible stamp. Traza is used without an object, so its settings last from
 * one test to the next until TearDown resets them.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "Excepcion.h"
#include "Reloj.h"
#include "Traza.h"
#include "game_run.h"

namespace fs = std::filesystem;

namespace {

// Describes itself otherwise than by its message, so that a non-virtual call would show.
class ExcepcionContada : public Excepcion {
public:
    // This text should not turn up in any line: the expected tail is "xyz", so its appearance
    // would mean the override was bypassed.
    ExcepcionContada() : Excepcion("mensaje de la base") {}
    std::string toString() override {
        ++llamadas;
        return "xyz";
    }
    // Lets the tests check how often a description was requested, not just what was printed.
    int llamadas = 0;
};

// One line-writing operation, reached through either overload.
struct Operacion {
    const char* nombre;
    // Both pointers take the exception even where the operation ignores it, so that every row has
    // one shape. The captureless lambdas in the table convert to them.
    void (*conTexto)(const std::string& mensaje, Excepcion& excepcion);
    void (*conPuntero)(const char* mensaje, Excepcion& excepcion);
    const char* prefijo;
    const char* cola;
    // True only for the row whose operation receives the exception; it decides whether one or zero
    // toString calls are expected.
    bool pideDescripcion;
};

// An expected line is the stamp, a space, prefijo, the message and cola. escribirTraza has neither
// prefix nor tail, so its message follows the stamp directly.
const Operacion operaciones[] = {
    {"escribirMensaje", [](const std::string& m, Excepcion&) { Traza::escribirMensaje(m); },
     [](const char* m, Excepcion&) { Traza::escribirMensaje(m); }, "VELMORANDIA: Informaci\xC3\xB3n: ", "", false},
    {"escribirAviso", [](const std::string& m, Excepcion&) { Traza::escribirAviso(m); },
     [](const char* m, Excepcion&) { Traza::escribirAviso(m); }, "VELMORANDIA: Aviso: ", "", false},
    {"escribirError", [](const std::string& m, Excepcion&) { Traza::escribirError(m); },
     [](const char* m, Excepcion&) { Traza::escribirError(m); }, "VELMORANDIA: Error: ", "", false},
    {"escribirError with exception", [](const std::string& m, Excepcion& e) { Traza::escribirError(m, e); },
     [](const char* m, Excepcion& e) { Traza::escribirError(m, e); },
     "VELMORANDIA: Error: ", " - Excepci\xC3\xB3n: xyz", true},
    {"escribirTraza", [](const std::string& m, Excepcion&) { Traza::escribirTraza(m); },
     [](const char* m, Excepcion&) { Traza::escribirTraza(m); }, "", "", false},
};

// Plain, empty and multi-byte text; the empty one must still produce a complete stamped line.
const std::string mensajes[] = {"abc", "", "canci\xC3\xB3n \xE2\x82\xAC \xC3\xB1"};

void llamar(const Operacion& operacion, bool porPuntero, const std::string& mensaje, Excepcion& excepcion) {
    if (porPuntero) {
        operacion.conPuntero(mensaje.c_str(), excepcion);
    } else {
        operacion.conTexto(mensaje, excepcion);
    }
}

// What reached each sink during one call, read as soon as the call returned.
struct Escrito {
    // Only what the call added to the log, without what was there before.
    std::string archivo;
    std::string salidaEstandar;
    Intervalo reloj;
};

::testing::AssertionResult esLineaSellada(const std::string& escrito, const std::string& resto,
                                          const Intervalo& reloj) {
    // The whole text must match, with one space after the stamp and one final newline, so a second
    // line or a missing line end fails. If the call ran from 10:00:59 to 10:01:00, the stamps of
    // both seconds are accepted.
    for (const std::string& sello : sellosPosibles(reloj)) {
        if (escrito == sello + " " + resto + "\n") {
            return ::testing::AssertionSuccess();
        }
    }
    return ::testing::AssertionFailure() << "\"" << escrito << "\" is not a line stamped between " << reloj.antes
                                         << " and " << reloj.despues << " reading \"" << resto << "\"";
}

class TrazaTest : public ::testing::Test {
protected:
    // Restores tracing on, log selected and log closed, so the next test starts alike. terminar
    // may run here a second time, since some tests have already closed the log. The scratch
    // directory is a member and still exists at this point.
    void TearDown() override {
        Traza::activarTraza(true);
        Traza::ponerSalidaEstandar(false);
        Traza::terminar();
    }

    // Runs the call with descriptor 1 on a file of its own; the log and that file are read
    // before anything else is flushed, so only what the facility flushed itself is seen.
    Escrito escribir(const std::function<void()>& llamada) {
        const std::string previo = readFile(log);
        const fs::path capturada = directorio / "salida-estandar";
        // Text buffered earlier, by the test framework for instance, would otherwise come out into
        // the capture file.
        std::fflush(stdout);
        // Fully buffered, as when standard output is a file or a pipe, also on a terminal.
        std::setvbuf(stdout, nullptr, _IOFBF, BUFSIZ);
        // The same path serves every call, so O_TRUNC is what drops the previous capture.
        const int destino = open(capturada.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        EXPECT_GE(destino, 0);
        // Keeps the real standard output open under another number, so that it can be put back
        // below.
        const int guardada = dup(STDOUT_FILENO);
        dup2(destino, STDOUT_FILENO);
        Escrito escrito;
        escrito.reloj = medir(llamada);
        // Both files are read before standard output is restored and without a flush here, so a
        // line that Traza left in a buffer is missing and fails the test.
        escrito.salidaEstandar = readFile(capturada);
        const std::string actual = readFile(log);
        // Restored before the next check, so that a failure message goes to the real output.
        dup2(guardada, STDOUT_FILENO);
        close(guardada);
        close(destino);
        EXPECT_EQ(actual.substr(0, previo.size()), previo) << "the log was rewritten";
        // substr throws when its start lies past the end. If the log shrank from 50 bytes to 30,
        // the start becomes 30 and the result is empty, leaving the check above to report the
        // problem.
        escrito.archivo = actual.substr(std::min(previo.size(), actual.size()));
        return escrito;
    }

    // These three members initialise in this order, and each path is built from the one before it;
    // reordering them would use an unbuilt member.
    const ScratchDirectory temporal{"traza"};
    const fs::path directorio = temporal.path();
    const fs::path log = directorio / "velmorandia.log";
};

// The sink is switched between lines, back to the log at the end, which stayed open.
TEST_F(TrazaTest, CadaOperacionEscribeUnaLineaSelladaSoloEnElSumideroElegido) {
    Traza::iniciar(log.c_str());
    // Three sink choices, five operations, three messages and two overloads make 90 calls on one
    // open log.
    for (const bool enSalidaEstandar : {false, true, false}) {
        Traza::ponerSalidaEstandar(enSalidaEstandar);
        for (const Operacion& operacion : operaciones) {
            for (const std::string& mensaje : mensajes) {
                for (const bool porPuntero : {false, true}) {
                    std::ostringstream caso;
                    caso << operacion.nombre << (porPuntero ? " (const char*) \"" : " (std::string) \"") << mensaje
                         << "\" to " << (enSalidaEstandar ? "standard output" : "the log");
                    SCOPED_TRACE(caso.str());
                    // A new exception for each call starts its counter at zero.
                    ExcepcionContada excepcion;
                    const Escrito escrito = escribir([&] { llamar(operacion, porPuntero, mensaje, excepcion); });
                    // For "abc" with the exception this gives "VELMORANDIA: Error: abc -
                    // Excepción: xyz".
                    const std::string resto = operacion.prefijo + mensaje + operacion.cola;
                    if (enSalidaEstandar) {
                        EXPECT_TRUE(esLineaSellada(escrito.salidaEstandar, resto, escrito.reloj));
                        // The sink that was not chosen must stay untouched.
                        EXPECT_EQ(escrito.archivo, "");
                    } else {
                        EXPECT_TRUE(esLineaSellada(escrito.archivo, resto, escrito.reloj));
                        EXPECT_EQ(escrito.salidaEstandar, "");
                    }
                    EXPECT_EQ(excepcion.llamadas, operacion.pideDescripcion ? 1 : 0);
                }
            }
        }
    }
}

// Switching tracing off silences both sinks, yet toString is still called once where an exception
// is passed, so any side effect of a description happens regardless.
TEST_F(TrazaTest, DesactivadaNoEscribeNadaPeroPideLaDescripcionDeLaExcepcion) {
    Traza::iniciar(log.c_str());
    Traza::activarTraza(false);
    for (const bool enSalidaEstandar : {false, true}) {
        Traza::ponerSalidaEstandar(enSalidaEstandar);
        for (const Operacion& operacion : operaciones) {
            for (const bool porPuntero : {false, true}) {
                SCOPED_TRACE(operacion.nombre);
                ExcepcionContada excepcion;
                const Escrito escrito = escribir([&] { llamar(operacion, porPuntero, "abc", excepcion); });
                EXPECT_EQ(escrito.archivo, "");
                EXPECT_EQ(escrito.salidaEstandar, "");
                EXPECT_EQ(excepcion.llamadas, operacion.pideDescripcion ? 1 : 0);
            }
        }
    }
    Traza::activarTraza(true);
    // The loop ended with standard output selected, so that is where the line is expected once
    // tracing is on again.
    const Escrito escrito = escribir([] { Traza::escribirAviso("abc"); });
    EXPECT_TRUE(esLineaSellada(escrito.salidaEstandar, "VELMORANDIA: Aviso: abc", escrito.reloj));
}

TEST_F(TrazaTest, IniciarCreaOAbreParaAnadirSinTruncarNiEscribir) {
    // No file at all is a different case from an empty one. The last entry lacks a final newline:
    // the new line must follow it directly, with nothing inserted between.
    const std::optional<std::string> previos[] = {
        std::nullopt,
        std::string(),
        std::string("1-1-2020 0:0:0 VELMORANDIA: Aviso: anterior\n"),
        std::string("sin fin de l\xC3\xADnea"),
    };
    for (const auto& previo : previos) {
        SCOPED_TRACE(previo.value_or("(no file)"));
        // Removing a file that is not there is no error, so the first round passes here too.
        fs::remove(log);
        if (previo) {
            // The temporary stream closes at the end of the statement, so the bytes are in the
            // file before iniciar opens it.
            std::ofstream(log, std::ios::binary) << *previo;
        }
        const std::string contenido = previo.value_or("");

        Traza::iniciar(log.c_str());
        EXPECT_TRUE(fs::exists(log));
        // Opening alone adds no header and removes nothing.
        EXPECT_EQ(readFile(log), contenido);

        // Standard output selected: the open log receives nothing.
        Traza::ponerSalidaEstandar(true);
        const Escrito enSalida = escribir([] { Traza::escribirMensaje("uno"); });
        EXPECT_TRUE(esLineaSellada(enSalida.salidaEstandar, "VELMORANDIA: Informaci\xC3\xB3n: uno", enSalida.reloj));
        EXPECT_EQ(readFile(log), contenido);

        // Back to the log, which stayed open; and once more after closing and opening it again.
        Traza::ponerSalidaEstandar(false);
        const Escrito primera = escribir([] { Traza::escribirAviso("dos"); });
        Traza::terminar();
        // Closing adds nothing after the last line either.
        EXPECT_EQ(readFile(log), contenido + primera.archivo);
        Traza::iniciar(log.c_str());
        const Escrito segunda = escribir([] { Traza::escribirAviso("tres"); });
        Traza::terminar();
        EXPECT_TRUE(esLineaSellada(primera.archivo, "VELMORANDIA: Aviso: dos", primera.reloj));
        EXPECT_TRUE(esLineaSellada(segunda.archivo, "VELMORANDIA: Aviso: tres", segunda.reloj));
        // The second opening appended as well: the earlier content and both lines stand in order.
        EXPECT_EQ(readFile(log), contenido + primera.archivo + segunda.archivo);
    }
}

TEST_F(TrazaTest, IniciarEnUnDirectorioInexistenteVuelveYLaSalidaEstandarSigue) {
    // The parent directory is missing, so the file cannot be created. iniciar has to return
    // normally and must not create the directory.
    const fs::path ruta = directorio / "no-existe" / "velmorandia.log";
    Traza::iniciar(ruta.c_str());
    EXPECT_FALSE(fs::exists(ruta.parent_path()));

    // Writing to standard output does not depend on the log having opened.
    Traza::ponerSalidaEstandar(true);
    const Escrito enSalida = escribir([] { Traza::escribirError("uno"); });
    EXPECT_TRUE(esLineaSellada(enSalida.salidaEstandar, "VELMORANDIA: Error: uno", enSalida.reloj));

    // A line meant for the log that could not be opened is lost without notice.
    Traza::ponerSalidaEstandar(false);
    // escribir watches the fixture's own log, not ruta, so the checks here are that nothing
    // spilled to standard output and that the directory is still absent.
    const Escrito perdida = escribir([] { Traza::escribirError("dos"); });
    EXPECT_EQ(perdida.salidaEstandar, "");
    EXPECT_FALSE(fs::exists(ruta.parent_path()));
}

}  // namespace
