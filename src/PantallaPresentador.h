#ifndef PANTALLAPRESENTADOR_H
#define PANTALLAPRESENTADOR_H

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "PantallaRectangulo.h"

// The thread of a full-screen driver that shows what was drawn, so that the
// game never waits for the window system. Asked while it presents, it presents
// once more afterwards: frames drawn meanwhile add up into the next present.
// Nothing is presented before the window is first exposed; the first present
// then shows all that was drawn until then. What it may touch: docs/threads.md.
class PantallaPresentador {
public:
    // |presentar| shows what was drawn and, of the window, what was exposed since the last present.
    explicit PantallaPresentador(void (*presentar)(const PantallaRectangulo& expuesto));
    PantallaPresentador(const PantallaPresentador&) = delete;
    PantallaPresentador& operator=(const PantallaPresentador&) = delete;
    ~PantallaPresentador();

    // Starts the thread, with every signal blocked where there are signals (they
    // are the main thread's to take); false when it cannot start.
    bool arrancar();
    // Stops it, after the present it is in, if any; joined unless this is the thread itself.
    void parar();

    // A present is wanted.
    void pedir();
    // The window system exposed |zona| of the window: it is shown from now on.
    void expuesta(const PantallaRectangulo& zona);

    // What it did since it started, for the benchmarks: how many presents, and their time.
    struct Cifras {
        long cuantas;
        double milisegundos;
    };
    Cifras cifras() const;

private:
    // Shared with the thread, which may outlive this object when it was stopped from itself.
    struct Estado {
        void (*presentar)(const PantallaRectangulo&);
        std::mutex aviso;
        std::condition_variable hayTrabajo;
        bool pedido = false, mostrada = false, fin = false;
        PantallaRectangulo expuesto{};  // of the window, since the last present
        std::atomic<long> presentes{0};
        std::atomic<long long> nanosegundos{0};
    };
    static void presentarMientrasDure(std::shared_ptr<Estado> estado);
    // The thread started as its platform wants it, one file a platform
    // (PantallaPresentadorPosix.cpp, PantallaPresentadorWindows.cpp); throws std::system_error.
    static std::thread lanzarHilo(const std::shared_ptr<Estado>& estado);

    std::shared_ptr<Estado> compartido;
    std::thread hilo;
};

#endif
