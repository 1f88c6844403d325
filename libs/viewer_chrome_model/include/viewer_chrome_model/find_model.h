// The find-and-replace panel's model: the view value the shell keeps and copies
// into every snapshot, its result groups and rows, and the operations through
// which the panel's owner acts on the open document.
//
// A FindView is a plain value. A new search starts from the previous view with
// for_new_search: what the user typed and the panel's open boxes stay, results,
// exclusions, the selection and the last replace outcome go.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kivo_ui/frame/ids.h"
#include "kivo_ui/textline/text_line.h"

namespace viewer::ui::find_panel {

using kivo_textline::TextLine;
using kivo_ui::frame::ids::FindPart;

/// At most this many hits of the body are listed.
inline constexpr std::uint64_t kMaxListedHits = 5000;

/// Search scopes.
enum class Scope : std::uint8_t {
  Document = 0,   // the whole document
  Selection = 1,  // the selection only
  NoHeaders = 2,  // without headers and footers
};

/// What is searched for: the query text with its caret codes expanded ("^t" a
/// tab, "^^" a caret) and three flags.
struct FindQuery {
  std::string text;
  bool match_case = false;
  bool whole_word = false;
  bool ignore_diacritics = false;
  friend bool operator==(const FindQuery&, const FindQuery&) = default;
};

/// One hit: the match with the text around it.
struct FindRow {
  std::string before;
  std::string matched;
  std::string after;
  std::uint32_t id = 0;    // body hits are numbered 0, 1, 2 ... in document order
  bool in_table = false;   // the hit's paragraph lies in a table cell
  bool read_only = false;  // in a header or footer: only Replace all changes it; not selectable
  friend bool operator==(const FindRow&, const FindRow&) = default;
};

/// The hits of one page.
struct FindGroup {
  std::vector<FindRow> hits;  // document order
  std::uint64_t page = 1;     // 1-based page number
  bool expanded = true;       // the hit rows are listed under the group row
  friend bool operator==(const FindGroup&, const FindGroup&) = default;
};

struct FindView {
  std::optional<std::uint64_t> capped;                          // hits listed, when fewer than total
  TextLine find_line;                                           // the query field
  TextLine replace_line;                                        // the replace field
  std::optional<std::pair<std::uint64_t, std::uint64_t>> replaced;  // last Replace all: (replaced, total)
  FindQuery query;                                              // the query of the results
  std::string replacement;                                      // the replace field's text as typed
  std::vector<FindGroup> groups;                                // ascending page order
  std::vector<std::uint32_t> excluded;                          // hit ids left out of Replace all
  std::optional<std::uint32_t> selected;                        // the selected hit's id
  std::optional<float> scroll_to;                               // requested result-list top, px
  std::optional<FindPart> focus;                                // the panel control with the keyboard focus
  std::uint64_t total = 0;                                      // hits found, headers and footers included
  std::uint64_t hf_total = 0;                                   // of which in headers and footers
  bool keep_case = false;                                       // a replacement takes the replaced text's case
  bool replace_open = false;                                    // the replace row is shown
  bool advanced_open = false;                                   // the Advanced box is shown
  bool caret_on = true;                                         // the focused field draws its caret
  Scope scope = Scope::Document;

  /// A view for a search without results yet: the query and scope given, the
  /// fields, replacement, focus, keep-case flag, open boxes and caret phase of
  /// `previous`, everything else as in a default view.
  static FindView for_new_search(const FindView& previous, FindQuery query, Scope scope);
};

/// The view a search with results gives, from the hits it found: at most
/// kMaxListedHits body rows are listed (`capped` set when fewer than `total`),
/// groups in ascending page order keep the `expanded` flag of the previous
/// view's group of the same page and start expanded otherwise, and hit 0 is
/// selected when the body has hits. `pages` gives each row's 1-based page.
FindView with_results(const FindView& previous, FindQuery query, Scope scope, std::vector<FindRow> rows,
                      const std::vector<std::uint64_t>& pages, std::uint64_t total, std::uint64_t hf_total);

/// What the panel's owner does on the open document.
class FindProvider {
 public:
  virtual ~FindProvider() = default;
  /// A new view for the query.
  virtual FindView search(const FindQuery& query, Scope scope) = 0;
  /// Selects the body hit in the document and the view; other ids do nothing.
  virtual void jump(std::uint32_t hit) = 0;
  /// Replaces one body hit.
  virtual void replace_one(std::uint32_t hit, std::string_view replacement, bool keep_case) = 0;
  /// Replaces every body hit not excluded (and, unless the scope leaves them out,
  /// the matches in headers and footers) as one undo step, then searches again.
  virtual void replace_all(std::string_view replacement, bool keep_case, const std::vector<std::uint32_t>& excluded) = 0;
};

}  // namespace viewer::ui::find_panel
