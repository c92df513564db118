// Handles of one kind (streams or add-ons), looked up under a lock. A caller
// gets a shared_ptr, so an object freed through its handle while another thread
// still uses it lives until that use ends; a freed handle is never found again.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace lirra::engine {

template <typename T>
class HandleTable {
public:
    // Handles count up from `first`, so two tables can hand out distinct ranges.
    explicit HandleTable(uint32_t first) : next_(first), first_(first) {}

    uint32_t Add(std::shared_ptr<T> item) {
        std::lock_guard lock(mutex_);
        uint32_t handle = next_;
        while (handle == 0 || items_.contains(handle)) handle = handle == UINT32_MAX ? first_ : handle + 1;
        next_ = handle + 1;
        items_.emplace(handle, std::move(item));
        return handle;
    }

    std::shared_ptr<T> Find(uint32_t handle) const {
        std::lock_guard lock(mutex_);
        const auto it = items_.find(handle);
        return it == items_.end() ? nullptr : it->second;
    }

    std::shared_ptr<T> Remove(uint32_t handle) {
        std::lock_guard lock(mutex_);
        const auto it = items_.find(handle);
        if (it == items_.end()) return nullptr;
        std::shared_ptr<T> item = std::move(it->second);
        items_.erase(it);
        return item;
    }

    std::vector<std::shared_ptr<T>> RemoveAll() {
        std::lock_guard lock(mutex_);
        std::vector<std::shared_ptr<T>> all;
        all.reserve(items_.size());
        for (auto& [handle, item] : items_) all.push_back(std::move(item));
        items_.clear();
        return all;
    }

    std::vector<std::pair<uint32_t, std::shared_ptr<T>>> Snapshot() const {
        std::lock_guard lock(mutex_);
        return {items_.begin(), items_.end()};
    }

private:
    mutable std::mutex mutex_;
    std::unordered_map<uint32_t, std::shared_ptr<T>> items_;
    uint32_t next_;
    const uint32_t first_;
};

}  // namespace lirra::engine
