/*
 * Turns an Allegro datafile into plain bytes that tests can damage, and builds packed or stored
 * objects to put in it. Loading re-reads the file through the packfile reader and writes each
 * object back uncompressed, and the constructor then walks the bytes to record where the fields
 * lie. Edits that replace, add or drop objects end with a new walk, because offsets shift.
 * Overwriting a number or truncating does not, so the recorded offsets still describe the bytes as
 * they were before the damage. Numbers are stored with the high byte first.
 */
#include "datafile_bytes.h"

#include <allegro.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "allegro_pictures.h"
#include "game_run.h"

namespace {
void putLong(std::vector<unsigned char>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

void putShort(std::vector<unsigned char>& out, uint16_t value) {
    out.push_back(static_cast<unsigned char>(value >> 8));
    out.push_back(static_cast<unsigned char>(value));
}

// The contents of a chunk just opened. A compressed one must not be read past
// its size, where its decoder would go on into what follows it.
std::vector<unsigned char> readChunk(PACKFILE* chunk) {
    // Taken before the first read, since reading lowers the stream's own count.
    long size = chunk->normal.todo;
    std::vector<unsigned char> bytes;
    unsigned char block[4096];
    long n;
    while (size > 0 && (n = pack_fread(block, std::min<long>(size, sizeof block), chunk)) > 0) {
        bytes.insert(bytes.end(), block, block + n);
        size -= n;
    }
    return bytes;
}
}  // namespace

DatafileBytes DatafileBytes::plain(const std::string& path) {
    allegro_pictures::startWithoutDisplay();
    PACKFILE* file = pack_fopen(path.c_str(), F_READ_PACKED);
    if (!file) throw std::runtime_error("cannot open " + path);
    std::vector<unsigned char> bytes;
    // Opening with F_READ_PACKED has already consumed the first magic number, so it is written
    // here; the next long read is the second one.
    putLong(bytes, static_cast<uint32_t>(F_NOPACK_MAGIC));
    putLong(bytes, static_cast<uint32_t>(pack_mgetl(file)));
    const long count = pack_mgetl(file);
    putLong(bytes, static_cast<uint32_t>(count));
    // The count covers objects alone. A property comes before its object and is copied without
    // advancing i.
    for (long i = 0; i < count;) {
        const uint32_t type = static_cast<uint32_t>(pack_mgetl(file));
        if (type == datafileId('p', 'r', 'o', 'p')) {
            putLong(bytes, type);
            putLong(bytes, static_cast<uint32_t>(pack_mgetl(file)));
            const long size = pack_mgetl(file);
            putLong(bytes, static_cast<uint32_t>(size));
            for (long j = 0; j < size; j++) bytes.push_back(static_cast<unsigned char>(pack_getc(file)));
            continue;
        }
        PACKFILE* chunk = pack_fopen_chunk(file, FALSE);
        // Both sizes in the new header come from the bytes actually read, so a compressed object
        // gets the header of a stored one.
        const std::vector<unsigned char> object = datafileObject(type, readChunk(chunk));
        pack_fclose_chunk(chunk);
        bytes.insert(bytes.end(), object.begin(), object.end());
        i++;
    }
    pack_fclose(file);
    return DatafileBytes(std::move(bytes));
}

DatafileBytes::DatafileBytes(std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) {
    parse();
}

void DatafileBytes::parse() {
    if (bytes_.size() < 12 || longAt(4) != datafileId('A', 'L', 'L', '.'))
        throw std::runtime_error("not a plain datafile");
    objects_.clear();
    size_t at = 12;
    for (uint32_t i = 0; i < longAt(count()); i++) {
        Object object{};
        object.begin = at;
        while (longAt(at) == datafileId('p', 'r', 'o', 'p')) {
            object.propertySizes.push_back(at + 8);
            // A property is its id, its type, its size and then its body. One at 12 with a body of
            // 5 bytes has its size field at 20, and the next item starts at 29.
            at += 12 + longAt(at + 8);
        }
        object.type = at;
        object.sizes = at + 4;
        object.data = at + 12;
        // The stored size, not the unpacked one, leads to the next object, so packed objects are
        // stepped over correctly too.
        object.end = object.data + longAt(object.sizes);
        at = object.end;
        objects_.push_back(object);
    }
}

uint32_t DatafileBytes::longAt(size_t offset) const {
    if (offset + 4 > bytes_.size()) throw std::runtime_error("datafile ends early");
    return static_cast<uint32_t>(bytes_[offset]) << 24 | static_cast<uint32_t>(bytes_[offset + 1]) << 16 |
           static_cast<uint32_t>(bytes_[offset + 2]) << 8 | bytes_[offset + 3];
}

// Leaves objects_ alone: after a size field is damaged, the other fields can still be found at
// their earlier offsets.
void DatafileBytes::setLong(size_t offset, uint32_t value) {
    for (int i = 0; i < 4; i++) bytes_.at(offset + i) = static_cast<unsigned char>(value >> (24 - 8 * i));
}

void DatafileBytes::setShort(size_t offset, uint16_t value) {
    bytes_.at(offset) = static_cast<unsigned char>(value >> 8);
    bytes_.at(offset + 1) = static_cast<unsigned char>(value);
}

void DatafileBytes::truncate(size_t size) {
    bytes_.resize(size);
}

void DatafileBytes::keepObjects(size_t n) {
    // Cuts at the first property of object n, not at its type, so that no property is left without
    // its object. With n equal to the present number nothing is cut.
    if (n < objects_.size()) bytes_.resize(objects_[n].begin);
    setLong(count(), static_cast<uint32_t>(n));
    parse();
}

void DatafileBytes::replaceObject(size_t n, uint32_t type, const std::vector<unsigned char>& data) {
    replaceObjectWith(n, datafileObject(type, data));
}

void DatafileBytes::replaceObjectWith(size_t n, const std::vector<unsigned char>& replacement) {
    const Object& object = objects_.at(n);
    // The copy stops at the type, so the object keeps its own properties. The object reference
    // points into objects_, which parse() clears, so it must not be used after that call.
    std::vector<unsigned char> bytes(bytes_.begin(), bytes_.begin() + static_cast<long>(object.type));
    bytes.insert(bytes.end(), replacement.begin(), replacement.end());
    bytes.insert(bytes.end(), bytes_.begin() + static_cast<long>(object.end), bytes_.end());
    bytes_ = std::move(bytes);
    parse();
}

void DatafileBytes::packObject(size_t n, const std::vector<LzssReference>& references) {
    const Object& object = objects_.at(n);
    const std::vector<unsigned char> contents(bytes_.begin() + static_cast<long>(object.data),
                                              bytes_.begin() + static_cast<long>(object.end));
    // The contents are packed as they stand, so the object must be stored uncompressed beforehand.
    replaceObjectWith(n, packedObject(longAt(object.type), lzss(contents, references), contents.size()));
}

void DatafileBytes::addObject(uint32_t type, const std::vector<unsigned char>& data) {
    const std::vector<unsigned char> object = datafileObject(type, data);
    // The new object starts right after the last one, or after the 12-byte header when there is
    // none.
    bytes_.resize(objects_.empty() ? 12 : objects_.back().end);
    bytes_.insert(bytes_.end(), object.begin(), object.end());
    setLong(count(), static_cast<uint32_t>(objects_.size() + 1));
    parse();
}

std::vector<unsigned char> datafileObject(uint32_t type, const std::vector<unsigned char>& data) {
    std::vector<unsigned char> object;
    putLong(object, type);
    putLong(object, static_cast<uint32_t>(data.size()));
    putLong(object, static_cast<uint32_t>(data.size()));
    object.insert(object.end(), data.begin(), data.end());
    return object;
}

// Items go in groups of eight behind a flag byte, whose lowest bit belongs to the first item and
// is set for a literal. The literals 10, 20, 30 alone give 7, 10, 20, 30. References are not
// compared with the data they stand for.
std::vector<unsigned char> lzss(const std::vector<unsigned char>& data, const std::vector<LzssReference>& references) {
    std::vector<unsigned char> out;
    size_t flags = 0;
    int items = 8;
    auto item = [&](bool isLiteral) {
        if (items == 8) {
            // An index, since a pointer into out would dangle once the vector grows.
            flags = out.size();
            out.push_back(0);
            items = 0;
        }
        if (isLiteral) out[flags] = static_cast<unsigned char>(out[flags] | 1 << items);
        items++;
    };
    auto reference = references.begin();
    for (size_t at = 0; at < data.size();) {
        // References must be sorted by position and must not overlap: one whose position has been
        // passed never matches and holds back those after it.
        if (reference != references.end() && reference->at == at) {
            item(false);
            out.push_back(static_cast<unsigned char>(reference->origin));
            // Twelve bits of origin and four of length: origin 4078 with length 12 gives 0xEE,
            // 0xF9.
            out.push_back(static_cast<unsigned char>((reference->origin >> 4 & 0xf0) | (reference->length - 3)));
            // May pass the end of the data, which ends the loop with the last reference reaching
            // beyond it.
            at += static_cast<size_t>(reference->length);
            ++reference;
        } else {
            item(true);
            out.push_back(data[at++]);
        }
    }
    return out;
}

std::vector<unsigned char> packedObject(uint32_t type, const std::vector<unsigned char>& packed, size_t size) {
    std::vector<unsigned char> object;
    putLong(object, type);
    putLong(object, static_cast<uint32_t>(packed.size()));
    // A negative unpacked size marks the contents as packed: 18 bytes are written as 0xFFFFFFEE.
    putLong(object, static_cast<uint32_t>(-static_cast<int32_t>(size)));
    object.insert(object.end(), packed.begin(), packed.end());
    return object;
}

std::vector<unsigned char> packedFile(const std::vector<unsigned char>& plain,
                                      const std::vector<LzssReference>& references) {
    std::vector<unsigned char> file;
    putLong(file, static_cast<uint32_t>(F_PACK_MAGIC));
    const std::vector<unsigned char> packed =
        lzss(std::vector<unsigned char>(plain.begin() + 4, plain.end()), references);
    file.insert(file.end(), packed.begin(), packed.end());
    return file;
}

void DatafileBytes::save(const std::string& path) const {
    saveFile(path, bytes_);
}

std::vector<unsigned char> bitmapContents(int width, int height, unsigned char r, unsigned char g, unsigned char b) {
    std::vector<unsigned char> data;
    // Three 16-bit header fields, then three bytes a pixel even at depth 32: a 2 x 2 picture takes
    // 18 bytes.
    data.reserve(6 + static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    putShort(data, 32);
    putShort(data, static_cast<uint16_t>(width));
    putShort(data, static_cast<uint16_t>(height));
    for (long i = 0; i < static_cast<long>(width) * height; i++) {
        data.push_back(r);
        data.push_back(g);
        data.push_back(b);
    }
    return data;
}

void saveFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::vector<unsigned char> loadFile(const std::string& path) {
    if (!std::filesystem::is_regular_file(path)) throw std::runtime_error("cannot read " + path);
    const std::string bytes = readFile(path);
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}
