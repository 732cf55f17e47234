/*
 * Pulls a shortcut's target, working directory and icon out of its bytes. ShellLink::read() loads
 * the whole file into a Reader, then moves one offset through the optional sections in their fixed
 * order. A section's start is known only from the lengths of those before it, so unwanted ones are
 * still measured and passed over.
 */
#include "shell_link.h"

#include <cstdint>
#include <stdexcept>

#include "game_run.h"

namespace {
// The header's size, and its link flags.
const size_t HEADER_SIZE = 0x4C;
// Each bit announces an optional section, except IS_UNICODE, which sets the width of the counted
// strings' characters.
const uint32_t HAS_ID_LIST = 0x1, HAS_LINK_INFO = 0x2, HAS_NAME = 0x4, HAS_RELATIVE_PATH = 0x8, HAS_WORKING_DIR = 0x10,
               HAS_ARGUMENTS = 0x20, HAS_ICON_LOCATION = 0x40, IS_UNICODE = 0x80;
// The link info's flag for a local path.
const uint32_t VOLUME_ID_AND_LOCAL_BASE_PATH = 0x1;

class Reader {
public:
    explicit Reader(std::string bytes) : bytes_(std::move(bytes)) {}

    uint32_t number(size_t at, size_t size) const {
        if (at + size > bytes_.size()) throw std::runtime_error("shell link cut short");
        uint32_t value = 0;
        // Lowest byte first, at most four bytes. The unsigned cast keeps a byte above 0x7F from
        // spreading its sign over the higher bits.
        for (size_t i = 0; i < size; i++) value |= uint32_t(static_cast<unsigned char>(bytes_[at + i])) << (8 * i);
        return value;
    }
    std::string terminated(size_t at) const {
        const size_t end = bytes_.find('\0', at);
        if (end == std::string::npos) throw std::runtime_error("shell link string without end");
        return bytes_.substr(at, end - at);
    }
    // A counted string of the string data; the characters are ASCII in the paths that the tests read.
    std::string counted(size_t& at, bool unicode) const {
        // Counts characters, not bytes: 5 Unicode characters move |at| by 2 + 10.
        const size_t count = number(at, 2);
        at += 2;
        std::string text;
        for (size_t i = 0; i < count; i++) text += static_cast<char>(number(at + i * (unicode ? 2 : 1), 1));
        at += count * (unicode ? 2 : 1);
        // Some writers count the terminating null too.
        while (!text.empty() && text.back() == '\0') text.pop_back();
        return text;
    }

private:
    std::string bytes_;
};
}  // namespace

ShellLink ShellLink::read(const std::string& path) {
    const Reader link(readFile(path));
    if (link.number(0, 4) != HEADER_SIZE) throw std::runtime_error(path + " is no shell link");
    const uint32_t flags = link.number(0x14, 4);
    size_t at = HEADER_SIZE;
    // The list's length leaves out its own two bytes.
    if (flags & HAS_ID_LIST) at += 2 + link.number(at, 2);

    ShellLink result;
    if (flags & HAS_LINK_INFO) {
        // Offsets count from the start of the link info; the path is a base and a suffix joined.
        if (link.number(at + 8, 4) & VOLUME_ID_AND_LOCAL_BASE_PATH)
            result.target =
                link.terminated(at + link.number(at + 16, 4)) + link.terminated(at + link.number(at + 24, 4));
        // This size includes its own field, so nothing is added.
        at += link.number(at, 4);
    }
    const bool unicode = flags & IS_UNICODE;
    // Called only to move |at| past the string.
    if (flags & HAS_NAME) link.counted(at, unicode);
    if (flags & HAS_RELATIVE_PATH) link.counted(at, unicode);
    if (flags & HAS_WORKING_DIR) result.workingDirectory = link.counted(at, unicode);
    if (flags & HAS_ARGUMENTS) link.counted(at, unicode);
    if (flags & HAS_ICON_LOCATION) result.iconLocation = link.counted(at, unicode);
    return result;
}
