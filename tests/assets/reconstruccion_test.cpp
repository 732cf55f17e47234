// The game's files are made by the build: a change to one of their sources remakes
// that file, and only that one, and what two of them read is made once. Runs on a
// scratch copy of the tree, configured and built as the developer's is.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// Every source of the tree, but none of its build trees and no version control.
void copiarFuentes(const fs::path& origen, const fs::path& destino) {
    fs::create_directories(destino);
    for (const fs::directory_entry& entrada : fs::directory_iterator(origen)) {
        const fs::path nombre = entrada.path().filename();
        const bool esConstruccion = entrada.is_directory() && fs::exists(entrada.path() / "CMakeCache.txt");
        if (nombre == ".git" || esConstruccion || fs::equivalent(entrada.path(), CONSTRUCCION)) {
            continue;
        }
        fs::copy(entrada.path(), destino / nombre, fs::copy_options::recursive);
    }
}

// Runs a command with its output added to the log beside this test's binary.
int ejecutar(const std::string& orden) {
    return std::system((orden + " >> \"" REGISTRO "\" 2>&1").c_str());
}

class Reconstruccion : public ::testing::Test {
protected:
    void SetUp() override {
        raiz = fs::temp_directory_path() / ("velmorandia-reconstruccion-" + std::to_string(::getpid()));
        fs::remove_all(raiz);
        fs::remove(REGISTRO);
        copiarFuentes(ORIGEN, raiz / "fuentes");
        ASSERT_EQ(ejecutar(std::string("\"") + CMAKE + "\" -S \"" + (raiz / "fuentes").string() + "\" -B \"" +
                           (raiz / "build").string() + "\" -G \"" + GENERADOR + "\" -DBUILD_TESTING=OFF"),
                  0)
            << "see " REGISTRO;
        ASSERT_TRUE(construir()) << "see " REGISTRO;
        // A command that two targets list runs in each where they build side by side, one copy
        // writing a picture while the other's reader reads it.
        EXPECT_EQ(1, vecesDibujadas()) << "the pictures were drawn more than once in one build; see " REGISTRO;
    }
    void TearDown() override { fs::remove_all(raiz); }

    // All of it, as a developer builds it: the datafile and the window's icon, which both read
    // the intro's pictures, side by side.
    bool construir() {
        return ejecutar(std::string("\"") + CMAKE + "\" --build \"" + (raiz / "build").string() + "\" --parallel 4") ==
               0;
    }

    // How many times the builds so far have drawn the pictures, by their log.
    static int vecesDibujadas() {
        std::ifstream registro(REGISTRO);
        int veces = 0;
        for (std::string linea; std::getline(registro, linea);) {
            if (linea.find("Drawing the intro's pictures") != std::string::npos) veces++;
        }
        return veces;
    }

    fs::file_time_type hora(const char* archivo) { return fs::last_write_time(raiz / "build" / "run" / archivo); }

    // Changes a source and dates it just after everything built, so that the build
    // sees the change even when it comes within the same tick of the clock.
    void cambiar(const std::string& fuente) {
        const fs::path ruta = raiz / "fuentes" / fuente;
        std::ofstream(ruta, std::ios::app) << "\n";
        const auto masNueva = std::max(hora("velmorandia.dat"), hora("inicio.wav"));
        fs::last_write_time(ruta, masNueva + std::chrono::milliseconds(1));
    }

    fs::path raiz;
};

TEST_F(Reconstruccion, ChangedSourceRemakesItsFileOnly) {
    const struct {
        const char* fuente;  // none: a build with nothing changed
        bool datafile;
        bool sonido;
    } casos[] = {
        {nullptr, false, false},
        {"assets/Logo.cpp", true, false},
        {"assets/Titulo.cpp", true, false},
        {"assets/generar_sonido.cpp", false, true},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.fuente ? caso.fuente : "nothing changed");
        const auto datafile = hora("velmorandia.dat"), sonido = hora("inicio.wav");
        const int dibujadas = vecesDibujadas();
        if (caso.fuente) {
            cambiar(caso.fuente);
        }
        ASSERT_TRUE(construir()) << "see " REGISTRO;
        EXPECT_EQ(vecesDibujadas() - dibujadas, caso.datafile ? 1 : 0) << "see " REGISTRO;
        EXPECT_EQ(hora("velmorandia.dat") > datafile, caso.datafile);
        EXPECT_EQ(hora("inicio.wav") > sonido, caso.sonido);
    }
}
}  // namespace
