#pragma once
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

namespace Wyrmhollow {

// Little-endian fixed-width fields of the navigation graph file.
namespace BinaryFields {

void writeInt32(std::ostream& out, int32_t value);
void writeUInt8(std::ostream& out, uint8_t value);
void writeFloat32(std::ostream& out, float value);
void writeFloat64(std::ostream& out, double value);

// Readers take the whole data and a position that they advance. They throw
// std::runtime_error when the field would run past the end of the data, and
// the float readers also for a value that is not finite.
int32_t readInt32(const std::string& data, size_t& position);
uint8_t readUInt8(const std::string& data, size_t& position);
float readFloat32(const std::string& data, size_t& position);
double readFloat64(const std::string& data, size_t& position);

} // namespace BinaryFields
} // namespace Wyrmhollow
