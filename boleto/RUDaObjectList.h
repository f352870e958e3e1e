#pragma once
// Owning list of objects with stable addresses: the model hands out references to
// the entries it creates (titles, answers, rejections), so entries never move.
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <vector>

namespace boleto {

template <class T>
class TObjectList {
 public:
  // Appends an object and returns its index.
  int Add(std::unique_ptr<T> item) {
    items_.push_back(std::move(item));
    return static_cast<int>(items_.size()) - 1;
  }
  // Creates an empty entry, appends it and returns it.
  template <class... A>
  T& New(A&&... args) {
    items_.push_back(std::make_unique<T>(std::forward<A>(args)...));
    return *items_.back();
  }
  int Count() const { return static_cast<int>(items_.size()); }
  bool Empty() const { return items_.empty(); }
  T& operator[](int i) { return *items_.at(static_cast<std::size_t>(i)); }
  const T& operator[](int i) const { return *items_.at(static_cast<std::size_t>(i)); }
  T& GetObject(int i) { return (*this)[i]; }
  void SetObject(int i, std::unique_ptr<T> item) { items_.at(static_cast<std::size_t>(i)) = std::move(item); }
  int IndexOf(const T* item) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (items_[i].get() == item) return static_cast<int>(i);
    return -1;
  }
  void Clear() { items_.clear(); }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<std::unique_ptr<T>> items_;
};

}  // namespace boleto
