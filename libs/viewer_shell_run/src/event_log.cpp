#include "viewer_shell_run/event_log.h"

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace viewer::shell {

std::optional<std::filesystem::path> state_dir() {
  namespace fs = std::filesystem;
  fs::path base;
  if (const char* v = std::getenv("KIVO_STATE_DIR"))
    base = v;
  else if (const char* home = std::getenv("HOME"); home && *home)
    base = fs::path(home) / ".kivo-trial";
  else
    return std::nullopt;
  if (base.empty()) return std::nullopt;
  std::error_code ec;
  if (!fs::is_directory(base, ec)) {
    fs::create_directories(base, ec);
    if (ec) return std::nullopt;
    fs::permissions(base, fs::perms::owner_all, fs::perm_options::replace, ec);
  }
  return base;
}

namespace {

void append_json_string(std::string& out, std::string_view s) {
  out += nlohmann::json(std::string(s)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void append_value(std::string& out, const present::EventValue& v) {
  struct V {
    std::string& out;
    void operator()(std::nullptr_t) const { out += "null"; }
    void operator()(bool b) const { out += b ? "true" : "false"; }
    void operator()(std::uint64_t n) const { out += fmt::format("{}", n); }
    void operator()(std::int64_t n) const { out += fmt::format("{}", n); }
    void operator()(double d) const { out += std::isfinite(d) ? fmt::format("{}", d) : "null"; }
    void operator()(const std::string& s) const { append_json_string(out, s); }
    void operator()(const std::vector<std::string>& list) const {
      out += '[';
      for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) out += ',';
        append_json_string(out, list[i]);
      }
      out += ']';
    }
  };
  std::visit(V{out}, v);
}

}  // namespace

std::string event_line(std::string_view name, const present::EventFields& fields, std::uint64_t ts) {
  std::vector<std::pair<std::string, present::EventValue>> all;
  for (const auto& f : fields)
    if (f.first != "ev" && f.first != "ts") all.push_back(f);
  all.emplace_back("ev", std::string(name));
  all.emplace_back("ts", ts);
  std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string out = "{";
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (i) out += ',';
    append_json_string(out, all[i].first);
    out += ':';
    append_value(out, all[i].second);
  }
  return out + "}";
}

void log_event(std::string_view name, const present::EventFields& fields) {
  const auto dir = state_dir();
  if (!dir) return;
  const auto secs = std::chrono::duration_cast<std::chrono::seconds>(
      std::chrono::system_clock::now().time_since_epoch()).count();
  const std::string line = event_line(name, fields, secs > 0 ? std::uint64_t(secs) : 0) + "\n";
  if (std::FILE* f = std::fopen((*dir / "events.jsonl").c_str(), "ab")) {
    (void)std::fwrite(line.data(), 1, line.size(), f);
    (void)std::fclose(f);
  }
}

}  // namespace viewer::shell
