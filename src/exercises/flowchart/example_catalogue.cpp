/*
 * Holds the arithmetic examples of the two flowchart exercises as constant tables, built while
 * compiling. Rows pass through example(), which packs four short texts into one record. Nothing
 * here computes a result, so a changed operand needs its answer changed by hand. The included
 * header declares the tables extern; without that, const would make them local to this file.
 */
#include "exercises/flowchart/example_catalogue.h"

namespace exercises::flowchart {
namespace {

// Operators belong to the two step texts. A text of more than four characters makes step() throw,
// which stops compilation.
consteval FlowExample example(std::string_view start_value, std::string_view first_step,
                              std::string_view second_step, std::string_view answer) {
  return {step(start_value), step(first_step), step(second_step), step(answer)};
}

}  // namespace

// The answers follow the order of operations, not the chart read block by
// block: 100-49*2 is 2, although the blocks one after the other give 102.
const std::array<ExampleSet, SET_COUNT> READ_SETS = {{
    {{{
        example("7", "*8", "+34", "90"),
        example("6", "*9", "+46", "100"),
        example("8", "*8", "-32", "32"),
        example("9", "*7", "-23", "40"),
        example("72", "/8", "+41", "50"),
    }}},
    {{{
        example("81", "/9", "+90", "99"),
        example("42", "/3", "+3", "17"),
        example("30", "*4", "+80", "200"),
        example("50", "*4", "-30", "170"),
        example("6", "*4", "/3", "8"),
    }}},
    {{{
        example("36", "/4", "*3", "27"),
        example("15", "/3", "*2", "10"),
        example("24", "/3", "*2", "16"),
        example("100", "-49", "*2", "2"),
        example("77", "/11", "+7", "14"),
    }}},
}};

// In the last row 84-77/7 is 84-11=73, while working down the chart would give 1.
const std::array<ExampleSet, SET_COUNT> BUILD_SETS = {{
    {{{
        example("9", "*9", "/3", "27"),
        example("5", "*6", "/2", "15"),
        example("28", "/7", "+39", "43"),
        example("81", "/9", "+72", "81"),
        example("25", "+5", "*5", "50"),
    }}},
    {{{
        example("44", "+16", "-18", "42"),
        example("100", "-21", "*3", "37"),
        example("99", "/11", "+8", "17"),
        example("88", "/8", "+40", "51"),
        example("51", "/3", "+4", "21"),
    }}},
    {{{
        example("88", "/44", "+5", "7"),
        example("99", "/33", "+8", "11"),
        example("7", "+66", "/22", "10"),
        example("9", "-33", "/11", "6"),
        example("84", "-77", "/7", "73"),
    }}},
}};

}  // namespace exercises::flowchart
