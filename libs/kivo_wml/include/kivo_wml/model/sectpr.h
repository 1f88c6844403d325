// Section properties (w:sectPr): page size and margins typed, every other child kept.
//
// Values are the attribute texts as they stood: sizes and margins in twips,
// orient a word, code a paper-size number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kivo_wml/model/box.h"
#include "kivo_wml/model/ctx.h"

namespace kivo_wml::model {

enum class SectPrKind : std::uint8_t { PgSz = 0, PgMar = 1 };

/// The element name of a kind ("pgSz", "pgMar").
std::string_view sect_pr_kind_name(SectPrKind kind);

struct PageSz {
  std::optional<std::string> w;
  std::optional<std::string> h;
  std::optional<std::string> orient;
  std::optional<std::string> code;

  friend bool operator==(const PageSz&, const PageSz&) = default;
};

struct PageMar {
  std::optional<std::string> top;
  std::optional<std::string> right;
  std::optional<std::string> bottom;
  std::optional<std::string> left;
  std::optional<std::string> header;
  std::optional<std::string> footer;
  std::optional<std::string> gutter;

  friend bool operator==(const PageMar&, const PageMar&) = default;
};

struct SectPr {
  std::vector<std::pair<SourcePos, SectPrKind>> order;  // typed children read from the source
  Box<PageSz> page_sz;    // boxed: keeps every body item small
  Box<PageMar> page_mar;

  friend bool operator==(const SectPr&, const SectPr&) = default;
};

/// Builds the section properties of an opened w:sectPr (scope pushed by the caller).
/// Never fails.
Node<SectPr> build_sect_pr(Ctx& ctx, NodeId id, SortedAttrs attrs);

}  // namespace kivo_wml::model
