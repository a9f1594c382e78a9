#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// The scene manager's global key/value store, used as the service registry. It owns what it holds;
// values live until the app ends. Keys keep the order in which they were first set.
class Registry {
public:
    Registry() = default;
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    template <class T>
    T& set(std::string key, std::unique_ptr<T> value) {
        T& ref = *value;
        put(std::move(key), std::make_unique<Holder<T>>(std::move(value)));
        return ref;
    }
    // The value under `key` when it is there and of type T, otherwise nullptr.
    template <class T>
    T* get(std::string_view key) const {
        auto* holder = dynamic_cast<Holder<T>*>(find(key));
        return holder ? holder->value.get() : nullptr;
    }
    bool has(std::string_view key) const { return find(key) != nullptr; }
    std::vector<std::string> keys() const;
    void clear();

private:
    struct HolderBase {
        virtual ~HolderBase() = default;
    };
    template <class T>
    struct Holder : HolderBase {
        explicit Holder(std::unique_ptr<T> v) : value(std::move(v)) {}
        std::unique_ptr<T> value;
    };
    void put(std::string key, std::unique_ptr<HolderBase> holder);
    HolderBase* find(std::string_view key) const;

    std::vector<std::pair<std::string, std::unique_ptr<HolderBase>>> entries_;
};

}  // namespace eng
