// Drawing time of each kind of frame of the intro and of each step of the
// fade-in frame, on the real library and the shipped datafile, as a ratio to
// the wait that follows the frame; beside them a plain pass over the title's
// pixels through raw memory, the floor under the per-pixel mask, and the
// loading of the datafile in each packing.
#include <allegro.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ArchivoDatos.h"
#include "Presentacion.h"
#include "game_in_process.h"
#include "velmorandia_dat.h"

class AccesoPresentacion {
public:
    static BITMAP* titulo(const Presentacion& p) { return static_cast<BITMAP*>(p.datos[TITULO_BMP].dat); }
    static BITMAP* lienzo(const Presentacion& p) { return p.lienzo; }
    static BITMAP* imagenCompleta(const Presentacion& p) { return p.imagenCompleta; }
    static int posX(const Presentacion& p) { return p.posX; }
    static int posY(const Presentacion& p) { return p.posY; }
    static bool deslizamientoTerminado(const Presentacion& p) {
        return p.xDerecha == p.xDerechaDestino || p.xIzquierda == p.xIzquierdaDestino;
    }
    static std::pair<int, int> piezas(const Presentacion& p) { return {p.xIzquierda, p.xDerecha}; }
    static void ponerPiezas(Presentacion& p, std::pair<int, int> x) {
        p.xIzquierda = x.first;
        p.xDerecha = x.second;
    }
};

namespace {

using A = AccesoPresentacion;

const double SLIDE_WAIT = 0.010;
const double BURN_OUT_WAIT = 0.020;
const double FADE_IN_WAIT = 0.010;

// Per-iteration real time divided by |seconds|: a rate over |seconds| per
// iteration, inverted.
benchmark::Counter ratioTo(const benchmark::State& state, double seconds) {
    return benchmark::Counter(static_cast<double>(state.iterations()) * seconds,
                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The fade-in works on a canvas and a scratch bitmap of the title's size.
struct FadeIn {
    Presentacion& presentacion;
    BITMAP* titulo;
    BITMAP* lienzo;
    BITMAP* auxiliar;
    int nivel = 255;

    explicit FadeIn(Presentacion& p)
        : presentacion(p),
          titulo(A::titulo(p)),
          lienzo(create_bitmap(titulo->w, titulo->h)),
          auxiliar(create_bitmap(titulo->w, titulo->h)) {
        clear_bitmap(lienzo);
    }
    ~FadeIn() {
        destroy_bitmap(auxiliar);
        destroy_bitmap(lienzo);
    }
    void nextLevel() { nivel = nivel > 1 ? nivel - 2 : 255; }
};

// The steps of one fade-in frame, in the timeline's order.
struct Step {
    const char* name;
    std::function<void(FadeIn&)> draw;
};

const std::vector<Step>& fadeInSteps() {
    static const std::vector<Step> steps = {
        {"burn_fill",
         [](FadeIn& f) {
             set_burn_blender(128, 128, 128, 10);
             rectfill(f.lienzo, 0, 0, f.lienzo->w, f.lienzo->h, makecol(0, 0, 0));
         }},
        {"title_copy", [](FadeIn& f) { blit(f.titulo, f.auxiliar, 0, 0, 0, 0, f.titulo->w, f.titulo->h); }},
        {"mask_pass", [](FadeIn& f) { f.presentacion.hacerImagenTransparente(f.auxiliar, f.nivel); }},
        {"translucent_sprite",
         [](FadeIn& f) {
             set_alpha_blender();
             draw_trans_sprite(f.lienzo, f.auxiliar, f.lienzo->w / 2 - f.auxiliar->w / 2,
                               f.lienzo->h / 2 - f.auxiliar->h / 2);
         }},
        {"copy_to_screen",
         [](FadeIn& f) {
             blit(f.lienzo, screen, 0, 0, SCREEN_W / 2 - f.lienzo->w / 2, SCREEN_H / 2 - f.lienzo->h / 2, f.lienzo->w,
                  f.lienzo->h);
         }},
    };
    return steps;
}

// The same arithmetic as the mask, on the pixels in place, without the
// library's per-pixel calls.
void rawPass(BITMAP* imagen, int nivel) {
    for (int y = 0; y < imagen->h; y++) {
        auto* fila = reinterpret_cast<std::uint32_t*>(imagen->line[y]);
        for (int x = 0; x < imagen->w; x++) {
            const std::uint32_t p = fila[x];
            const int brillo =
                (static_cast<int>((p >> _rgb_r_shift_32) & 255) + static_cast<int>((p >> _rgb_g_shift_32) & 255) +
                 static_cast<int>((p >> _rgb_b_shift_32) & 255)) /
                2;
            const int alfa = brillo >= nivel ? std::min(brillo - nivel, 255) : 0;
            fila[x] = (p & ~(255u << _rgb_a_shift_32)) | (static_cast<std::uint32_t>(alfa) << _rgb_a_shift_32);
        }
    }
}

// Seconds of one raw pass: the fastest repetition of the reference benchmark so far in this run.
double rawPassSeconds = 0;

void slideFrame(benchmark::State& state, Presentacion& p) {
    const auto start = A::piezas(p);
    std::srand(1);
    for (auto _ : state) {
        if (A::deslizamientoTerminado(p)) A::ponerPiezas(p, start);
        p.moverImagenesSJ();
    }
    A::ponerPiezas(p, start);
    state.counters["of_wait"] = ratioTo(state, SLIDE_WAIT);
}

void burnOutFrame(benchmark::State& state, Presentacion& p) {
    BITMAP* lienzo = A::lienzo(p);
    drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 0);
    set_burn_blender(128, 128, 128, 10);
    draw_sprite(lienzo, A::imagenCompleta(p), 0, 0);
    for (auto _ : state) {
        rectfill(lienzo, 0, 0, lienzo->w, lienzo->h, makecol(0, 0, 0));
        blit(lienzo, screen, 0, 0, A::posX(p), A::posY(p), lienzo->w, lienzo->h);
    }
    clear_bitmap(lienzo);
    state.counters["of_wait"] = ratioTo(state, BURN_OUT_WAIT);
}

void fadeInFrame(benchmark::State& state, FadeIn& f) {
    drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 0);
    for (auto _ : state) {
        for (const Step& step : fadeInSteps()) step.draw(f);
        f.nextLevel();
    }
    state.counters["of_wait"] = ratioTo(state, FADE_IN_WAIT);
}

// One step alone, repeated through the fade-in's levels: what the step costs
// depends on the bitmaps' sizes, not on what the other steps left in them.
void fadeInStep(benchmark::State& state, FadeIn& f, const Step& step) {
    drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 0);
    for (auto _ : state) {
        step.draw(f);
        f.nextLevel();
    }
    state.counters["of_wait"] = ratioTo(state, FADE_IN_WAIT);
    if (std::string(step.name) == "mask_pass" && rawPassSeconds > 0) {
        state.counters["of_raw"] = ratioTo(state, rawPassSeconds);
    }
}

void rawReference(benchmark::State& state, FadeIn& f) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        rawPass(f.auxiliar, f.nivel);
        benchmark::ClobberMemory();
        f.nextLevel();
    }
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    const double seconds = spent.count() / static_cast<double>(state.iterations());
    if (rawPassSeconds == 0 || seconds < rawPassSeconds) rawPassSeconds = seconds;
    state.counters["of_wait"] = ratioTo(state, FADE_IN_WAIT);
}

// The shipped datafile repacked by the library's own tool: 0 none, 1 each
// object compressed, 2 the whole file compressed; -n0 keeps the objects' order.
std::string repacked(int packing) {
    const std::string name = "packed-c" + std::to_string(packing) + ".dat";
    const std::string command =
        "cp velmorandia.dat " + name + " && dat -n0 -c" + std::to_string(packing) + " " + name + " > /dev/null";
    Process::run(command);
    return name;
}

// The game's own loading: the file checked through, then the library's loader.
void loadDatafile(benchmark::State& state, const std::string& name) {
    for (auto _ : state) unload_datafile(ArchivoDatos(name.c_str()).cargar(5));
}

// The check alone, what the game adds to the library's loader.
void datafileCheck(benchmark::State& state, const std::string& name) {
    for (auto _ : state) ArchivoDatos(name.c_str()).comprobar(5);
}

// The library's loader alone.
void libraryLoader(benchmark::State& state, const std::string& name) {
    for (auto _ : state) unload_datafile(load_datafile(name.c_str()));
}

double fastest(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

void add(const std::string& name, const std::function<void(benchmark::State&)>& run) {
    benchmark::RegisterBenchmark(name.c_str(), run)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond)
        ->ComputeStatistics("min", fastest);
}

// The console table, then each benchmark's time and ratios as plain numbers:
// of its one run, or of its fastest repetition when repeated.
class FiguresReporter : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            const bool fastestRepetition = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
            if (single || fastestRepetition) figures_.push_back(run);
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-34s %9s %9s %9s\n", "figures", "ms", "of wait", "of raw");
        for (const Run& run : figures_) {
            std::printf("%-34s %9.3f %9s %9s\n", run.run_name.function_name.c_str(), run.GetAdjustedRealTime(),
                        counter(run, "of_wait").c_str(), counter(run, "of_raw").c_str());
        }
    }

private:
    static std::string counter(const Run& run, const char* name) {
        const auto found = run.counters.find(name);
        if (found == run.counters.end()) return "";
        char text[32];
        std::snprintf(text, sizeof text, "%.4f", found->second.value);
        return text;
    }

    std::vector<Run> figures_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    GameInProcess game;
    Presentacion presentacion;
    FadeIn fadeIn(presentacion);
    const BITMAP* titulo = fadeIn.titulo;
    benchmark::AddCustomContext("title", std::to_string(titulo->w) + "x" + std::to_string(titulo->h));
    benchmark::AddCustomContext("screen", std::to_string(SCREEN_W) + "x" + std::to_string(SCREEN_H) + "x" +
                                              std::to_string(bitmap_color_depth(screen)));

    add("slide_frame", [&](benchmark::State& s) { slideFrame(s, presentacion); });
    add("burn_out_frame", [&](benchmark::State& s) { burnOutFrame(s, presentacion); });
    add("fade_in_frame", [&](benchmark::State& s) { fadeInFrame(s, fadeIn); });
    add("raw_pass_reference", [&](benchmark::State& s) { rawReference(s, fadeIn); });
    for (const Step& step : fadeInSteps()) {
        add(std::string("fade_in_step/") + step.name, [&](benchmark::State& s) { fadeInStep(s, fadeIn, step); });
    }
    for (int packing = 0; packing <= 2; packing++) {
        const std::string name = repacked(packing);
        const std::string packingName = "/c" + std::to_string(packing);
        add("datafile_load" + packingName, [name](benchmark::State& s) { loadDatafile(s, name); });
        add("datafile_load/check_alone" + packingName, [name](benchmark::State& s) { datafileCheck(s, name); });
        add("datafile_load/library_loader_alone" + packingName,
            [name](benchmark::State& s) { libraryLoader(s, name); });
    }

    FiguresReporter reporter(benchmark::ConsoleReporter::OO_None);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
