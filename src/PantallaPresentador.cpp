/*
 * Runs a thread that sleeps until a present is wanted and the window has been exposed, then calls
 * presentar. The other methods leave their requests as flags in the shared Estado, under the mutex
 * aviso, and wake the thread. That mutex is free during the present itself, so asking does not
 * wait for it to finish.
 */
#include "PantallaPresentador.h"

#include <chrono>
#include <system_error>

PantallaPresentador::PantallaPresentador(void (*presentar)(const PantallaRectangulo& expuesto))
    : compartido(std::make_shared<Estado>()) {
    compartido->presentar = presentar;
}

PantallaPresentador::~PantallaPresentador() {
    parar();
}

bool PantallaPresentador::arrancar() {
    try {
        hilo = lanzarHilo(compartido);
    } catch (const std::system_error&) {
        // Told to the caller, whose fallback shows the game instead.
    }
    return hilo.joinable();
}

void PantallaPresentador::parar() {
    if (!hilo.joinable()) {
        return;
    }
    {
        std::lock_guard<std::mutex> aviso(compartido->aviso);
        // Set under the mutex; otherwise the notification could fall between the thread's check
        // and its sleep, and the join would never return.
        compartido->fin = true;
    }
    compartido->hayTrabajo.notify_one();
    // A thread cannot join itself. Detached, it returns from presentar, sees fin and leaves, its
    // own pointer keeping Estado alive.
    if (hilo.get_id() == std::this_thread::get_id()) {
        hilo.detach();
    } else {
        hilo.join();
    }
}

void PantallaPresentador::pedir() {
    {
        std::lock_guard<std::mutex> aviso(compartido->aviso);
        compartido->pedido = true;
    }
    compartido->hayTrabajo.notify_one();
}

void PantallaPresentador::expuesta(const PantallaRectangulo& zona) {
    {
        std::lock_guard<std::mutex> aviso(compartido->aviso);
        compartido->pedido = true;
        compartido->mostrada = true;
        compartido->expuesto = compartido->expuesto.unido(zona);
    }
    compartido->hayTrabajo.notify_one();
}

PantallaPresentador::Cifras PantallaPresentador::cifras() const {
    return {compartido->presentes, static_cast<double>(compartido->nanosegundos) / 1e6};
}

void PantallaPresentador::presentarMientrasDure(std::shared_ptr<Estado> estado) {
    std::unique_lock<std::mutex> aviso(estado->aviso);
    for (;;) {
        estado->hayTrabajo.wait(aviso, [&] { return (estado->pedido && estado->mostrada) || estado->fin; });
        if (estado->fin) {
            return;
        }
        const PantallaRectangulo expuesto = estado->expuesto;
        // Cleared before presenting, so that a request made meanwhile survives: three calls to
        // pedir during one present bring one more, not three.
        estado->pedido = false;
        estado->expuesto = {};
        aviso.unlock();
        const auto inicio = std::chrono::steady_clock::now();
        estado->presentar(expuesto);
        estado->presentes++;
        estado->nanosegundos += std::chrono::nanoseconds(std::chrono::steady_clock::now() - inicio).count();
        aviso.lock();
    }
}
