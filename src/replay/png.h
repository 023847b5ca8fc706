// Shots: the screen as an 8-bit indexed PNG whose pixels are the frame-buffer
// bytes and whose palette is the DAC, deflated with zlib.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "platform/machine.h"
#include "platform/platform.h"

namespace replay {

using platform::dac_to_8bit;

// pixels: width x height bytes; dac6: 256 triples of 6-bit values. Empty if
// zlib fails (it can only run out of memory).
std::vector<std::uint8_t> encode_indexed_png(int width, int height,
                                             std::span<const std::uint8_t> pixels,
                                             std::span<const std::uint8_t, 768> dac6);
bool write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
// The screen as a shot file; false with errno set when it cannot be written.
bool write_shot(const std::filesystem::path& path, const platform::Screen& screen);

}  // namespace replay
