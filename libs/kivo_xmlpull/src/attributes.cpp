/*
 * Reads the attributes of one start or empty-element tag one at a time and returns views into the
 * tag bytes without decoding any value. The constructor trims the closing '>' and '/' and skips
 * the element name, which fixes the area [m_pos, m_end) that next() walks. Each call to next()
 * skips white space and lexes one Name Eq AttValue item. It leaves m_pos after that item, or after
 * a skipped malformed item, so the following call resumes past it. Duplicate detection keeps the
 * keys seen so far, first in a vector and then, past a small count, in a hash set.
 */
#include <cstring>
#include <string>

#include "kivo_xmlpull/detail/chars.h"
#include "kivo_xmlpull/pull.h"

namespace kivo_xmlpull {

namespace {

// Beyond this many attributes the duplicate test switches from a linear scan to a
// hash set, so that a hostile tag with many attributes costs linear time.
constexpr std::size_t linear_duplicate_limit = 16;

// Keeps error messages bounded: a key over 64 bytes is cut to its first 64 and followed by "...".
std::string capped(std::string_view s) {
  constexpr std::size_t cap = 64;
  return s.size() <= cap ? std::string(s) : std::string(s.substr(0, cap)) + "...";
}

}  // namespace

AttributeReader::AttributeReader(std::string_view tag_bytes, bool check_duplicates)
    : m_tag(tag_bytes), m_check_duplicates(check_duplicates) {
  std::size_t end = m_tag.size();
  // For "<a b='1'/>" the '>' and then the '/' are trimmed, so the area ends right after the
  // closing quote.
  if (end > 0 && m_tag[end - 1] == '>') --end;
  if (end > 0 && m_tag[end - 1] == '/') --end;
  std::size_t pos = 0;
  // Without a leading '<' the bytes are read as attributes from offset 0, as for "x y=\"1\""; with
  // one, the element name is skipped first.
  if (!m_tag.empty() && m_tag[0] == '<') pos = chars::scan_name(m_tag, 1);
  m_pos = pos < end ? pos : end;
  m_end = end;
}

std::optional<std::expected<Attribute, AttrError>> AttributeReader::next() {
  std::string_view area = m_tag.substr(0, m_end);
  // An empty or all-white-space remainder ends the tag; m_pos is pinned to the end so later calls
  // also return nothing.
  std::size_t i = chars::skip(area, m_pos, chars::Space);
  if (i >= area.size()) {
    m_pos = area.size();
    return std::nullopt;
  }

  // Skips one malformed item: everything up to the next white space, quoted runs
  // taken whole (an unclosed quote runs to the end of the tag).
  auto skip_item = [&](std::size_t from) {
    // Lets the next call start after a malformed item: for "b=1 c=\"2\"", skipping from the '1'
    // stops at the space before c.
    std::size_t j = from;
    while (j < area.size() && !chars::is(area[j], chars::Space)) {
      char c = area[j];
      if (c == '"' || c == '\'') {
        // A quote inside the item jumps to its match, so white space inside quotes does not end
        // the skip.
        const void* close = std::memchr(area.data() + j + 1, c, area.size() - j - 1);
        j = close ? static_cast<std::size_t>(static_cast<const char*>(close) - area.data()) + 1 : area.size();
      } else {
        ++j;
      }
    }
    m_pos = j;
  };

  // Attribute ::= Name Eq AttValue (XML 1.0 section 3.1); Eq ::= S? '=' S?
  std::size_t key_start = i;
  // The key runs to white space, '=' or a quote; it is not checked against the Name production
  // here.
  while (i < area.size() && !chars::is(area[i], chars::Space) && area[i] != '=' && area[i] != '"' &&
         area[i] != '\'')
    ++i;
  std::string_view key = area.substr(key_start, i - key_start);
  // A key is empty only when the item starts with '=' or a quote, as in "<a =\"1\">".
  if (key.empty()) {
    skip_item(key_start);
    return std::unexpected(AttrError{"attribute without a name"});
  }
  std::size_t j = chars::skip(area, i, chars::Space);
  // With no '=' after the key, the item ends at the key; a quote right after it, as in b"x", is
  // skipped together with its quoted run.
  if (j >= area.size() || area[j] != '=') {
    m_pos = i;
    if (i < area.size() && (area[i] == '"' || area[i] == '\'')) skip_item(i);
    return std::unexpected(AttrError{"attribute " + capped(key) + " has no value"});
  }
  j = chars::skip(area, j + 1, chars::Space);
  // An '=' followed only by white space up to the end of the area, as in "<a b= >".
  if (j >= area.size()) {
    m_pos = j;
    return std::unexpected(AttrError{"attribute " + capped(key) + " has no value"});
  }
  char quote = area[j];
  if (quote != '"' && quote != '\'') {
    skip_item(j);
    return std::unexpected(AttrError{"attribute " + capped(key) + " has an unquoted value"});
  }
  // The value ends at the next quote of the same kind, so the other kind may appear inside, as in
  // c='"'.
  const void* close = std::memchr(area.data() + j + 1, quote, area.size() - j - 1);
  // An unclosed quote consumes the rest of the tag, so this is the last item.
  if (!close) {
    m_pos = area.size();
    return std::unexpected(AttrError{"attribute " + capped(key) + " has an unclosed quote"});
  }
  std::size_t value_end = static_cast<std::size_t>(static_cast<const char*>(close) - area.data());
  std::string_view value = area.substr(j + 1, value_end - j - 1);
  m_pos = value_end + 1;

  if (m_check_duplicates) {
    bool duplicate;
    // The first 16 keys are compared linearly; once 16 are stored, the next key moves them into
    // the hash set and only the set is used from then on.
    if (m_seen_set.empty() && m_seen.size() < linear_duplicate_limit) {
      duplicate = false;
      for (std::string_view seen : m_seen)
        if (seen == key) duplicate = true;
      if (!duplicate) m_seen.push_back(key);
    } else {
      // The set is filled from the vector only once; afterwards m_seen is no longer updated.
      if (m_seen_set.empty()) m_seen_set.insert(m_seen.begin(), m_seen.end());
      duplicate = !m_seen_set.insert(key).second;
    }
    // m_pos is already past the value, so reading goes on after a duplicate.
    if (duplicate) return std::unexpected(AttrError{"duplicate attribute " + capped(key)});
  }
  return Attribute{key, value};
}

}  // namespace kivo_xmlpull
