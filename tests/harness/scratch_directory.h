#ifndef HARNESS_SCRATCH_DIRECTORY_H
#define HARNESS_SCRATCH_DIRECTORY_H

#include <string>

// A new empty directory /tmp/velmorandia-<name>-XXXXXX, removed with all it
// holds when it goes, however that is (unless VELMORANDIA_KEEP_RUNS asks to
// keep runs for a look).
class ScratchDirectory {
public:
    explicit ScratchDirectory(const std::string& name);
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

#endif
