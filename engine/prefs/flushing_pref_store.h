#pragma once
// A store that tells someone after each successful Save, so a copy elsewhere (the browser's
// IndexedDB behind the web build's files) can follow every flush the game makes.
#include <functional>
#include <memory>

#include "engine/prefs/pref_store.h"

namespace eng {

class FlushingPrefStore final : public PrefStore {
public:
    FlushingPrefStore(std::unique_ptr<PrefStore> inner, std::function<void()> onSaved)
        : mInner(std::move(inner)), mOnSaved(std::move(onSaved)) {}

    int GetInt(std::string_view key, int fallback = 0) override {
        return mInner->GetInt(key, fallback);
    }
    void SetInt(std::string_view key, int value) override { mInner->SetInt(key, value); }
    std::string GetString(std::string_view key, std::string_view fallback = "") override {
        return mInner->GetString(key, fallback);
    }
    void SetString(std::string_view key, std::string_view value) override {
        mInner->SetString(key, value);
    }
    bool HasKey(std::string_view key) override { return mInner->HasKey(key); }
    void DeleteKey(std::string_view key) override { mInner->DeleteKey(key); }
    void DeleteAll() override { mInner->DeleteAll(); }
    // Tells only when the inner store made the writes durable: a failed save has nothing new
    // to copy.
    bool Save() override {
        const bool saved = mInner->Save();
        if (saved && mOnSaved) mOnSaved();
        return saved;
    }
    void Checkpoint() override { mInner->Checkpoint(); }
    PrefStoreCondition Condition() const override { return mInner->Condition(); }

private:
    std::unique_ptr<PrefStore> mInner;
    std::function<void()> mOnSaved;
};

}  // namespace eng
