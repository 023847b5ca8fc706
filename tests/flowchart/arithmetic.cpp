/*
 * Computes an expression such as 2+3*4 in one of two orders, giving 14 with precedence and 20 from
 * left to right. Both evaluators first split the text into numbers and operators and stop on bad
 * syntax, then combine the numbers through one shared single-step function. An empty result from
 * any stage becomes the result of the whole evaluation.
 */
#include "arithmetic.h"

#include <cctype>
#include <vector>

namespace flowchart_test {
namespace {

struct Tokens {
  std::vector<long> numbers;
  std::vector<char> operators;  // operators[i] stands between numbers i and i + 1
};

// Each pass reads one number and then either ends or takes an operator, so empty text, a leading
// sign, a space and a trailing operator as in "7*" all fail. On success there is one more number
// than operators, which lets the evaluators read numbers[0] unchecked.
std::optional<Tokens> tokenize(std::string_view text) {
  Tokens t;
  std::size_t i = 0;
  for (;;) {
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    long value = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
      value = value * 10 + (text[i++] - '0');
    t.numbers.push_back(value);
    if (i == text.size()) return t;
    const char op = text[i++];
    if (op != '+' && op != '-' && op != '*' && op != '/') return std::nullopt;
    t.operators.push_back(op);
  }
}

std::optional<long> apply(long a, char op, long b) {
  switch (op) {
    case '+':
      return a + b;
    case '-':
      return a - b;
    case '*':
      return a * b;
    default:
      // The zero test has to come first, because a % 0 is undefined.
      if (b == 0 || a % b != 0) return std::nullopt;
      return a / b;
  }
}

}  // namespace

std::optional<long> evaluate_with_precedence(std::string_view text) {
  const auto tokens = tokenize(text);
  if (!tokens) return std::nullopt;
  // First fold every * and / into terms, then add the terms up.
  std::vector<long> terms{tokens->numbers[0]};
  std::vector<char> signs;
  for (std::size_t i = 0; i < tokens->operators.size(); ++i) {
    const char op = tokens->operators[i];
    const long next = tokens->numbers[i + 1];
    if (op == '*' || op == '/') {
      // Works on the latest term only: in 9-6/3*2 the terms go from 9, 6 to 9, 2 to 9, 4, and the
      // sum is 5.
      const auto value = apply(terms.back(), op, next);
      if (!value) return std::nullopt;
      terms.back() = *value;
    } else {
      signs.push_back(op);
      terms.push_back(next);
    }
  }
  long sum = terms[0];
  // Only + and - reach signs, and apply returns a value for both, so the dereference needs no
  // check.
  for (std::size_t i = 0; i < signs.size(); ++i) sum = *apply(sum, signs[i], terms[i + 1]);
  return sum;
}

std::optional<long> evaluate_left_to_right(std::string_view text) {
  const auto tokens = tokenize(text);
  if (!tokens) return std::nullopt;
  long value = tokens->numbers[0];
  for (std::size_t i = 0; i < tokens->operators.size(); ++i) {
    const auto next = apply(value, tokens->operators[i], tokens->numbers[i + 1]);
    if (!next) return std::nullopt;
    value = *next;
  }
  return value;
}

}  // namespace flowchart_test
