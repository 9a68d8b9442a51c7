/*
 * Encodes and decodes fixed-width integers and the bit patterns of floats, byte by byte in
 * little-endian order, whatever the host's byte order. Readers take a caller-held position, check
 * the remaining length before touching any byte, and advance the position past the field. Float
 * readers also reject values that are not finite.
 */
#include "ai/BinaryFields.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace Wyrmhollow {
namespace BinaryFields {

namespace {

void writeLittleEndian(std::ostream& out, uint64_t bits, int bytes)
{
    // Every caller passes 1, 4 or 8 bytes, which fits this buffer.
    char buffer[8];
    // Example: bits 0x01020304 with bytes 4 are written as 04 03 02 01.
    for (int i = 0; i < bytes; ++i)
        buffer[i] = static_cast<char>((bits >> (8 * i)) & 0xff);
    out.write(buffer, bytes);
}

uint64_t readLittleEndian(const std::string& data, size_t& position, size_t bytes)
{
    // Checked as a subtraction so position + bytes cannot overflow. A position already past the
    // end also fails.
    if (position > data.size() || data.size() - position < bytes)
        throw std::runtime_error("unexpected end of data at byte " + std::to_string(position));
    uint64_t bits = 0;
    for (size_t i = 0; i < bytes; ++i)
        bits |= static_cast<uint64_t>(static_cast<unsigned char>(data[position + i])) << (8 * i);
    position += bytes;
    return bits;
}

void requireFinite(double value, size_t position)
{
    if (!std::isfinite(value))
        throw std::runtime_error("number that is not finite at byte " + std::to_string(position));
}

} // namespace

void writeInt32(std::ostream& out, int32_t value)
{
    // The cast keeps the two's-complement bits, so -1 is written as four 0xff bytes.
    writeLittleEndian(out, static_cast<uint32_t>(value), 4);
}

void writeUInt8(std::ostream& out, uint8_t value)
{
    writeLittleEndian(out, value, 1);
}

void writeFloat32(std::ostream& out, float value)
{
    uint32_t bits;
    // memcpy copies the float's bit pattern without breaking aliasing rules; a value cast would
    // convert the number instead.
    std::memcpy(&bits, &value, sizeof bits);
    writeLittleEndian(out, bits, 4);
}

void writeFloat64(std::ostream& out, double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    writeLittleEndian(out, bits, 8);
}

int32_t readInt32(const std::string& data, size_t& position)
{
    // Going through uint32_t turns the high bit back into the sign, so bytes ff ff ff ff read as
    // -1.
    return static_cast<int32_t>(static_cast<uint32_t>(readLittleEndian(data, position, 4)));
}

uint8_t readUInt8(const std::string& data, size_t& position)
{
    return static_cast<uint8_t>(readLittleEndian(data, position, 1));
}

float readFloat32(const std::string& data, size_t& position)
{
    // The field's first byte is kept for the error message, because the read below has already
    // moved position when requireFinite throws.
    const size_t start = position;
    const uint32_t bits = static_cast<uint32_t>(readLittleEndian(data, position, 4));
    float value;
    std::memcpy(&value, &bits, sizeof value);
    requireFinite(value, start);
    return value;
}

double readFloat64(const std::string& data, size_t& position)
{
    const size_t start = position;
    const uint64_t bits = readLittleEndian(data, position, 8);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    requireFinite(value, start);
    return value;
}

} // namespace BinaryFields
} // namespace Wyrmhollow
