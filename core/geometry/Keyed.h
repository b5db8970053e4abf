// Results of one picture kept by a key, for points that come again: the
// net's two families of curves cross at every point, and a point projected
// and mapped for its first curve is looked up for its second. The drawing
// gives the same key to the same point within one picture; Clear forgets
// everything when the picture's set-up changes. A result is kept only once
// it has been computed without a fault, so a lookup never hides one.
#pragma once

#include <cstdint>

using TPointKey = std::int32_t;
constexpr TPointKey NoKey = -1;

template <class TValue>
class TKeyed {
public:
    static constexpr TPointKey Capacity = 1024;

    bool Find(TPointKey Key, TValue& Value) const
    {
        if (Key < 0 || Key >= Capacity || Stamps[Key] != Now)
            return false;
        Value = Values[Key];
        return true;
    }
    void Keep(TPointKey Key, const TValue& Value)
    {
        if (Key < 0 || Key >= Capacity)
            return;
        Values[Key] = Value;
        Stamps[Key] = Now;
    }
    void Clear() { ++Now; }

private:
    TValue Values[Capacity];
    std::uint32_t Stamps[Capacity] = {};
    std::uint32_t Now = 1;
};
