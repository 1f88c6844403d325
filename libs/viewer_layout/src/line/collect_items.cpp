/*
 * Flattens a paragraph's runs, hyperlinks and checkboxes into the token stream used by line
 * breaking, giving each token a caret offset from WalkState's shared counter. collect_items
 * recurses into hyperlinks and hands runs to run_items. run_items splits text into space and
 * non-space pieces by script, and turns breaks, tabs, drawings and footnote references into tokens
 * or side lists. checkbox_appearance must run before the walk so checkbox tokens pick up its size
 * and colour; token_estimate lets the caller reserve the token vector first.
 */
#include "line/collect_items.h"

#include "kivo_base/utf8.h"
#include "kivo_wml/model/drawing.h"
#include "viewer_layout/engine.h"

namespace viewer::layout::line {

namespace {

using kivo_wml::model::AltContent;
using kivo_wml::model::FieldCheckbox;
using kivo_wml::model::Hyperlink;
using kivo_wml::model::Run;
using kivo_wml::model::SdtCheckbox;
using kivo_xmltree::node::Node;
namespace ri = kivo_wml::model::run_item;
namespace dr = kivo_wml::model::drawing;

// Merges several lambdas into one visitor for std::visit.
template <typename... Fs>
struct Overloaded : Fs... {
  using Fs::operator()...;
};
template <typename... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

// Runs made only of whitespace code points count as having no visible text.
bool has_visible_text(const Run& run) {
  for (const auto& [pos, item] : run.items) {
    const auto* t = std::get_if<ri::Text>(&item);
    if (!t) continue;
    std::string_view s = t->text;
    std::size_t i = 0;
    while (i < s.size()) {
      const auto d = kivo::utf8::decode(s, i);
      if (!kivo::utf8::is_unicode_white_space(d.cp)) return true;
      i += d.length;
    }
  }
  return false;
}

void push_anchor(const dr::Drawing& d, WalkState& st) {
  // The token records the anchor's index before the drawing is appended, so the index is the
  // drawing's position in anchors.
  st.out.tokens.push_back(props::tok::Anchor{st.out.anchors.size()});
  st.out.anchors.push_back(d);
}

// Cuts one text item into pieces at space/non-space and script changes.
void text_pieces(std::string_view text, const Props& props, const std::optional<Props>& east, WalkState& st) {
  std::string piece;
  std::uint32_t piece_start = 0;
  Script piece_script = Script::Latin;
  bool piece_space = false;
  auto close = [&]() {
    if (piece.empty()) return;
    // Korean, Chinese and Japanese pieces use the east-Asian props when they exist; every piece
    // records its script.
    const bool cjk = piece_script == Script::Korean || piece_script == Script::Chinese || piece_script == Script::Japanese;
    Props p = cjk && east ? *east : props;
    p.script = piece_script;
    // Built in place: a token is large and moving it costs.
    if (piece_space)
      st.out.tokens.emplace_back(std::in_place_type<props::tok::Space>, piece_start, std::move(piece), std::move(p));
    else
      st.out.tokens.emplace_back(std::in_place_type<props::tok::Text>, piece_start, std::move(piece), std::move(p));
    piece.clear();
  };
  std::size_t i = 0;
  while (i < text.size()) {
    const auto d = kivo::utf8::decode(text, i);
    char32_t next = 0;
    // The following code point helps script_of decide; at the end of the text it is 0.
    if (i + d.length < text.size()) next = kivo::utf8::decode(text, i + d.length).cp;
    // Only U+0020 splits pieces as space, so "ab cd" gives Text "ab" at 0, Space " " at 2 and Text
    // "cd" at 3.
    const bool space = d.cp == U' ';
    const Script script = space ? Script::Latin : run_props::script_of(d.cp, next);
    if (!piece.empty() && (space != piece_space || script != piece_script)) close();
    // st.chars counts code points, not bytes, so offsets match caret positions.
    if (piece.empty()) piece_start = st.chars;
    kivo::utf8::append(piece, d.cp);
    piece_space = space;
    piece_script = script;
    st.chars += 1;
    i += d.length;
  }
  close();
}

void run_items(const Engine& engine, const kivo_xmltree::XmlTree& tree, std::optional<std::string_view> para_style,
               const Run& run, WalkState& st) {
  const Props props = run_props::run_props(engine, tree, para_style, &run);
  std::optional<Props> east;
  // A separate east-Asian props copy is made only when that family differs from the run's own.
  if (props.east_asia_family && *props.east_asia_family != props.family) {
    east = props;
    east->family = *props.east_asia_family;
  }
  for (const auto& [pos, item] : run.items) {
    std::visit(Overloaded{
                   [&](const ri::Text& t) { text_pieces(t.text, props, east, st); },
                   [&](const ri::Br& br) {
                     // Each break, carriage return, separator and tab takes one caret offset.
                     if (br.break_type && *br.break_type == "page") st.out.tokens.push_back(props::tok::PageBreak{st.chars});
                     else st.out.tokens.push_back(props::tok::LineBreak{st.chars});
                     st.chars += 1;
                   },
                   [&](const ri::Cr&) { st.out.tokens.push_back(props::tok::LineBreak{st.chars++}); },
                   [&](const ri::ContinuationSeparator&) { st.out.tokens.push_back(props::tok::LineBreak{st.chars++}); },
                   [&](const ri::Tab&) { st.out.tokens.push_back(props::tok::Tab{st.chars++}); },
                   [&](const kivo_wml::model::Box<dr::Drawing>& boxed) {
                     const dr::Drawing& d = *boxed;
                     // Inline drawings with zero cx are dropped; anchored ones become anchors. The
                     // extent is divided by 635, so cx 635000 gives width 1000.
                     if (d.is_inline && d.cx != 0) {
                       props::tok::Image img;
                       img.width = static_cast<float>(d.cx) / 635.0f;
                       // A negative extent would give a negative box; it is drawn as empty.
                       img.height = std::max(static_cast<float>(d.cy) / 635.0f, 0.0f);
                       img.width = std::max(img.width, 0.0f);
                       img.offset = st.chars;
                       img.picture = drawing::image_ref_of(d, *engine.images);
                       st.out.tokens.push_back(std::move(img));
                     } else if (d.anchor) {
                       push_anchor(d, st);
                     }
                   },
                   [&](const ri::FootnoteReference& f) {
                     // A footnote reference records its offset without taking one.
                     if (f.id) st.out.footnotes.push_back({*f.id, st.chars});
                   },
                   [&](const AltContent& alt) {
                     // Alternate content contributes only floating drawings that are anchored.
                     if (auto d = dr::drawing_in_alt(alt, tree); d && !d->is_inline && d->anchor) push_anchor(*d, st);
                   },
               },
               item);
  }
}

void checkbox_token(bool checked, WalkState& st) {
  // Ordinals count checkboxes through the whole paragraph. A checkbox takes the current offset
  // without advancing it, so it shares its offset with the next token.
  st.out.tokens.push_back(props::tok::Checkbox{st.checkbox_color, checked, st.checkbox_side, st.chars, st.checkboxes});
  st.checkboxes += 1;
}

}  // namespace

void checkbox_appearance(const Engine& engine, const kivo_xmltree::XmlTree& tree,
                         std::optional<std::string_view> para_style, const kivo_wml::model::Paragraph& para,
                         WalkState& st) {
  bool any = false;
  for (const auto& [pos, item] : para.items)
    any = any || std::holds_alternative<FieldCheckbox>(item) || std::holds_alternative<SdtCheckbox>(item);
  if (!any) return;
  for (const auto& [pos, item] : para.items) {
    const auto* run = std::get_if<Node<Run>>(&item);
    // The first run with visible text sets the box; failing that, the paragraph mark does. Size 22
    // gives a side of 220.
    if (run && has_visible_text(run->value)) {
      const Props p = run_props::run_props(engine, tree, para_style, &run->value);
      st.checkbox_side = static_cast<float>(p.size) * 10.0f;
      st.checkbox_color = p.color;
      return;
    }
  }
  const Props p = run_props::para_mark_props(engine, tree, para, para_style);
  st.checkbox_side = static_cast<float>(p.size) * 10.0f;
  st.checkbox_color = p.color;
}

namespace {

// Text bytes and other run items of `items`, hyperlink content included.
void count_content(const std::vector<kivo_wml::model::ParaEntry>& items, std::size_t& bytes, std::size_t& others) {
  for (const auto& [pos, item] : items) {
    if (const auto* run = std::get_if<Node<Run>>(&item)) {
      for (const auto& [rpos, ritem] : run->value.items) {
        if (const auto* t = std::get_if<ri::Text>(&ritem)) bytes += t->text.size();
        else ++others;
      }
    } else if (const auto* link = std::get_if<Node<Hyperlink>>(&item)) {
      // Hyperlink content is counted through the same recursion; every other non-run entry counts
      // as one item.
      count_content(link->value.items, bytes, others);
    } else {
      ++others;
    }
  }
}

}  // namespace

// 60 text bytes and 2 other items give an estimate of 20 + 2 + 1 = 23 tokens.
std::size_t token_estimate(const std::vector<kivo_wml::model::ParaEntry>& items) {
  std::size_t bytes = 0, others = 0;
  count_content(items, bytes, others);
  // Prose averages about six bytes per word and its space: two tokens.
  return bytes / 3 + others + 1;
}

void collect_items(const Engine& engine, const kivo_xmltree::XmlTree& tree, std::optional<std::string_view> para_style,
                   const std::vector<kivo_wml::model::ParaEntry>& items, WalkState& st) {
  for (const auto& [pos, item] : items) {
    std::visit(Overloaded{
                   [&](const Node<Run>& run) { run_items(engine, tree, para_style, run.value, st); },
                   [&](const Node<Hyperlink>& link) { collect_items(engine, tree, para_style, link.value.items, st); },
                   [&](const AltContent&) {},
                   [&](const FieldCheckbox& cb) { checkbox_token(cb.state, st); },
                   [&](const SdtCheckbox& cb) { checkbox_token(cb.state, st); },
               },
               item);
  }
}

}  // namespace viewer::layout::line
