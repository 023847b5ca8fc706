// The eleven everyday algorithms: each task is its steps in the right order,
// an "END" slot, then its title. Texts are CP866.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace exercises::ordering {

constexpr std::size_t TASK_COUNT = 11;
constexpr std::size_t SLOT_COUNT = 85;
constexpr std::size_t MAX_STEPS = 10;
constexpr std::string_view END_SLOT = "END";

extern const std::array<std::string_view, SLOT_COUNT> TASK_SLOTS;
// The first slot of each task, in play order.
extern const std::array<std::uint8_t, TASK_COUNT> TASK_TABLE;

// Slots from first up to the "END" slot.
std::size_t step_count(std::size_t first_slot);
std::string_view step_text(std::size_t first_slot, std::size_t step);
// The slot right after "END".
std::string_view task_title(std::size_t first_slot);

}  // namespace exercises::ordering
