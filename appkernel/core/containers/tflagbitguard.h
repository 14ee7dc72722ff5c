#pragma once
// Holds run-time flag bits of a record type (tVertex<float>, cMeshTriangle) for one traversal and
// gives them back when it ends, also when an exception leaves the traversal.

template <typename tRecord>
class tFlagBitGuard
{
public:
    using tBits = decltype(tRecord::TakeFlagBit());

    tFlagBitGuard() : m_Bits(tRecord::TakeFlagBit()) {}
    ~tFlagBitGuard()
    {
        if (m_Bits != 0)
            tRecord::ReleaseFlagBit(m_Bits);
    }
    tFlagBitGuard(const tFlagBitGuard&) = delete;
    tFlagBitGuard& operator=(const tFlagBitGuard&) = delete;

    // 0 when no bit was free: the traversal must not use it as a mark.
    tBits Get() const { return m_Bits; }
    explicit operator bool() const { return m_Bits != 0; }

private:
    tBits m_Bits;
};
