// Shots: the screen as an 8-bit indexed PNG whose pixels are the frame-buffer
// bytes and whose palette is the DAC, deflated with zlib.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace platform {

// A 6-bit DAC value as the 8-bit value of the PNG palette.
constexpr std::uint8_t dac_to_8bit(std::uint8_t v) {
  return static_cast<std::uint8_t>((v * 255 + 31) / 63);
}
static_assert(dac_to_8bit(0) == 0 && dac_to_8bit(63) == 255 && dac_to_8bit(32) == 130);

// pixels: width x height bytes; dac6: 256 triples of 6-bit values. Empty if
// zlib fails (it can only run out of memory).
std::vector<std::uint8_t> encode_indexed_png(int width, int height,
                                             std::span<const std::uint8_t> pixels,
                                             std::span<const std::uint8_t, 768> dac6);
bool write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace platform
