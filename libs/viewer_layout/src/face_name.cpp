#include "viewer_layout/face_name.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <ostream>
#include <unordered_map>

#include "kivo_base/panic.h"

namespace viewer::layout {

namespace {

// Names live in fixed blocks that never move, so a reader finds a name by its
// handle with one atomic load and no lock.
constexpr std::uint32_t kBlockBits = 10;
constexpr std::uint32_t kBlockSize = 1u << kBlockBits;
constexpr std::uint32_t kBlocks = 1024;

struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

class NameTable {
public:
  NameTable() {
    // Handle 0 is the empty name.
    m_blocks[0].store(new std::string[kBlockSize], std::memory_order_release);
    m_count = 1;
  }

  std::uint32_t intern(std::string_view name) {
    if (name.empty()) return 0;
    std::lock_guard lock(m_mutex);
    if (auto it = m_ids.find(name); it != m_ids.end()) return it->second;
    const std::uint32_t id = m_count;
    if (id >= kBlockSize * kBlocks) kivo::panic("bảng tên mặt chữ đã đầy: tên mặt chữ phải là khoá của bảng mặt chữ");
    std::string* block = m_blocks[id >> kBlockBits].load(std::memory_order_relaxed);
    if (!block) {
      block = new std::string[kBlockSize];
      m_blocks[id >> kBlockBits].store(block, std::memory_order_release);
    }
    std::string& slot = block[id & (kBlockSize - 1)];
    slot = std::string(name);
    m_ids.emplace(std::string_view(slot), id);
    ++m_count;
    return id;
  }

  const std::string& name(std::uint32_t id) const {
    return m_blocks[id >> kBlockBits].load(std::memory_order_acquire)[id & (kBlockSize - 1)];
  }

private:
  std::mutex m_mutex;
  std::unordered_map<std::string_view, std::uint32_t, NameHash, std::equal_to<>> m_ids;  // views into the blocks
  std::uint32_t m_count = 0;
  std::array<std::atomic<std::string*>, kBlocks> m_blocks{};
};

// Never destroyed: names handed out stay readable during static destruction.
NameTable& table() {
  static NameTable* t = new NameTable;
  return *t;
}

}  // namespace

FaceName::FaceName(std::string_view name) : m_id(table().intern(name)) {}

const std::string& FaceName::str() const { return table().name(m_id); }

std::ostream& operator<<(std::ostream& os, FaceName name) { return os << name.view(); }

}  // namespace viewer::layout
