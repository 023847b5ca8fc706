// The ten pairs of each matching exercise, in the order they are asked.
#pragma once

#include "exercises/matching/match_pair.h"

namespace exercises::matching {

// Часть 3: the series is the prompt, the algorithms are the choices.
inline constexpr MatchTable SERIES_ALGORITHM_PAIRS = {
    match_pair({"11", "8", "16", "13", "26"}, {"-1", "+2", "-1", "+2"}, 8),
    match_pair({"80", "40", "32", "16", "8"}, {"+5", "-2", "+5", "-2"}, 6),
    match_pair({"1", "1", "2", "6", "24"}, {"+8", "+8", "+8", "+8"}, 10),
    match_pair({"1", "4", "9", "16", "25"}, {"+2", "*2", "+2", "*2"}, 7),
    match_pair({"224", "112", "56", "28", "14"}, {"/2", "/2", "/2", "/2"}, 5),
    match_pair({"4", "12", "20", "28", "36"}, {"/2", "-8", "/2", "-8"}, 3),
    match_pair({"3", "8", "6", "11", "9"}, {"+3", "+5", "+7", "+9"}, 2),
    match_pair({"1", "3", "6", "8", "16"}, {"-3", "*2", "-3", "*2"}, 4),
    match_pair({"5", "4", "6", "5", "7"}, {"*2", "-3", "*2", "-3"}, 1),
    match_pair({"4", "8", "5", "10", "7"}, {"*1", "*2", "*3", "*4"}, 9),
};

// Часть 4: the algorithm is the prompt, the series are the choices.
inline constexpr MatchTable ALGORITHM_SERIES_PAIRS = {
    match_pair({"1", "1", "2", "6", "24"}, {"+4", "+4", "+4", "+4"}, 2),
    match_pair({"1", "5", "9", "13", "17"}, {"+4", "-3", "+4", "-3"}, 5),
    match_pair({"1", "3", "7", "13", "21"}, {"+2", "*2", "+2", "*2"}, 7),
    match_pair({"1", "5", "6", "10", "11"}, {"+4", "/2", "+4", "/2"}, 9),
    match_pair({"1", "5", "2", "6", "3"}, {"*1", "*2", "*3", "*4"}, 1),
    match_pair({"25", "24", "22", "19", "15"}, {"+3", "-1", "+3", "-1"}, 10),
    match_pair({"1", "3", "6", "8", "16"}, {"+2", "+4", "+6", "+8"}, 3),
    match_pair({"12", "9", "18", "15", "30"}, {"-1", "-2", "-3", "-4"}, 6),
    match_pair({"20", "24", "12", "16", "8"}, {"-3", "*2", "-3", "*2"}, 8),
    match_pair({"1", "4", "3", "6", "5"}, {"+4", "+1", "+4", "+1"}, 4),
};

}  // namespace exercises::matching
