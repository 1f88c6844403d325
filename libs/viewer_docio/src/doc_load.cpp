/*
 * Loads a .docx file into its parts under size limits, then builds the editable model from them.
 * load_docx reads a regular file fully, checking it against the file-size limit, and passes the
 * bytes to load_bytes. load_bytes parses the ZIP, requires the main part, then reads the headers,
 * footers and images named by the main part's relationships, followed by the optional parts. All
 * inflated bytes are charged to one Budget, so parts read earlier win when the total runs out.
 * edit_doc turns the resulting DocParts into an EditDoc and copies header and footer bytes into
 * its store.
 */
#include "viewer_docio/doc_load.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include <fmt/format.h>

#include "entries.h"

namespace viewer::doc_load {

namespace {

using kivo_opc::error::OpcError;
using kivo_opc::package::Package;
using kivo_opc::package::Relationship;
using kivo_opc::raw::Entry;
using kivo_opc::raw::RawZip;
namespace hf_parts = layout::hf_parts;
namespace drawing = layout::drawing;
using docio::entry_named;
using docio::entry_of_part;

// The order fixes which DocParts field each part fills in load_bytes: styles, theme, numbering,
// settings, footnotes.
constexpr std::string_view kOptionalParts[] = {"word/styles.xml", "word/theme/theme1.xml", "word/numbering.xml",
                                               "word/settings.xml", "word/footnotes.xml"};

// Integer division rounds down, so 1.5 MiB is shown as 1.
std::uint64_t mib(std::uint64_t bytes) { return bytes / (1024 * 1024); }

/// The main part's relationships; none when they cannot be read.
std::vector<Relationship> main_relationships(const Package& package) {
  // Unreadable relationships give an empty list, so the document loads without headers, footers or
  // images rather than failing.
  auto rels = package.relationships(kMainRels);
  return rels ? std::move(*rels) : std::vector<Relationship>{};
}

/// A header or footer target as a part name: leading "/" removed, else under "word/".
std::string hf_part_name(std::string_view target) {
  // Examples: "/word/header1.xml" gives "word/header1.xml", "header1.xml" gives
  // "word/header1.xml", and a target made only of slashes gives "". Unlike image_part_name, "."
  // and ".." are not resolved.
  if (target.starts_with('/')) {
    const std::size_t first = target.find_first_not_of('/');
    return std::string(first == std::string_view::npos ? std::string_view() : target.substr(first));
  }
  return fmt::format("word/{}", target);
}

/// An image target as a part name: one leading "/" removed, else under "word/",
/// then "." and empty segments dropped and ".." taking back the segment before it.
std::string image_part_name(std::string_view target) {
  // Example: "../media/a.png" becomes "word/../media/a.png". The ".." removes "word", leaving
  // "media/a.png". A ".." with nothing before it is ignored.
  const std::string joined = target.starts_with('/') ? std::string(target.substr(1)) : fmt::format("word/{}", target);
  std::vector<std::string_view> kept;
  std::string_view rest = joined;
  while (true) {
    const std::size_t slash = rest.find('/');
    const std::string_view seg = rest.substr(0, slash);
    if (seg == "..") {
      if (!kept.empty()) kept.pop_back();
    } else if (!seg.empty() && seg != ".") {
      kept.push_back(seg);
    }
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  std::string out;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i) out += '/';
    out += kept[i];
  }
  return out;
}

/// Counts every byte the load inflates against the total limit. Once a part would
/// cross it, that part and every later secondary part are dropped, with one warning.
class Budget {
public:
  Budget(const LoadOptions& options) : m_options(options) {}

  /// Whether `entry` may still be read; counts it when it may.
  bool take(const Entry& entry) {
    if (m_exhausted) return false;
    // Compared against the remaining room instead of adding to m_used. Example: limit 100 MiB, 90
    // used, entry 20 MiB: 20 > 10, so it is refused. After that every call returns false at once,
    // so only one warning is printed.
    if (entry.uncompressed_size > m_options.limits.total_bytes - m_used) {
      m_exhausted = true;
      warn(fmt::format("cảnh báo: tổng dữ liệu giải nén vượt {} MiB tại {} — bỏ phần còn lại",
                       mib(m_options.limits.total_bytes), entry.name));
      return false;
    }
    m_used += entry.uncompressed_size;
    return true;
  }
  // Sets rather than adds, so it must run before any take. The main part is charged by the bytes
  // actually read.
  void count_main(std::uint64_t size) { m_used = size; }

  void warn(std::string_view line) const {
    // The caller's sink takes the warning when one is set; otherwise the line goes to stderr.
    if (m_options.warn) {
      m_options.warn(line);
      return;
    }
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  }

private:
  const LoadOptions& m_options;
  std::uint64_t m_used = 0;
  bool m_exhausted = false;
};

/// The content of the entry for a part name, within the budget; none when the part
/// is missing, unreadable or over the budget.
std::optional<std::string> read_part(const RawZip& zip, const Entry* entry, Budget& budget) {
  // The budget is charged before the bytes are read, so an entry that fails to read still uses up
  // its share.
  if (!entry || !budget.take(*entry)) return std::nullopt;
  auto bytes = zip.entry_bytes(entry->index);
  if (!bytes) return std::nullopt;
  return std::move(*bytes);
}

void collect_headers_footers(const RawZip& zip, const std::vector<Relationship>& rels, const LoadLimits& limits,
                             Budget& budget, hf_parts::HfParts& hf) {
  // Several references to one part share a single buffer, read and charged once.
  std::map<std::string, hf_parts::PartBytes, std::less<>> cache;
  std::uint32_t count = 0;
  for (const Relationship& rel : rels) {
    if (rel.external) continue;
    const bool header = rel.rel_type.ends_with("/header");
    if (!header && !rel.rel_type.ends_with("/footer")) continue;
    // The limit counts references, including those to missing parts. Reaching it ends the scan, so
    // later references are all dropped.
    if (count >= limits.hf_refs) {
      budget.warn(fmt::format("cảnh báo: quá {} ref header/footer — bỏ phần dư", limits.hf_refs));
      return;
    }
    ++count;  // a reference whose part is missing counts too
    const std::string name = hf_part_name(rel.target);
    hf_parts::PartBytes bytes;
    if (auto it = cache.find(name); it != cache.end()) {
      bytes = it->second;
    } else {
      auto read = read_part(zip, entry_of_part(zip, name), budget);
      if (!read) continue;
      bytes = std::make_shared<const std::string>(std::move(*read));
      cache.emplace(name, bytes);
    }
    hf_parts::HfParts::add_reference(header ? hf.headers : hf.footers, name, rel.id, std::move(bytes));
  }
}

drawing::SharedImageTable collect_images(const RawZip& zip, const std::vector<Relationship>& rels,
                                         const LoadLimits& limits, Budget& budget) {
  auto table = std::make_shared<drawing::ImageTable>();
  std::map<std::string, drawing::ImageBytes, std::less<>> cache;
  std::uint64_t total = 0;
  // When KIVO_IMG_DBG is set at all, images whose part cannot be read are reported on stderr.
  const bool debug = std::getenv("KIVO_IMG_DBG") != nullptr;
  for (const Relationship& rel : rels) {
    if (rel.external || !rel.rel_type.ends_with("/image")) continue;
    // The limit counts table entries, keyed by relationship id.
    if (table->size() >= limits.images) {
      budget.warn(fmt::format("cảnh báo: quá {} ref ảnh trong {} — bỏ phần dư", limits.images, kMainRels));
      break;
    }
    const std::string name = image_part_name(rel.target);
    drawing::ImageBytes bytes;
    if (auto it = cache.find(name); it != cache.end()) {
      bytes = it->second;
    } else {
      const Entry* entry = entry_of_part(zip, name);
      // std::min keeps the subtraction from underflowing. Example: limit 50 MiB, 45 used, entry 10
      // MiB: 10 > 5, so this image and all later ones are dropped. A missing entry skips the check
      // and is skipped below.
      if (entry && entry->uncompressed_size > limits.image_bytes - std::min(total, limits.image_bytes)) {
        budget.warn(fmt::format("cảnh báo: tổng ảnh vượt {} MiB tại {} — bỏ ảnh còn lại", mib(limits.image_bytes),
                                name));
        break;
      }
      auto read = read_part(zip, entry, budget);
      if (!read) {
        if (debug) std::fprintf(stderr, "[img] media: %s → %s: part không có\n", rel.id.c_str(), name.c_str());
        continue;
      }
      // The image total grows by the bytes actually read, not by the declared size.
      total += read->size();
      bytes = std::make_shared<const std::vector<std::uint8_t>>(read->begin(), read->end());
      cache.emplace(name, bytes);
    }
    (*table)[rel.id] = drawing::ImageRef{std::move(bytes)};
  }
  return table;
}

}  // namespace

std::string LoadError::display_text() const {
  struct Visitor {
    std::string operator()(const Io& e) const { return fmt::format("cannot read the file: {}", e.error.message()); }
    std::string operator()(const Opc& e) const { return fmt::format("opc: {}", e.error.display_text()); }
    std::string operator()(const TooLarge& e) const {
      return fmt::format("{} is too large to open: {} bytes, over the limit of {} bytes for one document", e.part,
                         e.size, e.limit);
    }
  };
  return std::visit(Visitor{}, value);
}

std::expected<DocParts, LoadError> load_docx(const std::filesystem::path& path, const LoadOptions& options) {
  const auto fail = [](int err) {
    return std::unexpected(LoadError{LoadError::Io{std::error_code(err, std::system_category())}});
  };
  // Non-blocking, so that a named pipe cannot hold the open; only regular files are read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return fail(errno);
  const auto close_and_fail = [&](int err) {
    ::close(fd);
    return fail(err);
  };
  struct stat st {};
  if (::fstat(fd, &st) != 0) return close_and_fail(errno);
  if (S_ISDIR(st.st_mode)) return close_and_fail(EISDIR);
  if (!S_ISREG(st.st_mode)) return close_and_fail(EINVAL);
  const auto size = static_cast<std::uint64_t>(st.st_size);
  // The size from fstat is checked first, so an oversized file is refused without reading it.
  if (size > options.limits.file_bytes) {
    ::close(fd);
    return std::unexpected(LoadError{LoadError::TooLarge{path.filename().string(), size, options.limits.file_bytes}});
  }
  // The buffer starts at the stat size. If the file grows while being read, the buffer grows in 64
  // KiB steps, and a full buffer that has reached the limit fails with EFBIG.
  std::string bytes(static_cast<std::size_t>(size), '\0');
  std::size_t have = 0;
  while (true) {
    if (have == bytes.size()) {
      if (bytes.size() >= options.limits.file_bytes) return close_and_fail(EFBIG);  // it grew meanwhile
      bytes.resize(bytes.size() + 65536);
    }
    const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
    if (n < 0) {
      // A read interrupted by a signal is retried.
      if (errno == EINTR) continue;
      return close_and_fail(errno);
    }
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
  }
  ::close(fd);
  // Trims the buffer to the bytes actually read, for a file that shrank after fstat.
  bytes.resize(have);
  return load_bytes(std::move(bytes), options);
}

std::expected<DocParts, LoadError> load_bytes(std::string bytes, const LoadOptions& options) {
  auto zip = RawZip::parse(std::move(bytes));
  if (!zip) return std::unexpected(LoadError{LoadError::Opc{std::move(zip.error())}});
  Package package(std::move(*zip));
  const RawZip& raw = package.zip();

  const Entry* main = entry_named(raw, kMainPart);
  if (!main) return std::unexpected(LoadError{LoadError::Opc{OpcError::PartNotFound{std::string(kMainPart)}}});
  // The main part's declared size is checked before it is inflated. Because it is read outside the
  // Budget, it cannot be skipped the way secondary parts are.
  if (main->uncompressed_size > options.limits.total_bytes)
    return std::unexpected(
        LoadError{LoadError::TooLarge{std::string(kMainPart), main->uncompressed_size, options.limits.total_bytes}});
  auto document = raw.entry_bytes(main->index);
  if (!document) return std::unexpected(LoadError{LoadError::Opc{std::move(document.error())}});

  Budget budget(options);
  // The main part counts against the same total, so headers, footers, images and optional parts
  // share only what is left.
  budget.count_main(document->size());

  layout::hf_parts::HfParts hf;
  const std::vector<Relationship> rels = main_relationships(package);
  collect_headers_footers(raw, rels, options.limits, budget, hf);
  hf.images = collect_images(raw, rels, options.limits, budget);

  // Optional parts are read last and get whatever budget remains. A part that is missing or over
  // budget stays none.
  std::optional<std::string> optional[std::size(kOptionalParts)];
  for (std::size_t i = 0; i < std::size(kOptionalParts); ++i)
    optional[i] = read_part(raw, entry_named(raw, kOptionalParts[i]), budget);

  return DocParts{std::move(*document), std::move(optional[0]), std::move(optional[1]), std::move(optional[2]),
                  std::move(optional[3]), std::move(hf),        std::move(optional[4]), std::move(package)};
}

// Returns none only when the core rejects the main part. Style and numbering attach results are
// discarded, so a bad style sheet or numbering part still yields a model. The header and footer
// store is cleared, then each loaded part is entered in both the loaded and current maps with the
// same bytes.
std::optional<kivo_doc::EditDoc> edit_doc(const DocParts& parts) {
  auto doc = kivo_doc::EditDoc::create(parts.document);
  if (!doc) return std::nullopt;
  std::vector<std::string> names;
  names.reserve(parts.package.zip().entries().size());
  for (const Entry& e : parts.package.zip().entries()) names.push_back(e.name);
  doc->set_package_parts(std::string(kMainPart), std::move(names));
  if (parts.styles) (void)doc->attach_styles(*parts.styles);
  if (parts.numbering) (void)doc->attach_numbering(*parts.numbering, "word/numbering.xml");
  auto& store = doc->hf_store();
  store.loaded.clear();
  store.current.clear();
  for (const auto* list : {&parts.hf.headers, &parts.hf.footers}) {
    for (const auto& part : *list) {
      store.loaded[part.name] = part.bytes;
      store.current[part.name] = part.bytes;
    }
  }
  return std::optional<kivo_doc::EditDoc>(std::move(*doc));
}

}  // namespace viewer::doc_load
