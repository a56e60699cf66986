#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Small hand-built VST 2 bank and preset images for tests. All numbers big-endian.
namespace fximages
{
using Bytes = std::vector<std::uint8_t>;

void putU32(Bytes& bytes, std::size_t at, std::uint32_t value);
void appendU32(Bytes& bytes, std::uint32_t value);
void appendFloat(Bytes& bytes, float value);

// A 28-byte name field holding exactly these bytes (cut or NUL-padded).
Bytes nameField(const std::string& bytes);

// The 28-byte common header.
Bytes header(const char* kind, std::uint32_t id, std::uint32_t count, std::uint32_t version = 1);

// "FxCk" with the parameter values (count = values.size() unless given).
Bytes parameterPreset(std::uint32_t id, const std::string& name, const std::vector<float>& values,
                      long long count = -1);
// "FPCh" with the chunk (chunk size = chunk.size() unless given).
Bytes chunkPreset(std::uint32_t id, const std::string& name, const Bytes& chunk, long long chunkSize = -1);
// "FxBk" with programs x parameters (values from the program and parameter index).
Bytes parameterBank(std::uint32_t id, std::uint32_t programs, std::uint32_t parameters,
                    std::uint32_t version = 1);
// "FBCh" with the chunk.
Bytes chunkBank(std::uint32_t id, std::uint32_t programs, const Bytes& chunk, long long chunkSize = -1);
} // namespace fximages
