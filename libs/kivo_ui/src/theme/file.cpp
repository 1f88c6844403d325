/*
 * Reads a theme family from TOML text into a ParsedFamily: a required name, an optional list of
 * themes, an optional story and an optional canvas texture. Each theme is a table or a two- or
 * three-element sequence giving a name, an appearance and a style table of token keys mapped to
 * hex colours. Shape errors stop parsing with a message and a source position, while unknown style
 * keys and unusable colours are only counted on the theme. TOML syntax errors from the parser are
 * caught and reported separately in parse_family.
 */
#include "kivo_ui/theme/file.h"

// g++ 12 at -O2 reports the string alternative of a moved Story variant as maybe
// uninitialised (a known false positive of std::variant moves).
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <map>
#include <variant>

#include <fmt/core.h>
#include <toml++/toml.h>

#include "kivo_base/ascii.h"

namespace kivo_ui::theme::file {
namespace {

// A structural problem of the family: its text, formed like the messages of the
// serde-based readers that wrote the first theme files, and where it was found.
struct ShapeError {
  std::string message;
  // May be empty, and format_error then leaves out the position.
  toml::source_position at;
};

std::string describe_position(const toml::source_position& at) {
  return fmt::format("at line {}, column {}", at.line, at.column);
}

std::string format_error(const ShapeError& e) {
  if (!e.at) return e.message;
  return fmt::format("{} {}", e.message, describe_position(e.at));
}

// "invalid type: integer `5`, expected a string"
std::string unexpected_type(const toml::node& node, std::string_view expected) {
  std::string found;
  switch (node.type()) {
    case toml::node_type::none: found = "nothing"; break;
    case toml::node_type::table: found = "map"; break;
    case toml::node_type::array: found = "sequence"; break;
    case toml::node_type::string: found = fmt::format("string \"{}\"", *node.value<std::string>()); break;
    case toml::node_type::integer: found = fmt::format("integer `{}`", *node.value<std::int64_t>()); break;
    case toml::node_type::floating_point: found = fmt::format("floating point `{}`", *node.value<double>()); break;
    case toml::node_type::boolean: found = fmt::format("boolean `{}`", *node.value<bool>()); break;
    case toml::node_type::date:
    case toml::node_type::time:
    case toml::node_type::date_time: found = "date-time"; break;
  }
  return fmt::format("invalid type: {}, expected {}", found, expected);
}


// A required or optional text field of a table.
std::expected<std::optional<std::string>, ShapeError> text_field(const toml::table& table, std::string_view key,
                                                                 bool required) {
  // A value of the wrong type is an error even for an optional field, so `canvas_texture = 5`
  // rejects the whole file.
  const toml::node* node = table.get(key);
  if (!node) {
    // A missing field is reported at the start of the table that should hold it.
    if (required) return std::unexpected(ShapeError{fmt::format("missing field `{}`", key), table.source().begin});
    return std::optional<std::string>{};
  }
  if (auto s = node->value<std::string>()) return std::optional<std::string>{std::move(*s)};
  return std::unexpected(ShapeError{unexpected_type(*node, "a string"), node->source().begin});
}

// Applies one style table to a theme: known keys with usable colours set the
// token, anything else only counts.
void read_style(const toml::table& style, ParsedTheme& theme) {
  for (auto&& [key, value] : style) {
    const auto tok = token::from_key(key.str());
    if (!tok) {
      // Unknown keys leave every colour as it was.
      ++theme.ignored_keys;
      continue;
    }
    std::optional<Color> color;
    // Only a string that parse_hex_color accepts sets the colour; anything else leaves the token
    // unchanged and counts one bad value.
    if (const auto* s = value.as_string()) color = parse_hex_color(s->get());
    if (color)
      theme.colors[token::index(*tok)] = *color;
    else
      ++theme.bad_values;
  }
}

std::expected<ParsedTheme, ShapeError> read_theme(const toml::node& node) {
  std::string name, appearance;
  const toml::table* style = nullptr;
  if (const auto* table = node.as_table()) {
    auto n = text_field(*table, "name", true);
    if (!n) return std::unexpected(n.error());
    auto a = text_field(*table, "appearance", true);
    if (!a) return std::unexpected(a.error());
    name = std::move(**n);
    appearance = std::move(**a);
    if (const toml::node* s = table->get("style")) {
      style = s->as_table();
      if (!style) return std::unexpected(ShapeError{unexpected_type(*s, "a map"), s->source().begin});
    }
  } else if (const auto* fields = node.as_array()) {
    // The sequence form: name, appearance and an optional style, in that order.
    if (fields->size() < 2 || fields->size() > 3)
      return std::unexpected(ShapeError{
          fmt::format("invalid length {}, expected struct ThemeRaw with 3 elements", fields->size()),
          node.source().begin});
    auto n = (*fields)[0].value<std::string>();
    // get(0) and get(1) exist here, since the length check above admitted at least two elements.
    if (!n) return std::unexpected(ShapeError{unexpected_type(*fields->get(0), "a string"), fields->get(0)->source().begin});
    auto a = (*fields)[1].value<std::string>();
    if (!a) return std::unexpected(ShapeError{unexpected_type(*fields->get(1), "a string"), fields->get(1)->source().begin});
    name = std::move(*n);
    appearance = std::move(*a);
    if (fields->size() == 3) {
      style = fields->get(2)->as_table();
      if (!style) return std::unexpected(ShapeError{unexpected_type(*fields->get(2), "a map"), fields->get(2)->source().begin});
    }
  } else {
    return std::unexpected(ShapeError{unexpected_type(node, "struct ThemeRaw"), node.source().begin});
  }

  ParsedTheme theme;
  theme.name = std::move(name);
  if (appearance == "light") {
    theme.appearance = Appearance::Light;
  } else if (appearance == "dark") {
    theme.appearance = Appearance::Dark;
  } else {
    theme.appearance = Appearance::Light;
    theme.bad_values = 1;
  }
  if (style) read_style(*style, theme);
  return theme;
}

std::expected<std::optional<story::Story>, ShapeError> read_story(const toml::node& node) {
  if (const auto* text = node.as_string()) {
    std::optional<story::Story> story;
    // A plain string fills the first alternative of the story's value.
    story.emplace().value.emplace<0>(text->get());
    return story;
  }
  const auto* table = node.as_table();
  if (!table)
    return std::unexpected(
        ShapeError{"data did not match any variant of untagged enum StoryRaw", node.source().begin});
  // The table iterates in byte order of its keys, so a later raw key naming the
  // same language wins.
  std::map<std::string, std::string> texts;
  for (auto&& [key, value] : *table) {
    const auto lang = lang::from_code(key.str());
    const auto* text = value.as_string();
    // Entries with an unknown language code or a non-string text are skipped, not reported.
    if (!lang || !text) continue;
    texts[std::string(lang::code(*lang))] = text->get();
  }
  std::optional<story::Story> story;
  // A table with no usable entries yields no story at all, not an error.
  if (!texts.empty()) story.emplace().value.emplace<1>(std::move(texts));
  return story;
}

std::expected<ParsedFamily, ShapeError> read_family(const toml::table& root) {
  ParsedFamily family;
  auto name = text_field(root, "name", true);
  if (!name) return std::unexpected(name.error());
  family.name = std::move(**name);

  // A missing `themes` leaves the list empty. One bad entry fails the whole family, so no partial
  // list is returned.
  if (const toml::node* themes = root.get("themes")) {
    const auto* list = themes->as_array();
    if (!list) return std::unexpected(ShapeError{unexpected_type(*themes, "a sequence"), themes->source().begin});
    for (const toml::node& entry : *list) {
      auto theme = read_theme(entry);
      if (!theme) return std::unexpected(theme.error());
      family.themes.push_back(std::move(*theme));
    }
  }
  if (const toml::node* s = root.get("story")) {
    auto story = read_story(*s);
    if (!story) return std::unexpected(story.error());
    family.story = std::move(*story);
  }
  auto texture = text_field(root, "canvas_texture", false);
  if (!texture) return std::unexpected(texture.error());
  // Fields are checked in this order, and the first failure is the one reported.
  family.canvas_texture = std::move(*texture);
  return family;
}

}  // namespace

std::expected<ParsedFamily, std::string> parse_family(std::string_view text) {
  toml::table root;
  try {
    root = toml::parse(text);
  } catch (const toml::parse_error& e) {
    return std::unexpected(fmt::format("TOML parse error {}: {}", describe_position(e.source().begin), e.description()));
  }
  auto family = read_family(root);
  if (!family) return std::unexpected(format_error(family.error()));
  return std::move(*family);
}

std::optional<Color> parse_hex_color(std::string_view text) {
  if (text.empty() || text[0] != '#') return std::nullopt;
  const std::string_view digits = text.substr(1);
  // Accepts only "#" followed by six or eight hex digits; anything else, the empty string
  // included, gives none.
  if (digits.size() != 6 && digits.size() != 8) return std::nullopt;
  Color c = 0;
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    const int hi = kivo::hex_digit_value(digits[i]);
    const int lo = kivo::hex_digit_value(digits[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // Each two-digit pair becomes one byte, shifted by 4 * i bits, so pair k lands at bit 8 * k.
    c |= static_cast<Color>(hi * 16 + lo) << (4 * i);
  }
  // With six digits there is no alpha pair, and the colour is made opaque.
  if (digits.size() == 6) c |= 0xFF000000u;
  return c;
}

}  // namespace kivo_ui::theme::file
