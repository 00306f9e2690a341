// Storage of one evalArith call: its labelled text, lists and group buffer.
// Kept from line to line, one set per nesting depth, so that evaluating a line
// of usual depth allocates nothing once warmed up.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "evaluator/labelledtext.h"
#include "evaluator/reduceops.h"

namespace tvx {

struct CallStorage {
    LabelledText labelled;  // used by calls that normalise and label a text of their own
    OpLists lists;
    std::string groupText;  // the working text handed to a nested call
};

// The storage of the current depth for as long as a call runs.
class StorageLease {
public:
    StorageLease() {
        if (pool().size() <= depth()) pool().push_back(std::make_unique<CallStorage>());
        storage_ = pool()[depth()++].get();
    }
    ~StorageLease() {
        // Storage of deep lines is given back once the line is done.
        if (--depth() == 0 && pool().size() > kKeptDepths) pool().resize(kKeptDepths);
    }
    StorageLease(const StorageLease&) = delete;
    StorageLease& operator=(const StorageLease&) = delete;

    CallStorage& operator*() const { return *storage_; }
    CallStorage* operator->() const { return storage_; }

private:
    static constexpr std::size_t kKeptDepths = 8;
    static std::vector<std::unique_ptr<CallStorage>>& pool() {
        thread_local std::vector<std::unique_ptr<CallStorage>> storage;
        return storage;
    }
    static std::size_t& depth() {
        thread_local std::size_t current = 0;
        return current;
    }
    CallStorage* storage_;
};

}  // namespace tvx
