/*
 * Reads shape-definition XML into Geometry values. DefReader narrows a pull parser that keeps
 * prefixes to start, empty, end and end-of-input events, each with its prefix-free local name and,
 * for start and empty tags, the raw tag text that attr scans for attributes. parse_preset_body is
 * entered just after a shape's start tag and hands each known child list to a helper that consumes
 * events up to that list's end tag, so all helpers share one reader position and must stop exactly
 * there. Any XML error or early end of input comes back as a GeomError and ends the whole parse.
 */
#include "reader.h"

#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "kivo_base/utf8.h"
#include "kivo_dml/geom/num.h"
#include "kivo_xmltree/tag.h"

namespace kivo_dml::geom::reader {

namespace {

// Drops any prefix up to the first colon, e.g. a:gd becomes gd, so element names compare without
// namespaces.
std::string start_name(std::string_view qname) {
  const auto colon = qname.find(':');
  // Each invalid byte becomes its own U+FFFD.
  return kivo::utf8::to_utf8_lossy(colon == std::string_view::npos ? qname : qname.substr(colon + 1),
                                   kivo::utf8::Replace::EachByte);
}

// Same prefix stripping for attribute keys, without UTF-8 repair.
std::string local_of_key(std::string_view key) {
  const auto colon = key.find(':');
  return std::string(colon == std::string_view::npos ? key : key.substr(colon + 1));
}

// Attribute-value normalisation: line ends and literal white space become spaces,
// references are replaced (a reference to a white-space character stays as is).
std::optional<std::string> decode_value(std::string_view raw) {
  // Invalid UTF-8 anywhere rejects the whole value, which attr then passes over.
  if (!kivo::utf8::is_utf8(raw)) return std::nullopt;
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if (c == '\r') {
      out.push_back(' ');
      // A CR LF pair yields one space, e.g. "a", CR, LF, "b" gives "a b".
      if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
    } else if (c == '\n' || c == '\t') {
      out.push_back(' ');
    } else if (c == '&') {
      // The text between & and ; goes to append_reference; a missing semicolon or a rejected
      // reference makes the whole value undecodable.
      const auto semi = raw.find(';', i + 1);
      if (semi == std::string_view::npos) return std::nullopt;
      if (!kivo_xmltree::tree::append_reference(out, raw.substr(i + 1, semi - i - 1))) return std::nullopt;
      i = semi;
    } else if (c == '<') {
      // A raw < is not allowed in an attribute value.
      return std::nullopt;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

GeomError eof_in(std::string_view ctx, std::string_view place) {
  return GeomError::bad_formula(std::string(ctx), fmt::format("EOF som trong {}", place));
}

// The fallback covers both an absent attribute and one whose value cannot be decoded.
std::string attr_or(std::string_view tag, std::string_view local, std::string_view fallback) {
  auto v = attr(tag, local);
  return v ? std::move(*v) : std::string(fallback);
}

// Declares var##_r for the event result and var as a reference into it, returning the error from
// the enclosing function, which therefore must return an expected with GeomError as its error
// type.
#define KIVO_TRY_EV(var, r, ctx)        \
  auto var##_r = (r).next(ctx);         \
  if (!var##_r) return std::unexpected(var##_r.error()); \
  Ev& var = *var##_r

// Must be called just after a Start event has been consumed; depth 1 stands for that element. For
// <a><b/><c></c></a> after <a>: <b/> leaves 1, <c> makes 2, </c> 1, </a> 0 and returns, leaving
// the reader after </a>.
std::expected<void, GeomError> skip_subtree(DefReader& r, std::string_view ctx) {
  int depth = 1;
  for (;;) {
    KIVO_TRY_EV(ev, r, ctx);
    switch (ev.kind) {
      case EvKind::Start: ++depth; break;
      case EvKind::End:
        if (--depth == 0) return {};
        break;
      case EvKind::Empty: break;
      case EvKind::Eof: return std::unexpected(eof_in(ctx, "skip_subtree"));
    }
  }
}

// Absent edges default to the guide names l, t, r, b, which the built-ins resolve to the full box.
TextRect parse_rect(std::string_view tag) {
  return {attr_or(tag, "l", "l"), attr_or(tag, "t", "t"), attr_or(tag, "r", "r"), attr_or(tag, "b", "b")};
}

std::expected<Guide, GeomError> parse_gd(std::string_view tag, std::string_view ctx) {
  auto name = attr(tag, "name");
  if (!name) return std::unexpected(GeomError::bad_formula(std::string(ctx), "gd thieu attr name"));
  auto fmla_text = attr(tag, "fmla");
  // A missing fmla is reported with the guide's name as detail.
  if (!fmla_text) return std::unexpected(GeomError::bad_formula(std::string(ctx), *name));
  auto fmla = parse_fmla(*fmla_text, ctx, *name);
  if (!fmla) return std::unexpected(fmla.error());
  return Guide{std::move(*name), std::move(*fmla)};
}

// Entered after the list's start tag; guides keep document order. Other start tags are not
// skipped, so their children are scanned at this level, and the list ends at the first end tag
// named list_name.
std::expected<std::vector<Guide>, GeomError> parse_guide_list(DefReader& r, std::string_view ctx,
                                                              std::string_view list_name) {
  std::vector<Guide> out;
  for (;;) {
    KIVO_TRY_EV(ev, r, ctx);
    switch (ev.kind) {
      case EvKind::Start:
      case EvKind::Empty:
        if (ev.local == "gd") {
          auto g = parse_gd(ev.tag, ctx);
          if (!g) return std::unexpected(g.error());
          out.push_back(std::move(*g));
          // A gd with open and close tags has its content skipped, so its end tag is not seen
          // here.
          if (ev.kind == EvKind::Start) {
            if (auto s = skip_subtree(r, ctx); !s) return std::unexpected(s.error());
          }
        }
        break;
      case EvKind::End:
        if (ev.local == list_name) return out;
        break;
      case EvKind::Eof: return std::unexpected(eof_in(ctx, list_name));
    }
  }
}

// Only empty pos elements count and the last one wins; x and y default to "0". Reaching elem's end
// tag with no pos is an error.
std::expected<PtText, GeomError> parse_pos_until(DefReader& r, std::string_view ctx, std::string_view elem) {
  std::optional<PtText> pos;
  for (;;) {
    KIVO_TRY_EV(ev, r, ctx);
    switch (ev.kind) {
      case EvKind::Empty:
        if (ev.local == "pos") pos = PtText{attr_or(ev.tag, "x", "0"), attr_or(ev.tag, "y", "0")};
        break;
      case EvKind::Start: break;
      case EvKind::End:
        if (ev.local == elem) {
          if (pos) return std::move(*pos);
          return std::unexpected(GeomError::bad_formula(std::string(ctx), fmt::format("{} thieu pos", elem)));
        }
        break;
      case EvKind::Eof: return std::unexpected(eof_in(ctx, elem));
    }
  }
}

// Handle attributes stay optional strings, absent when missing or undecodable; the position is
// read up to the handle's own end tag. Empty handle elements carry no pos and are dropped.
std::expected<std::vector<AdjustHandle>, GeomError> parse_handle_list(DefReader& r, std::string_view ctx) {
  std::vector<AdjustHandle> out;
  for (;;) {
    KIVO_TRY_EV(ev, r, ctx);
    switch (ev.kind) {
      case EvKind::Start:
        if (ev.local == "ahXY") {
          AdjustHandleXy h{attr(ev.tag, "gdRefX"), attr(ev.tag, "minX"), attr(ev.tag, "maxX"),
                           attr(ev.tag, "gdRefY"), attr(ev.tag, "minY"), attr(ev.tag, "maxY"), {}};
          auto pos = parse_pos_until(r, ctx, "ahXY");
          if (!pos) return std::unexpected(pos.error());
          h.pos = std::move(*pos);
          out.emplace_back(std::move(h));
        } else if (ev.local == "ahPolar") {
          AdjustHandlePolar h{attr(ev.tag, "gdRefR"),   attr(ev.tag, "minR"),   attr(ev.tag, "maxR"),
                              attr(ev.tag, "gdRefAng"), attr(ev.tag, "minAng"), attr(ev.tag, "maxAng"), {}};
          auto pos = parse_pos_until(r, ctx, "ahPolar");
          if (!pos) return std::unexpected(pos.error());
          h.pos = std::move(*pos);
          out.emplace_back(std::move(h));
        }
        break;
      case EvKind::Empty: break;
      case EvKind::End:
        if (ev.local == "ahLst") return out;
        break;
      case EvKind::Eof: return std::unexpected(eof_in(ctx, "ahLst"));
    }
  }
}

std::expected<std::vector<CxnSite>, GeomError> parse_cxn_list(DefReader& r, std::string_view ctx) {
  std::vector<CxnSite> out;
  for (;;) {
    KIVO_TRY_EV(ev, r, ctx);
    switch (ev.kind) {
      case EvKind::Start:
        if (ev.local == "cxn") {
          CxnSite site{attr_or(ev.tag, "ang", "0"), {}};
          auto pos = parse_pos_until(r, ctx, "cxn");
          if (!pos) return std::unexpected(pos.error());
          site.pos = std::move(*pos);
          out.push_back(std::move(site));
        }
        break;
      case EvKind::Empty:
        // An empty cxn has no pos child, so it is placed at the top-left guides l, t.
        if (ev.local == "cxn") out.push_back(CxnSite{attr_or(ev.tag, "ang", "0"), PtText{"l", "t"}});
        break;
      case EvKind::End:
        if (ev.local == "cxnLst") return out;
        break;
      case EvKind::Eof: return std::unexpected(eof_in(ctx, "cxnLst"));
    }
  }
}

// Collects empty pt elements up to elem's end tag; a missing x or y becomes "0".
std::expected<std::vector<PtText>, GeomError> parse_pt_list(DefReader& r, std::string_view ctx,
                                                            std::string_view elem) {
  std::vector<PtText> pts;
  for (;;) {
    KIVO_TRY_EV(ev, r, ctx);
    switch (ev.kind) {
      case EvKind::Empty:
        if (ev.local == "pt") pts.push_back(PtText{attr_or(ev.tag, "x", "0"), attr_or(ev.tag, "y", "0")});
        break;
      case EvKind::Start: break;
      case EvKind::End:
        if (ev.local == elem) return pts;
        break;
      case EvKind::Eof: return std::unexpected(eof_in(ctx, elem));
    }
  }
}

std::expected<PtText, GeomError> parse_single_pt(DefReader& r, std::string_view ctx, std::string_view elem) {
  auto pts = parse_pt_list(r, ctx, elem);
  if (!pts) return std::unexpected(pts.error());
  if (pts->empty()) return std::unexpected(GeomError::bad_formula(std::string(ctx), fmt::format("{} thieu pt", elem)));
  // Points beyond the first are ignored.
  return std::move(pts->front());
}

std::expected<std::vector<PtText>, GeomError> parse_exact_pts(DefReader& r, std::string_view ctx,
                                                              std::string_view elem, std::size_t n) {
  auto pts = parse_pt_list(r, ctx, elem);
  if (!pts) return std::unexpected(pts.error());
  // e.g. a quadBezTo with three pt elements fails, naming 2 needed and 3 found.
  if (pts->size() != n) {
    return std::unexpected(
        GeomError::bad_formula(std::string(ctx), fmt::format("{} can {} pt, co {}", elem, n, pts->size())));
  }
  return pts;
}

// An absent or non-numeric attribute yields no size rather than an error; a number beyond 2^53 is
// an error, and others round to the nearest integer, e.g. 21600.6 becomes 21601.
std::expected<std::optional<std::int64_t>, GeomError> parse_local_box_dim(std::string_view tag, std::string_view ctx,
                                                                          std::string_view name) {
  auto text = attr(tag, name);
  if (!text) return std::nullopt;
  auto v = num::parse_number(*text);
  if (!v) return std::nullopt;
  auto checked = num::require_within(*v, num::kBound53, ctx, name, *text);
  if (!checked) return std::unexpected(checked.error());
  return static_cast<std::int64_t>(std::round(*checked));
}

// An absent attribute counts as true; any value other than "true" or "1" is false.
bool true_or_one(const std::optional<std::string>& v) { return !v || *v == "true" || *v == "1"; }

std::expected<PathSpec, GeomError> path_spec_from_attrs(std::string_view tag, std::string_view ctx,
                                                        std::vector<PathCmd> cmds) {
  PathSpec p;
  auto w = parse_local_box_dim(tag, ctx, "w");
  if (!w) return std::unexpected(w.error());
  auto h = parse_local_box_dim(tag, ctx, "h");
  if (!h) return std::unexpected(h.error());
  p.w = *w;
  p.h = *h;
  p.cmds = std::move(cmds);
  // fill is false only for exactly "none"; an absent attribute compares unequal and gives true.
  p.fill = attr(tag, "fill") != std::optional<std::string>("none");
  p.stroke = true_or_one(attr(tag, "stroke"));
  p.extrusion_ok = true_or_one(attr(tag, "extrusionOk"));
  return p;
}

// Entered after a path start tag; ends at the first end tag named path. Unknown child elements are
// skipped with their content, and moveTo or lnTo written as empty tags carry no point and are
// dropped.
std::expected<std::vector<PathCmd>, GeomError> parse_path_cmds(DefReader& r, std::string_view ctx) {
  std::vector<PathCmd> cmds;
  for (;;) {
    KIVO_TRY_EV(ev, r, ctx);
    switch (ev.kind) {
      case EvKind::Start:
        if (ev.local == "moveTo" || ev.local == "lnTo") {
          auto pt = parse_single_pt(r, ctx, ev.local);
          if (!pt) return std::unexpected(pt.error());
          if (ev.local == "moveTo") cmds.emplace_back(PathMoveTo{std::move(*pt)});
          else cmds.emplace_back(PathLnTo{std::move(*pt)});
        } else if (ev.local == "quadBezTo") {
          auto pts = parse_exact_pts(r, ctx, ev.local, 2);
          if (!pts) return std::unexpected(pts.error());
          cmds.emplace_back(PathQuadBezTo{std::move((*pts)[0]), std::move((*pts)[1])});
        } else if (ev.local == "cubicBezTo") {
          auto pts = parse_exact_pts(r, ctx, ev.local, 3);
          if (!pts) return std::unexpected(pts.error());
          cmds.emplace_back(PathCubicBezTo{std::move((*pts)[0]), std::move((*pts)[1]), std::move((*pts)[2])});
        } else if (auto s = skip_subtree(r, ctx); !s) {
          return std::unexpected(s.error());
        }
        break;
      case EvKind::Empty:
        if (ev.local == "arcTo") {
          // Missing arc attributes default to "0".
          cmds.emplace_back(PathArcTo{attr_or(ev.tag, "wR", "0"), attr_or(ev.tag, "hR", "0"),
                                      attr_or(ev.tag, "stAng", "0"), attr_or(ev.tag, "swAng", "0")});
        } else if (ev.local == "close") {
          cmds.emplace_back(PathClose{});
        }
        break;
      case EvKind::End:
        if (ev.local == "path") return cmds;
        break;
      case EvKind::Eof: return std::unexpected(eof_in(ctx, "path"));
    }
  }
}

std::expected<std::vector<PathSpec>, GeomError> parse_path_list(DefReader& r, std::string_view ctx) {
  std::vector<PathSpec> out;
  for (;;) {
    KIVO_TRY_EV(ev, r, ctx);
    switch (ev.kind) {
      case EvKind::Start:
        if (ev.local == "path") {
          // The tag view points into the reader's input bytes, so it stays valid while
          // parse_path_cmds advances the reader, and its attributes are read only after the
          // commands.
          const std::string_view tag = ev.tag;
          auto cmds = parse_path_cmds(r, ctx);
          if (!cmds) return std::unexpected(cmds.error());
          auto path_def = path_spec_from_attrs(tag, ctx, std::move(*cmds));
          if (!path_def) return std::unexpected(path_def.error());
          out.push_back(std::move(*path_def));
        }
        break;
      case EvKind::Empty:
        if (ev.local == "path") {
          // An empty path element gives a path with no commands, but its attributes still apply.
          auto path_def = path_spec_from_attrs(ev.tag, ctx, {});
          if (!path_def) return std::unexpected(path_def.error());
          out.push_back(std::move(*path_def));
        }
        break;
      case EvKind::End:
        if (ev.local == "pathLst") return out;
        break;
      case EvKind::Eof: return std::unexpected(eof_in(ctx, "pathLst"));
    }
  }
}

}  // namespace

// Prefixes are kept by the pull parser and stripped by start_name; m_bytes is kept to slice raw
// tag text, so the input must outlive the reader.
DefReader::DefReader(std::string_view bytes)
    : m_bytes(bytes), m_reader(bytes, kivo_xmlpull::Options{.check_end_names = true, .namespace_aware = false}) {}

std::expected<Ev, GeomError> DefReader::next(std::string_view ctx) {
  for (;;) {
    auto ev = m_reader.next();
    if (!ev) {
      // ctx names the element being parsed, so the XML error is placed in context.
      return std::unexpected(GeomError::bad_formula(std::string(ctx), fmt::format("loi xml: {}", ev.error().message)));
    }
    switch (ev->kind) {
      case kivo_xmlpull::EventKind::StartTag:
        // The tag slice spans the raw bytes between the event's start and end offsets, which attr
        // scans for attributes.
        return Ev{EvKind::Start, start_name(ev->name), m_bytes.substr(ev->start, ev->end - ev->start)};
      case kivo_xmlpull::EventKind::EmptyTag:
        return Ev{EvKind::Empty, start_name(ev->name), m_bytes.substr(ev->start, ev->end - ev->start)};
      case kivo_xmlpull::EventKind::EndTag:
        // End tags carry no attribute text.
        return Ev{EvKind::End, start_name(ev->name), {}};
      case kivo_xmlpull::EventKind::End:
        return Ev{EvKind::Eof, {}, {}};
      default:
        break;  // text, references, comments, declarations: read past
    }
  }
}

// Returns the first attribute whose local name matches and whose value decodes; unreadable items
// and undecodable values are passed over and the scan continues.
std::optional<std::string> attr(std::string_view tag, std::string_view local) {
  kivo_xmlpull::AttributeReader attrs(tag, /*check_duplicates=*/true);
  while (auto item = attrs.next()) {
    if (!*item) continue;  // unreadable: as if absent
    const auto& a = **item;
    if (local_of_key(a.key) != local) continue;
    if (auto v = decode_value(a.value)) return v;
  }
  return std::nullopt;
}

// Entered after the shape's start tag; returns at the first end tag named name. A later list of
// the same kind replaces an earlier one, a rect start tag gives its edges and has its content
// skipped, and unknown children are skipped whole.
std::expected<Geometry, GeomError> parse_preset_body(DefReader& r, std::string_view name) {
  Geometry g;
  for (;;) {
    KIVO_TRY_EV(ev, r, name);
    switch (ev.kind) {
      case EvKind::Start:
        if (ev.local == "rect") {
          g.rect = parse_rect(ev.tag);
          if (auto s = skip_subtree(r, name); !s) return std::unexpected(s.error());
        } else if (ev.local == "avLst" || ev.local == "gdLst") {
          auto list = parse_guide_list(r, name, ev.local);
          if (!list) return std::unexpected(list.error());
          (ev.local == "avLst" ? g.av_lst : g.gd_lst) = std::move(*list);
        } else if (ev.local == "ahLst") {
          auto list = parse_handle_list(r, name);
          if (!list) return std::unexpected(list.error());
          g.ah_lst = std::move(*list);
        } else if (ev.local == "cxnLst") {
          auto list = parse_cxn_list(r, name);
          if (!list) return std::unexpected(list.error());
          g.cxn_lst = std::move(*list);
        } else if (ev.local == "pathLst") {
          auto list = parse_path_list(r, name);
          if (!list) return std::unexpected(list.error());
          g.path_lst = std::move(*list);
        } else if (auto s = skip_subtree(r, name); !s) {
          return std::unexpected(s.error());
        }
        break;
      case EvKind::Empty:
        if (ev.local == "rect") g.rect = parse_rect(ev.tag);
        break;
      case EvKind::End:
        if (ev.local == name) return g;
        break;
      case EvKind::Eof: return std::unexpected(eof_in(name, "preset body"));
    }
  }
}

}  // namespace kivo_dml::geom::reader
