#include "startup.h"

#include <algorithm>
#include <ostream>

namespace viewer {

int run(std::span<const std::string> args, std::ostream& out) {
  // The version option beats every other option, wherever it stands.
  bool wants_version = std::any_of(args.begin(), args.end(),
                                   [](const std::string& a) { return a == "--version" || a == "-V"; });
  if (wants_version) {
    out << kVersion << '\n';
    return 0;
  }
  // The window program and the other modes are not part of this build yet.
  out << "Kivo Vededo " << kVersion << ": chưa có cửa sổ; dùng --version\n";
  return 0;
}

}  // namespace viewer
