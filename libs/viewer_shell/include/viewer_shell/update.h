// The update results that the check and download threads send back, and the
// update state they move. Every message carries the check cycle that started
// its thread; a message of another cycle is stale and dropped.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace viewer::shell::update {

struct Version {
  std::uint32_t major = 0, minor = 0, patch = 0;
  friend auto operator<=>(const Version&, const Version&) = default;
};
/// "major.minor.patch".
std::string to_text(Version v);

inline constexpr Version kRunningVersion{0, 1, 7};

/// A verified release description.
struct Manifest {
  Version version;
  std::string artifact;  // where the installer comes from
  friend bool operator==(const Manifest&, const Manifest&) = default;
};

/// Why a check or download was refused; `debug` is written into log fields.
struct Rejection {
  std::string debug;
  friend bool operator==(const Rejection&, const Rejection&) = default;
};

struct CheckUpToDate {};
struct CheckOffered { Manifest manifest; };
struct CheckRejected { Rejection why; };
struct Downloaded { std::string installer; };
struct DownloadRejected { Rejection why; };
using UpdateMsg = std::variant<CheckUpToDate, CheckOffered, CheckRejected, Downloaded, DownloadRejected>;

namespace state {
struct Idle { friend bool operator==(const Idle&, const Idle&) = default; };
struct Checking { friend bool operator==(const Checking&, const Checking&) = default; };
struct Downloading { Manifest manifest; friend bool operator==(const Downloading&, const Downloading&) = default; };
struct Ready { Manifest manifest; std::string installer; friend bool operator==(const Ready&, const Ready&) = default; };
struct Snoozed { Version offered; friend bool operator==(const Snoozed&, const Snoozed&) = default; };
struct Failed { Rejection why; friend bool operator==(const Failed&, const Failed&) = default; };
struct Installing { Version version; friend bool operator==(const Installing&, const Installing&) = default; };
}  // namespace state
using UpdateState = std::variant<state::Idle, state::Checking, state::Downloading, state::Ready, state::Snoozed,
                                 state::Failed, state::Installing>;

/// The current check cycle.
struct UpdateCycle {
  std::uint32_t number = 0;
  bool ready_announced = false;
  bool manual = false;
};

/// A snooze of the offered version until a Unix time.
struct Snooze {
  Version version;
  std::uint64_t until = 0;  // Unix seconds
};

}  // namespace viewer::shell::update
