/*
 * Implements the command-line document tool. It loads a .docx, can insert text into the main part
 * through an editable document and serialise it back, then either benchmarks typing or lays the
 * document out and renders one page as a PNG. The typing demonstration runs before both paths, so
 * the benchmark and the render both start from the edited XML. The benchmark returns before
 * anything is rendered. The small parsers and duration_text turn option values into numbers and
 * timings into the report lines.
 */
#include "doc_tool.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <vector>

#include <fmt/format.h>

#include "kivo_doc/edit_doc.h"
#include "kivo_wml/model/document.h"
#include "kivo_xmltree/tree.h"
#include "relayout.h"
#include "viewer_docio/doc_load.h"
#include "viewer_layout/engine.h"
#include "viewer_layout/page_flow.h"
#include "viewer_paint/png.h"
#include "viewer_paint/render.h"

namespace viewer::cli {

using Clock = std::chrono::steady_clock;

// Scans from the front, so the first match decides even when a later occurrence has a value. The
// value is taken as is, even when it starts with a hyphen.
std::optional<std::string> option_value(std::span<const std::string> args, std::string_view name) {
  for (std::size_t i = 0; i < args.size(); ++i)
    if (args[i] == name) return i + 1 < args.size() ? std::optional<std::string>(args[i + 1]) : std::nullopt;
  return std::nullopt;
}

// Only decimal digits after one optional '+' are accepted. A lone "+" is empty after the prefix
// and fails.
std::optional<std::uint64_t> parse_count(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const std::uint64_t d = static_cast<std::uint64_t>(c - '0');
    // v*10+d fits exactly when v <= (UINT64_MAX - d)/10. With 1844674407370955161 already read,
    // digit 5 passes and gives UINT64_MAX, while digit 6 fails.
    if (v > (UINT64_MAX - d) / 10) return std::nullopt;
    v = v * 10 + d;
  }
  return v;
}

std::optional<float> parse_f32(std::string_view text) {
  // A leading space is refused here because strtof would skip it. The copy gives strtof a
  // terminated string. Any unparsed tail, including text that does not parse at all, fails the end
  // check.
  if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return std::nullopt;
  const std::string s(text);
  char* end = nullptr;
  const float v = std::strtof(s.c_str(), &end);
  if (end != s.c_str() + s.size()) return std::nullopt;
  return v;
}

std::string duration_text(std::chrono::nanoseconds d, std::optional<int> digits) {
  // Negative durations count as zero.
  const std::uint64_t ns = static_cast<std::uint64_t>(std::max<std::int64_t>(d.count(), 0));
  struct Unit {
    std::uint64_t ns;
    int frac_digits;
    const char* symbol;
  };
  static constexpr Unit kUnits[] = {{1000000000, 9, "s"}, {1000000, 6, "ms"}, {1000, 3, "µs"}, {1, 0, "ns"}};
  // Defaults to ns, which also covers 0, where no threshold is met. The loop takes the first, and
  // so largest, unit not above the value.
  const Unit* u = &kUnits[3];
  for (const Unit& c : kUnits)
    if (ns >= c.ns) {
      u = &c;
      break;
    }
  if (digits) {
    // Rounds half up to k fraction digits, with k capped by the unit's precision. 12,345,678 ns in
    // ms with one digit gives step 100000, rounded 123 and "12.3ms"; 1050 ns in µs gives 11 and
    // "1.1µs". The unit is picked before rounding, so 999,999,999 ns at one digit prints
    // "1000.0ms".
    const int k = std::clamp(*digits, 0, u->frac_digits);
    std::uint64_t step = 1;
    for (int i = 0; i < u->frac_digits - k; ++i) step *= 10;
    const std::uint64_t rounded = (ns + step / 2) / step;  // in units of 10^-k of the unit
    std::uint64_t pow = 1;
    for (int i = 0; i < k; ++i) pow *= 10;
    if (k == 0) return fmt::format("{}{}", rounded, u->symbol);
    return fmt::format("{}.{:0{}}{}", rounded / pow, rounded % pow, k, u->symbol);
  }
  // Without a digit count, the remainder is printed zero-padded to the unit's precision and
  // trailing zeros are cut. 1,500,000,000 ns leaves "5" and prints "1.5s"; 2,000,000,000 ns leaves
  // nothing and prints "2s".
  std::string frac = u->frac_digits ? fmt::format("{:0{}}", ns % u->ns, u->frac_digits) : std::string{};
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  return fmt::format("{}{}{}{}", ns / u->ns, frac.empty() ? "" : ".", frac, u->symbol);
}

namespace {

std::optional<std::string_view> opt_view(const std::optional<std::string>& s) {
  return s ? std::optional<std::string_view>(*s) : std::nullopt;
}

// Gives the last valid paragraph index, or 0 for an empty document.
std::uint64_t clamp_para(std::uint64_t p, std::uint64_t count) { return std::min(p, count == 0 ? 0 : count - 1); }

// Inserts "a" at the start of one paragraph n times (at least once) and times each edit plus
// relayout. The per-key times are reported as p50, p95 and max on `out`, and the stage means on
// `err`.
int bench_type(const doc_load::DocParts& docx, const std::string& main, std::uint64_t n,
               std::optional<std::uint64_t> bench_para, std::ostream& out, std::ostream& err) {
  auto doc = kivo_doc::EditDoc::create(main);
  if (!doc) {
    err << fmt::format("kivo-doc: {}", doc.error().display_text()) << '\n';
    return 1;
  }
  // A failure to attach the numbering is ignored, and the benchmark runs without it.
  if (docx.numbering) (void)doc->attach_numbering(*docx.numbering);
  // Defaults to the middle paragraph, para_count/2, clamped into range.
  const std::uint64_t para = clamp_para(bench_para.value_or(doc->para_count() / 2), doc->para_count());
  layout::Engine engine(opt_view(docx.styles), opt_view(docx.theme), opt_view(docx.numbering),
                        opt_view(docx.settings));
  // One full layout first. Each keystroke then relays out from the previous result, which is moved
  // into after_edit and replaced by its output.
  layout::Laid laid = layout::layout_edit_full(engine, *doc, docx.hf, opt_view(docx.footnotes));
  const std::uint64_t keys = std::max<std::uint64_t>(n, 1);
  Clock::duration edit_total{}, layout_total{};
  std::uint64_t incremental = 0;
  std::vector<Clock::duration> times;
  times.reserve(keys);
  for (std::uint64_t i = 0; i < keys; ++i) {
    const auto t0 = Clock::now();
    if (!doc->insert_text(para, 0, "a")) {
      err << fmt::format("bench: insert_text(para={}) bị từ chối — chọn --bench-para khác", para) << '\n';
      return 1;
    }
    // The changed range is taken after each successful insert, and the relayout works from it.
    const auto dirty = doc->take_dirty();
    if (!dirty) {
      err << "bench: op thành công mà dirty=None — hợp đồng take_dirty vỡ" << '\n';
      return 1;
    }
    edit_total += Clock::now() - t0;
    const auto t1 = Clock::now();
    auto step = relayout::after_edit(engine, *doc, docx.hf, opt_view(docx.footnotes), *dirty, std::move(laid));
    laid = std::move(step.laid);
    if (step.incremental) ++incremental;
    const auto t2 = Clock::now();
    layout_total += t2 - t1;
    // The per-key time spans the edit, the range and the relayout, and feeds the percentiles
    // below.
    times.push_back(t2 - t0);
  }
  // The mean is the summed duration divided by the key count in integer arithmetic.
  const auto mean = [keys](Clock::duration total) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(total / static_cast<std::int64_t>(keys));
  };
  err << fmt::format("bench-stages (tb/phím): edit+dirty={} layout-incr={} · incremental {}/{}",
                     duration_text(mean(edit_total), 1), duration_text(mean(layout_total), 1), incremental, keys)
      << '\n';
  std::sort(times.begin(), times.end());
  // Takes index floor((size-1)*p) of the sorted times. For 50 keys, p50 is index 24, p95 is index
  // 46 and max is index 49.
  const auto pct = [&](double p) {
    const auto idx = static_cast<std::size_t>(std::floor(double(times.size() - 1) * p));
    return duration_text(std::chrono::duration_cast<std::chrono::nanoseconds>(times[idx]), 1);
  };
  out << fmt::format("bench-type: n={} pages={} para={} p50={} p95={} max={}", keys, laid.pages.size(), para,
                     pct(0.5), pct(0.95), pct(1.0))
      << '\n';
  return 0;
}

}  // namespace

int run_doc_tool(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  // run reaches here only after checking that --png and --file both have values.
  const std::string png_path = *option_value(args, "--png");
  const std::string file = *option_value(args, "--file");
  auto docx = doc_load::load_docx(file);
  if (!docx) {
    err << docx.error().display_text() << '\n';
    return 1;
  }
  // This copy is what the benchmark and the render read, so the typing demonstration can replace
  // it with the edited XML.
  std::string main = docx->document;

  if (const auto text = option_value(args, "--type")) {
    auto doc = kivo_doc::EditDoc::create(main);
    if (!doc) {
      err << fmt::format("kivo-doc: {}", doc.error().display_text()) << '\n';
      return 1;
    }
    const auto wanted = option_value(args, "--type-para");
    // An unparsable --type-para counts as 0, and any index is clamped. So 40 in a one-paragraph
    // document gives 0.
    const std::uint64_t para =
        clamp_para(wanted ? parse_count(*wanted).value_or(0) : 0, doc->para_count());
    const bool applied = doc->insert_text(para, 0, *text);
    err << fmt::format("type-demo: chèn vào đoạn {} → {}", para, applied) << '\n';
    // The document is serialised back even when the insert was refused.
    main = doc->serialize();
  }

  // A --bench-type value that does not parse is ignored, and the page is rendered instead. 0 still
  // runs one key.
  if (const auto n = option_value(args, "--bench-type"); n && parse_count(*n)) {
    const auto bp = option_value(args, "--bench-para");
    return bench_type(*docx, main, *parse_count(*n), bp ? parse_count(*bp) : std::nullopt, out, err);
  }

  auto tree = kivo_xmltree::XmlTree::parse(main);
  if (!tree) {
    err << fmt::format("wml: {}", tree.error().display_text()) << '\n';
    return 1;
  }
  auto model = kivo_wml::model::Document::build(*tree);
  if (!model) {
    err << fmt::format("model: {}", model.error().display_text()) << '\n';
    return 1;
  }
  const auto t0 = Clock::now();
  // Only the layout is timed, not parsing, building or rendering.
  auto [laid, faces] = layout::layout_with_engine(model->value, *tree, opt_view(docx->styles), opt_view(docx->theme),
                                                  opt_view(docx->numbering), opt_view(docx->settings), docx->hf,
                                                  opt_view(docx->footnotes));
  const auto took = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0);
  err << fmt::format("layout: {} trang trong {}", laid.pages.size(), duration_text(took)) << '\n';

  std::uint64_t index = 0;
  if (const auto p = option_value(args, "--page"))
    if (const auto v = parse_count(*p)) index = std::max<std::uint64_t>(*v, 1) - 1;
  // A page past the end falls back to the last page, so --page 9 on a one-page document renders
  // page 1.
  index = std::min<std::uint64_t>(index, laid.pages.size() - 1);
  float dpi = 144.0f;
  if (const auto d = option_value(args, "--dpi"))
    if (const auto v = parse_f32(*d)) dpi = *v;
  // Layout units are 1440 per inch, so 144 dpi gives 0.1 pixel per unit and 72 dpi gives 0.05.
  const float scale = dpi / 1440.0f;

  const render::Pixmap page = render::render_page_with(laid, index, faces, scale, {1, 1, 1, 1}, {});
  // The write happens after layout and rendering, so a bad output path fails with the layout line
  // already on err.
  if (auto w = render::png::write_file(png_path, page); !w) {
    err << fmt::format("png: {}", w.error()) << '\n';
    return 1;
  }
  out << fmt::format("trang {}/{} → {}", index + 1, laid.pages.size(), png_path) << '\n';
  return 0;
}

}  // namespace viewer::cli
