// What the window needs of an open document, and how a file becomes one.
//
// The window shell draws pages through OpenedDocument::render_page and never
// sees the document model; the opener behind DocumentOpener does the loading,
// the model and the layout.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace viewer::shell {

/// A premultiplied RGBA picture, 4 bytes a pixel, rows of 4 * width bytes.
struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;

  /// A width x height image filled with one colour (bytes r, g, b, a); sides
  /// are capped at 16384 and a side of 0 becomes 1.
  static RgbaImage filled(std::uint32_t width, std::uint32_t height, std::uint32_t rgba_word);
};

class OpenedDocument {
public:
  virtual ~OpenedDocument() = default;
  virtual const std::string& display_name() const = 0;
  virtual std::uint64_t page_count() const = 0;
  /// Page size in twips (width, height).
  virtual std::pair<double, double> page_size_twips() const = 0;
  virtual bool editable() const = 0;
  /// True when the document holds edits not yet saved (and is untitled or not:
  /// the recovery policy is the shell's).
  virtual bool has_unsaved_edits() const = 0;
  /// Page `index` drawn at `ppt` pixels per twip on its paper.
  virtual RgbaImage render_page(std::uint64_t index, float ppt) const = 0;
};

/// What a successful open reports in the "open" event.
struct OpenStats {
  std::uint64_t bytes = 0;
  std::uint64_t load_ms = 0, engine_ms = 0, layout_ms = 0;
};

/// Why an open failed.
struct OpenFailure {
  std::string user_text;  // a UI text in the current language
  std::string detail;     // developer detail, e.g. "cannot read the file: ..."
  std::uint64_t bytes = 0;
};

struct Opened {
  std::unique_ptr<OpenedDocument> doc;
  OpenStats stats;
};

class DocumentOpener {
public:
  virtual ~DocumentOpener() = default;
  virtual std::expected<Opened, OpenFailure> open(const std::filesystem::path& path) = 0;
};

/// The .docx opener: load, model, layout.
std::unique_ptr<DocumentOpener> make_docx_opener();

}  // namespace viewer::shell
