// libFuzzer over the whole load of a datafile, the check and the loader, in
// this process with the library started without a display: whatever the check
// lets through must load whole, with its five pictures, and nothing may crash,
// leak or read outside what it owns.
#include <allegro.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ArchivoDatos.h"

namespace {

const int PICTURES = 5;

// The input as a file in memory, opened by path as the game opens its datafile.
class InputFile {
public:
    InputFile() : descriptor_(memfd_create("velmorandia.dat", MFD_CLOEXEC)) {
        if (descriptor_ < 0) std::abort();
        path_ = "/proc/self/fd/" + std::to_string(descriptor_);
    }
    const char* write(const uint8_t* data, size_t size) {
        if (ftruncate(descriptor_, 0) != 0) std::abort();
        for (size_t done = 0; done < size;) {
            const ssize_t n = pwrite(descriptor_, data + done, size - done, static_cast<off_t>(done));
            if (n <= 0) std::abort();
            done += static_cast<size_t>(n);
        }
        return path_.c_str();
    }

private:
    int descriptor_;
    std::string path_;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) std::abort();
    set_color_depth(32);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static InputFile input;
    const char* path = input.write(data, size);
    DATAFILE* datos = nullptr;
    try {
        datos = ArchivoDatos(path).cargar(PICTURES);
    } catch (Excepcion&) {
        return 0;
    }
    for (int i = 0; i < PICTURES; i++) {
        if (datos[i].type != DAT_BITMAP || !datos[i].dat) std::abort();
    }
    unload_datafile(datos);
    return 0;
}
