// An argument of a late-bound remote call, by value or by reference.
#pragma once

#include "platform/Variant.h"

#include <utility>

namespace client {

// A by-reference argument points at the caller's variable, which the reply overwrites.
class RemoteArgument {
public:
    enum Kind { Value, VariantRef, IntegerRef, TextRef };

    static RemoteArgument byValue(platform::Variant value) { return {Value, std::move(value), nullptr}; }
    static RemoteArgument variantRef(platform::Variant& target) { return {VariantRef, {}, &target}; }
    // Travels as a 32-bit integer; the variable holds the integer before and after the call.
    static RemoteArgument integerRef(platform::Variant& target) { return {IntegerRef, {}, &target}; }
    // Travels as a text; the variable holds the text before and after the call.
    static RemoteArgument textRef(platform::Variant& target) { return {TextRef, {}, &target}; }

    Kind kind() const { return kind_; }
    bool isReference() const { return kind_ != Value; }
    const platform::Variant& current() const { return target_ ? *target_ : value_; }
    void assign(platform::Variant value) const { *target_ = std::move(value); }
    // Gives the variable the new value and hands its old one back, storage and all.
    void exchange(platform::Variant& value) const { std::swap(*target_, value); }

private:
    RemoteArgument(Kind kind, platform::Variant value, platform::Variant* target)
        : kind_(kind), value_(std::move(value)), target_(target) {}

    Kind kind_;
    platform::Variant value_;
    platform::Variant* target_;
};

} // namespace client
