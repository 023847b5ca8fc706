#include "services/verdict.h"

#include <cstdint>

#include "machine.h"

namespace {

class Verdict : public ::testing::Test {
 protected:
  void SetUp() override { fresh_machine(); }
};

constexpr services::VerdictPlace PLACE = {47, 126, 47, 126, 138, 142};

TEST_F(Verdict, BannerThenPauseThenTheAreaPaintedAndTheKeyboardEmptied) {
  struct Case {
    bool right;
    const char* banner;
    int errors_after;
  } const cases[] = {
      {true, R"({"ev":"image","name":"RIGHT_BANNER","x":57,"y":126,"key":777})", 3},
      {false, R"({"ev":"image","name":"WRONG_BANNER","x":47,"y":126,"key":777})", 4},
  };
  for (const auto& c : cases) {
    fresh_machine();
    services::ErrorCount<std::int16_t> errors(3);
    tk::push_key('7');  // ends the pause early and is dropped with it
    tk::push_key('8');
    services::show_verdict(c.right, PLACE, errors);
    ASSERT_EQ(trace_of("image").size(), 1u);
    EXPECT_EQ(trace_of("image")[0], c.banner);
    ASSERT_EQ(trace_of("fill").size(), 1u);
    EXPECT_NE(trace_of("fill")[0].find(R"("x1":47,"y1":126,"x2":138,"y2":142,"color":112)"),
              std::string::npos)
        << trace_of("fill")[0];
    EXPECT_EQ(gfx::get_color(), services::VERDICT_AREA_COLOR);
    EXPECT_EQ(tk::keys_in_buffer(), 0u);
    EXPECT_EQ(errors.value(), c.errors_after);
  }
}

// A count stops instead of wrapping round to a small number, which would
// read as a good grade: 8-bit counts at 255, 16-bit counts at the largest
// number show_grade takes.
template <typename Bits>
void expect_stop_at(int stop) {
  services::ErrorCount<Bits> errors(static_cast<Bits>(stop - 1));
  errors.add_one();
  EXPECT_EQ(errors.value(), stop);
  errors.add_one();
  EXPECT_EQ(errors.value(), stop);
  errors.reset();
  EXPECT_EQ(errors.value(), 0);
}

TEST(ErrorCount, StopsAtItsLargestShownValue) {
  expect_stop_at<std::uint8_t>(255);
  expect_stop_at<std::int16_t>(32767);
  expect_stop_at<std::uint16_t>(32767);
}

}  // namespace
