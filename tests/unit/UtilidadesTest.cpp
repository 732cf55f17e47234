/*
 * Tests the number and clock texts of Utilidades. Clock results are checked in two ways: against
 * the real clock, by accepting any second within a measured interval, and in a separate program
 * run under a stopped clock, where the exact output is known.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include "Reloj.h"
#include "Utilidades.h"
#include "process.h"

TEST(UtilidadesTest, DeEnteroAStringEscribeElDecimalSinRellenoNiSigno) {
    // The limits below are written out as digits, so with a 32-bit long the table would be wrong;
    // the build stops instead.
    static_assert(LONG_MAX == 9223372036854775807L, "the table assumes a 64-bit long");
    const struct {
        long n;
        const char* texto;
    } casos[] = {
        {0, "0"},
        {-5, "-5"},
        {7, "7"},
        {2027, "2027"},
        {1000000, "1000000"},
        {LONG_MAX, "9223372036854775807"},
        {LONG_MIN, "-9223372036854775808"},
    };
    for (const auto& caso : casos) {
        // LONG_MIN is the hard case: its magnitude, 9223372036854775808, does not fit in a long,
        // so simply negating it would overflow.
        EXPECT_EQ(Utilidades::deEnteroAString(caso.n), caso.texto);
    }
}

TEST(UtilidadesTest, LosTextosSonLosDelRelojLocal) {
    // obtenerFecha is held to the full stamp, date and time, just like obtenerFechaHora; only
    // obtenerHora gives the time alone.
    const struct {
        const char* operacion;
        std::string (*obtener)();
        std::vector<std::string> (*posibles)(const Intervalo&);
    } casos[] = {
        {"obtenerFecha", Utilidades::obtenerFecha, sellosPosibles},
        {"obtenerFechaHora", Utilidades::obtenerFechaHora, sellosPosibles},
        {"obtenerHora", Utilidades::obtenerHora, horasPosibles},
    };
    for (const auto& caso : casos) {
        std::string texto;
        // The text is produced inside the measured call, so its second must lie in the interval.
        const Intervalo intervalo = medir([&] { texto = caso.obtener(); });
        EXPECT_TRUE(contiene(caso.posibles(intervalo), texto))
            << caso.operacion << " gave \"" << texto << "\" at " << intervalo.antes;
    }
}

TEST(UtilidadesTest, FechaYFechaHoraCoincidenEnElMismoSegundo) {
    // A pair whose clock readings straddle a second proves nothing: take the next one.
    for (int intento = 0; intento < 100; ++intento) {
        std::string fecha;
        std::string fechaHora;
        const Intervalo intervalo = medir([&] {
            fecha = Utilidades::obtenerFecha();
            fechaHora = Utilidades::obtenerFechaHora();
        });
        // Equal readings leave a single possible second, so the two texts must agree. One such
        // pair settles the test.
        if (intervalo.antes == intervalo.despues) {
            EXPECT_EQ(fecha, fechaHora);
            return;
        }
    }
    // Reached only when all 100 attempts crossed a second.
    FAIL() << "no pair of calls fell within one second";
}

// faketime's absolute form stops the clock at the given local time. The zone lies east of
// UTC, so a stamp taken from UTC instead of local time would show the day before.
TEST(UtilidadesTest, SellosBajoUnRelojDetenidoEnFechasLimite) {
    // The cases cover the first and last second of a year and a moment whose fields would all show
    // padding: 09:07:03 must read 9:7:3.
    const struct {
        const char* momento;
        const char* sello;
        const char* hora;
    } casos[] = {
        {"2027-01-01 00:00:00", "1-1-2027 0:0:0", "0:0:0"},
        {"2026-12-31 23:59:59", "31-12-2026 23:59:59", "23:59:59"},
        {"2027-03-05 09:07:03", "5-3-2027 9:7:3", "9:7:3"},
    };
    for (const auto& caso : casos) {
        int estado = 0;
        // In a TZ value the sign is reversed: XYZ-5 is five hours ahead of UTC. Local midnight on
        // 1-1-2027 is thus 19:00 on 31-12-2026 in UTC. The quotes keep the moment, which contains
        // a space, as one argument.
        const std::string salida = Process::output(
            std::string("TZ=XYZ-5 '") + FAKETIME_PROGRAM + "' -f '" + caso.momento + "' '" + PROGRAMA_SELLOS + "'",
            estado);
        EXPECT_EQ(estado, 0) << caso.momento;
        // Three lines are expected: a stamped warning, the bare stamp and the time alone.
        EXPECT_EQ(salida,
                  std::string(caso.sello) + " VELMORANDIA: Aviso: abc\n" + caso.sello + "\n" + caso.hora + "\n");
    }
}
