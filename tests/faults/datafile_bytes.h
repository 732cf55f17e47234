#ifndef FAULTS_DATAFILE_BYTES_H
#define FAULTS_DATAFILE_BYTES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A reference of LZSS (see lzss() below) that stands for the |length| bytes
// of the data from |at| on, copied from position |origin| of the window.
struct LzssReference {
    size_t at;
    int origin;
    int length;  // 3 to 18
};

// A datafile as plain bytes, with the place of every field of its top-level
// objects, so that a test can damage exactly one of them.
class DatafileBytes {
public:
    struct Object {
        size_t begin;                       // its first property, or its type when it has none
        std::vector<size_t> propertySizes;  // the size field of each of its properties
        size_t type;
        size_t sizes;  // the stored size; the unpacked size follows
        size_t data;
        size_t end;
    };

    // The datafile at |path| read through the library's packfile reader and
    // written back with nothing compressed, neither the whole nor an object.
    static DatafileBytes plain(const std::string& path);
    explicit DatafileBytes(std::vector<unsigned char> bytes);

    const std::vector<unsigned char>& bytes() const { return bytes_; }
    size_t count() const { return 8; }  // after the two magic numbers
    const std::vector<Object>& objects() const { return objects_; }

    void setLong(size_t offset, uint32_t value);
    void setShort(size_t offset, uint16_t value);
    void truncate(size_t size);
    // Keeps the first |n| objects only.
    void keepObjects(size_t n);
    // Gives object |n| the type |type| and the contents |data|.
    void replaceObject(size_t n, uint32_t type, const std::vector<unsigned char>& data);
    // Puts |object|, its type, sizes and contents, in the place of object |n|'s.
    void replaceObjectWith(size_t n, const std::vector<unsigned char>& object);
    // Stores object |n|'s contents packed by lzss() with |references|.
    void packObject(size_t n, const std::vector<LzssReference>& references);
    void addObject(uint32_t type, const std::vector<unsigned char>& data);
    void save(const std::string& path) const;

private:
    void parse();
    uint32_t longAt(size_t offset) const;

    std::vector<unsigned char> bytes_;
    std::vector<Object> objects_;
};

constexpr uint32_t datafileId(char a, char b, char c, char d) {
    return static_cast<uint32_t>(static_cast<unsigned char>(a)) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(b)) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(c)) << 8 | static_cast<unsigned char>(d);
}

// An object without properties, its contents stored uncompressed.
std::vector<unsigned char> datafileObject(uint32_t type, const std::vector<unsigned char>& data);

// The contents of a 32-bit bitmap object, all pixels of one colour.
std::vector<unsigned char> bitmapContents(int width, int height, unsigned char r, unsigned char g, unsigned char b);

// LZSS as the library's unpacker reads it: |data| as literals but for the
// |references|, in order. The 4096-byte window's writes begin at 4078; its
// first 4078 bytes start zeroed.
std::vector<unsigned char> lzss(const std::vector<unsigned char>& data,
                                const std::vector<LzssReference>& references = {});

// An object without properties, its contents |packed| by lzss() from |size| bytes.
std::vector<unsigned char> packedObject(uint32_t type, const std::vector<unsigned char>& packed, size_t size);

// A plain datafile, as DatafileBytes::bytes() holds it, packed whole.
std::vector<unsigned char> packedFile(const std::vector<unsigned char>& plain,
                                      const std::vector<LzssReference>& references = {});

void saveFile(const std::string& path, const std::vector<unsigned char>& bytes);
std::vector<unsigned char> loadFile(const std::string& path);

#endif
