// What the chunker's weight record is expected to say about its writer.
// Only compared when a record fails to read, to explain the failure.
#pragma once

#include <cstddef>

namespace parsel {

inline constexpr const char* kChunkerRecordFormat = "mossquill-chunker-trainer msgpack f32 little-endian row-major";
inline constexpr const char* kChunkerRecordVersion = "0.2.0";
inline constexpr std::size_t kChunkerWordDim = 6;
inline constexpr float kChunkerDropout = 0.3f;

}  // namespace parsel
