// COUNTIF and its criterion syntax.
#include <optional>

#include "calc/ascii.h"
#include "calc/fns/agg.h"
#include "calc/fns/wildcard.h"

namespace kivo_sml::calc::kivo::fns::agg::criteria {
namespace {

enum class CriterionOp : std::uint8_t { Equal, NotEqual, Greater, Less, GreaterOrEqual, LessOrEqual };

struct Criteria {
  CriterionOp op = CriterionOp::Equal;
  CalcValue literal;
};

// Text is split into an operator and a literal: ">=10" gives GreaterOrEqual with the number 10,
// and "apple" gives Equal with the text. An empty criterion means equal to 0, and any other value
// is used as is with Equal.
Criteria criteria_of(const CalcValue& v) {
  if (const auto* t = v.get<CalcValue::Text>()) {
    const std::string_view s = t->text;
    // Two-character operators first.
    static constexpr std::pair<std::string_view, CriterionOp> kOps[] = {
        {"<>", CriterionOp::NotEqual}, {">=", CriterionOp::GreaterOrEqual}, {"<=", CriterionOp::LessOrEqual},
        {"<", CriterionOp::Less},      {">", CriterionOp::Greater},         {"=", CriterionOp::Equal},
    };
    // The first matching prefix wins, so "<>" and ">=" must come before "<" and ">".
    for (const auto& [prefix, op] : kOps)
      if (s.starts_with(prefix)) return {op, literal_of(s.substr(prefix.size()))};
    return {CriterionOp::Equal, literal_of(s)};
  }
  if (v.is_empty()) return {CriterionOp::Equal, CalcValue::number(0)};
  return {CriterionOp::Equal, v};
}

// The ordering of a cell value against the literal, or nothing when the pair
// cannot be compared.
std::optional<std::strong_ordering> typed_order(const CalcValue& cell, const CalcValue& literal) {
  using K = CalcValue::Kind;
  const K a = cell.kind();
  const K b = literal.kind();
  // Values of the same kind are compared directly; a number cell compared with a text literal, or
  // any logical against a number, has no ordering.
  if (a == b && (a == K::Number || a == K::Text || a == K::Bool)) {
    const auto ord = coerce::compare(cell, literal);
    if (!ord) return std::nullopt;
    return *ord;
  }
  // A text cell that reads as a number can match a number literal, so a cell holding the text "10"
  // counts for ">5".
  if (a == K::Text && b == K::Number) {
    const auto x = coerce::text_as_number(cell.get<CalcValue::Text>()->text);
    if (!x) return std::nullopt;
    const auto ord = coerce::compare(CalcValue::number(*x), literal);
    if (!ord) return std::nullopt;
    return *ord;
  }
  return std::nullopt;
}

bool decide(CriterionOp op, std::optional<std::strong_ordering> ord) {
  // A pair that cannot be compared counts only under "<>": for the text "abc", ">5" misses and
  // "<>5" hits.
  if (!ord) return op == CriterionOp::NotEqual;
  switch (op) {
    case CriterionOp::Equal: return *ord == 0;
    case CriterionOp::NotEqual: return *ord != 0;
    case CriterionOp::Greater: return *ord > 0;
    case CriterionOp::Less: return *ord < 0;
    case CriterionOp::GreaterOrEqual: return *ord >= 0;
    case CriterionOp::LessOrEqual: return *ord <= 0;
  }
  return false;
}

}  // namespace

CalcValue literal_of(std::string_view text) {
  // "10" becomes the number 10 and "TRUE" in any letter case becomes the logical true; anything
  // else stays text.
  if (const auto x = coerce::text_as_number(text)) return CalcValue::number(*x);
  if (ascii::equal_nocase(text, "true")) return CalcValue::boolean(true);
  if (ascii::equal_nocase(text, "false")) return CalcValue::boolean(false);
  return CalcValue::text(std::string(text));
}

CalcValue countif(eval::CallCtx&, Args args) {
  if (args.size() != 2) return coerce::err::value();
  const auto* range = args[0].get<value::Arg::Range>();
  // The first argument must be a range; a scalar there gives "#VALUE!".
  if (!range) return coerce::err::value();
  const Criteria c = criteria_of(args[1].scalar());
  const auto* literal_error = c.literal.get<CalcValue::Error>();
  const auto* literal_text = c.literal.get<CalcValue::Text>();
  std::optional<wildcard::Pattern> pattern;
  // Wildcards apply only to = and <>; under other operators a literal such as "a*" is compared as
  // plain text.
  if (literal_text && (c.op == CriterionOp::Equal || c.op == CriterionOp::NotEqual) &&
      wildcard::has_wildcards(literal_text->text))
    pattern = wildcard::criteria_pattern(literal_text->text);

  std::uint64_t n = 0;
  // walk_range visits only filled cells, so empty cells are never counted, not even under "<>".
  walk_range(range->range, [&](const CellAddr&, const CalcValue& v) {
    bool hit = false;
    // An error cell can match only an error literal: with the same text under =, or with different
    // text under <>; other operators never match it.
    if (const auto* e = v.get<CalcValue::Error>()) {
      if (literal_error) {
        if (c.op == CriterionOp::Equal) hit = e->text == literal_error->text;
        else if (c.op == CriterionOp::NotEqual) hit = e->text != literal_error->text;
      }
    } else if (literal_error) {
      // Against an error literal, a non-error cell matches only under <>.
      hit = c.op == CriterionOp::NotEqual;
    } else if (const auto* t = v.get<CalcValue::Text>(); pattern && t) {
      // Only text cells are matched against the pattern; other cells fall through to the typed
      // comparison.
      hit = wildcard::matches(*pattern, t->text) == (c.op == CriterionOp::Equal);
    } else {
      hit = decide(c.op, typed_order(v, c.literal));
    }
    n += hit;
    return true;
  });
  return CalcValue::number(static_cast<double>(n));
}

}  // namespace kivo_sml::calc::kivo::fns::agg::criteria
