/*
 * Ties a temporary directory's life to an object.
 */
#include "scratch_directory.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

ScratchDirectory::ScratchDirectory(const std::string& name) : path_("/tmp/velmorandia-" + name + "-XXXXXX") {
    // mkdtemp writes the unique name into path_ itself.
    if (!mkdtemp(path_.data())) throw std::runtime_error("mkdtemp " + path_);
}

ScratchDirectory::~ScratchDirectory() {
    // Even an empty value keeps it.
    if (!std::getenv("VELMORANDIA_KEEP_RUNS")) std::filesystem::remove_all(path_);
}
