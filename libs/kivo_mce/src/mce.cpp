/*
 * Finds top-level mc:AlternateContent blocks by feeding each start and end tag from a
 * namespace-aware pull reader into a small state machine, and picks one block's branch. scan()
 * keeps at most one InBlock. Its depth counter separates direct children (depth 0) from deeper
 * markup. An OpenBranch holds a Choice or Fallback until the end tag that returns the depth to
 * where it opened. read_choice() resolves Requires prefixes while the reader stands at the Choice,
 * so choose() needs only stored URIs.
 */
#include "kivo_mce/mce.h"

#include <algorithm>
#include <cstring>

#include <fmt/core.h>

#include "kivo_base/panic.h"
#include "kivo_base/utf8.h"
#include "kivo_xmlpull/pull.h"

namespace kivo_mce {
namespace {

// Namespaces in XML 1.0 sets no limit; a hostile start tag with thousands of
// declarations would make every later lookup slow, so more than this is refused.
constexpr std::size_t kMaxDeclsPerTag = 256;

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Splits `bytes` at runs of Unicode white space and decodes each token as UTF-8,
// replacing invalid sequences with U+FFFD. Splitting first gives the same tokens as
// decoding first: a white-space character never lies inside an invalid sequence.
std::vector<std::string> split_white_space_lossy(std::string_view bytes) {
  std::vector<std::string> tokens;
  for (const std::string_view token : kivo::utf8::split_white_space(bytes)) {
    tokens.push_back(kivo::utf8::to_utf8_lossy(token));
  }
  return tokens;
}

struct Name {
  std::string_view prefix;
  std::string_view local;
};

// Splits at the first colon only; a name without one has an empty prefix, and "a:b:c" gives prefix
// "a" and local "b:c".
Name split_qname(std::string_view qname) {
  const auto colon = qname.find(':');
  if (colon == std::string_view::npos) return {{}, qname};
  return {qname.substr(0, colon), qname.substr(colon + 1)};
}

// Counts the namespace declarations of one tag; the substring test keeps the
// attribute walk off the hot path for ordinary tags.
std::size_t count_ns_decls(std::string_view tag) {
  std::size_t hits = 0;
  // Every "xmlns" substring is a hit, even inside values, so hits can exceed real declarations;
  // that is harmless at or below the limit because the caller only compares against it. Above 256
  // hits the attributes are walked, e.g. 300 attributes valued "xmlns" give 300 hits but 0
  // declarations.
  for (auto at = tag.find("xmlns"); at != std::string_view::npos; at = tag.find("xmlns", at + 5)) {
    ++hits;
  }
  if (hits <= kMaxDeclsPerTag) return hits;
  std::size_t decls = 0;
  kivo_xmlpull::AttributeReader attrs(tag, /*check_duplicates=*/false);
  while (auto item = attrs.next()) {
    if (!*item) continue;
    const std::string_view key = (*item)->key;
    if (key == "xmlns" || key.starts_with("xmlns:")) ++decls;
  }
  return decls;
}

// The raw value of the unprefixed attribute `name`; malformed attributes are skipped.
std::optional<std::string_view> raw_attribute(std::string_view tag, std::string_view name) {
  kivo_xmlpull::AttributeReader attrs(tag, /*check_duplicates=*/false);
  while (auto item = attrs.next()) {
    if (*item && (*item)->key == name) return (*item)->value;
  }
  return std::nullopt;
}

// A Choice or Fallback whose start tag is read but whose end tag is not; it becomes an AltBranch
// or the fallback span once the block depth returns to `depth`.
struct OpenBranch {
  bool is_fallback = false;
  std::uint32_t start = 0;
  std::vector<std::string> requires_tokens;
  std::vector<std::optional<std::string>> namespaces;
  std::uint32_t depth = 0;  // depth of the block when the branch opened
};

// The block being read.
struct InBlock {
  std::optional<ByteSpan> fallback;
  std::vector<AltBranch> branches;
  std::optional<OpenBranch> open_branch;
  std::uint32_t start = 0;
  std::uint32_t depth = 0;  // start tags open inside the AlternateContent element
};

OpenBranch read_choice(const kivo_xmlpull::Reader& reader, std::string_view tag, std::uint32_t start) {
  OpenBranch branch;
  branch.start = start;
  if (const auto raw = raw_attribute(tag, "Requires")) {
    branch.requires_tokens = split_white_space_lossy(*raw);
  }
  for (const std::string& token : branch.requires_tokens) {
    // For an unprefixed token find returns npos and substr keeps the whole token, so "wps" looks
    // up "wps" while "x:y" looks up "x".
    const std::string_view prefix = std::string_view(token).substr(0, token.find(':'));
    // The reader still stands at the Choice start tag, so declarations made on the Choice itself
    // are in scope.
    if (const auto uri = reader.lookup_namespace(prefix)) {
      branch.namespaces.emplace_back(std::string(*uri));
    } else {
      branch.namespaces.emplace_back(std::nullopt);
    }
  }
  return branch;
}

}  // namespace

std::string MceError::display_text() const {
  switch (code) {
    case MceErrc::Unclosed: return fmt::format("unclosed AlternateContent at {}", at);
    case MceErrc::Xml: return fmt::format("xml error at {}: {}", at, msg);
  }
  kivo::panicf("MceErrc không hợp lệ: {}", static_cast<int>(code));
}

std::expected<std::vector<AltContentBlock>, MceError> scan(std::string_view part) {
  // Offsets are 32-bit, and the mark's three bytes are added to the reader's own.
  if (part.size() >= (std::uint64_t{1} << 32)) {
    return std::unexpected(MceError{MceErrc::Xml, 0, "part larger than 4GiB"});
  }
  // A leading byte-order mark is not markup; skip it but keep counting it.
  const std::uint32_t shift = part.starts_with(kBom) ? static_cast<std::uint32_t>(kBom.size()) : 0;
  const std::string_view body = part.substr(shift);
  kivo_xmlpull::Reader reader(body, {.check_end_names = false, .namespace_aware = true});

  std::vector<AltContentBlock> blocks;
  std::optional<InBlock> block;
  for (;;) {
    auto next = reader.next();
    if (!next) {
      return std::unexpected(MceError{MceErrc::Xml, next.error().at + shift, std::move(next.error().message)});
    }
    const kivo_xmlpull::Event& ev = *next;
    // Reader offsets are relative to `body`; adding the mark's length makes them part offsets,
    // e.g. with a mark a tag the reader puts at 0 is reported at 3.
    const std::uint32_t before = ev.start + shift;
    const std::uint32_t after = ev.end + shift;
    switch (ev.kind) {
      case kivo_xmlpull::EventKind::StartTag:
      case kivo_xmlpull::EventKind::EmptyTag: {
        const bool self_closed = ev.kind == kivo_xmlpull::EventKind::EmptyTag;
        const std::string_view tag = body.substr(ev.start, ev.end - ev.start);
        if (const std::size_t decls = count_ns_decls(tag); decls > kMaxDeclsPerTag) {
          return std::unexpected(MceError{
              MceErrc::Xml, after,
              fmt::format("start tag declares {} namespaces (at most {} allowed)", decls, kMaxDeclsPerTag)});
        }
        const Name name = split_qname(ev.name);
        const auto uri = reader.lookup_namespace(name.prefix);
        // Matched by URI, not prefix: any prefix bound to the mc URI counts, and an mc prefix
        // bound elsewhere does not.
        const bool in_mc = uri && *uri == kMcNamespace;
        if (!block) {
          // A self-closed AlternateContent has no branches and gets no entry.
          if (in_mc && !self_closed && name.local == "AlternateContent") {
            block.emplace();
            block->start = before;
          }
          break;
        }
        // Only direct children can be branches; an open branch or any open unrecognised child
        // keeps the depth above 0.
        const bool at_top = !block->open_branch && block->depth == 0;
        if (at_top && in_mc && name.local == "Choice") {
          OpenBranch branch = read_choice(reader, tag, before);
          if (self_closed) {
            block->branches.push_back(AltBranch{std::move(branch.requires_tokens), std::move(branch.namespaces),
                                                before, after});
          } else {
            branch.depth = 0;
            block->open_branch = std::move(branch);
            block->depth = 1;
          }
        } else if (at_top && in_mc && name.local == "Fallback") {
          if (self_closed) {
            block->fallback = ByteSpan{before, after};
          } else {
            OpenBranch& branch = block->open_branch.emplace();
            branch.is_fallback = true;
            branch.start = before;
            block->depth = 1;
          }
        } else if (!self_closed) {
          ++block->depth;
        }
        break;
      }
      case kivo_xmlpull::EventKind::EndTag: {
        if (!block) break;
        // Any end tag at depth 0 closes the block; its name is not compared here.
        if (block->depth == 0) {
          blocks.push_back(AltContentBlock{std::move(block->fallback), std::move(block->branches), block->start, after});
          block.reset();
          break;
        }
        --block->depth;
        // E.g. <mc:Choice><x/></mc:Choice>: the Choice sets depth 1, <x/> leaves it, and the
        // Choice end tag drops it to 0, the branch's recorded depth, so the branch ends just past
        // that tag.
        if (block->open_branch && block->depth == block->open_branch->depth) {
          OpenBranch& branch = *block->open_branch;
          if (branch.is_fallback) {
            block->fallback = ByteSpan{branch.start, after};
          } else {
            block->branches.push_back(AltBranch{std::move(branch.requires_tokens), std::move(branch.namespaces),
                                                branch.start, after});
          }
          block->open_branch.reset();
        }
        break;
      }
      case kivo_xmlpull::EventKind::End:
        // An open block fails the whole scan with its start, even after complete blocks.
        if (block) return std::unexpected(MceError{MceErrc::Unclosed, block->start, {}});
        return blocks;
      case kivo_xmlpull::EventKind::Text:
      case kivo_xmlpull::EventKind::CData:
      case kivo_xmlpull::EventKind::Reference:
      case kivo_xmlpull::EventKind::Comment:
      case kivo_xmlpull::EventKind::XmlDecl:
      case kivo_xmlpull::EventKind::Pi:
      case kivo_xmlpull::EventKind::Doctype:
        break;
    }
  }
}

Chosen choose(const AltContentBlock& block, const NamespaceSet& understood) {
  // With no branches or an empty set no Choice can qualify, leaving only the Fallback test.
  if (!block.branches.empty() && !understood.empty()) {
    for (std::size_t i = 0; i < block.branches.size(); ++i) {
      const auto& namespaces = block.branches[i].namespaces;
      // A Choice needs at least one token and every token's URI in `understood`; {wps URI, absent}
      // fails on the absent entry, and no Requires never qualifies.
      const bool qualifies =
          !namespaces.empty() && std::ranges::all_of(namespaces, [&](const std::optional<std::string>& ns) {
            return ns && understood.contains(*ns);
          });
      if (qualifies) return Chosen::choice(i);
    }
  }
  return block.fallback ? Chosen::fallback() : Chosen::nothing();
}

}  // namespace kivo_mce
