/*
 * Turns the packed bytes of one numeric field into values in a caller's buffer, piece by piece.
 * append queues the bytes that the remaining records still need, availableRecords tells how many
 * complete records are queued, and decode converts some of them. m_bitPos marks the first
 * undecoded bit in m_queue; records follow each other without gaps, so it need not lie on a byte
 * boundary. Inside decode, decodeInto chooses how raw values are fetched, and convertLoop
 * range-checks and stores them.
 */
#include "platform/e57/bytestreamdecoder.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "platform/e57/e57exception.h"

namespace e57
{
namespace
{

// Zero bytes kept after the queued data so that a value can always be fetched with two 8-byte loads.
constexpr size_t kPadding = 16;

// Width of a stored value, which is kept as its distance from the minimum. For 0 to 100 the range
// is 100 and the answer 7; for -5 to 5 it is 10 and the answer 4. Equal limits give 0: such a
// field is constant and takes no bits.
unsigned BitsFor(int64_t minimum, int64_t maximum)
{
    const uint64_t range = static_cast<uint64_t>(maximum) - static_cast<uint64_t>(minimum); // max - min, no overflow
    unsigned bits = 0;
    // The limit is tested first because shifting a 64-bit value by 64 is undefined.
    while (bits < 64 && (range >> bits) != 0)
        ++bits;
    return bits;
}

// Goes through memcpy because the buffer's stride may put an element at an address that is not
// aligned for T.
template <class T>
void Put(uint8_t* p, T v)
{
    std::memcpy(p, &v, sizeof(T));
}

// The value of whole little-endian bytes at the byte-aligned bit position pos, which it passes.
template <class Raw>
inline uint64_t LoadWhole(const uint8_t* q, uint64_t& pos)
{
    Raw r;
    std::memcpy(&r, q + (pos >> 3), sizeof r);
    pos += 8 * sizeof r;
    return r;
}

template <class Dest>
constexpr bool kIsReal = std::is_floating_point_v<Dest>;

} // namespace

BytestreamDecoder::BytestreamDecoder(const NodeImpl& field, std::string path, uint64_t recordCount)
    : m_path(std::move(path)), m_nodeType(field.type), m_recordCount(recordCount)
{
    switch (field.type)
    {
    case TypeFloat:
        m_encoding = field.precision == PrecisionSingle ? Encoding::Float32 : Encoding::Float64;
        m_bits = field.precision == PrecisionSingle ? 32 : 64;
        break;
    case TypeInteger:
    case TypeScaledInteger:
        m_minimum = field.intMinimum;
        m_maximum = field.intMaximum;
        m_bits = BitsFor(m_minimum, m_maximum);
        // A stored pattern can exceed the maximum only if the range leaves some patterns of its
        // width unused. For 0 to 100, 7 bits reach 127, so values need a check; for 0 to 255, 8
        // bits end exactly at 255 and the check is dropped. Width 64 is handled apart because 1 <<
        // 64 is undefined.
        m_checkMaximum = (static_cast<uint64_t>(m_maximum) - static_cast<uint64_t>(m_minimum)) !=
                         (m_bits == 64 ? ~uint64_t(0) : (uint64_t(1) << m_bits) - 1);
        m_scale = field.scale;
        m_offset = field.offset;
        break;
    default:
        throw E57Exception(ErrorBadPrototype, "field " + m_path + " is not a number");
    }
    // The padding exists before any data arrives, so a zero-bit field can be decoded from an
    // otherwise empty queue with its loads still inside the vector.
    m_queue.assign(kPadding, 0);
}

// Sets where decode stores values; with null, decode passes over records without storing them.
// Mismatched types are refused here once, which spares the loop a test per value.
void BytestreamDecoder::attach(const SourceDestBuffer* dest)
{
    m_dest = dest;
    m_scaledOut = false;
    if (dest == nullptr)
        return;
    const MemoryRepresentation r = dest->memoryRepresentation();
    if (r == UString)
        throw E57Exception(ErrorExpectingUString, "field " + m_path + " is numeric but its buffer holds strings");
    // Without scaling, a scaled integer is delivered as its stored integer and counts as an
    // integer in the check below.
    m_scaledOut = m_nodeType == TypeScaledInteger && dest->doScaling();
    const bool realValue = m_nodeType == TypeFloat || m_scaledOut;
    const bool realBuffer = r == Real32 || r == Real64;
    // A Bool buffer accepts every numeric field without conversion being allowed, as it only
    // records whether the value is nonzero.
    if (r != Bool && realValue != realBuffer && !dest->doConversion())
        throw E57Exception(ErrorConversionRequired, "field " + m_path +
                                                        " needs a conversion to its buffer type, "
                                                        "but the buffer does not allow conversion");
}

// Counts all records not yet decoded, those already queued included: 10 remaining records of 12
// bits need 120 bits.
uint64_t BytestreamDecoder::neededBits() const
{
    const uint64_t remaining = m_recordCount - m_recordsDecoded;
    if (m_bits != 0 && remaining > std::numeric_limits<uint64_t>::max() / m_bits)
        return std::numeric_limits<uint64_t>::max();
    return remaining * m_bits;
}

void BytestreamDecoder::append(const uint8_t* data, size_t size)
{
    // Bytes still needed by the records not yet decoded, beyond those queued.
    const uint64_t queuedBits = uint64_t(m_size) * 8 - m_bitPos;
    const uint64_t need = neededBits();
    if (need <= queuedBits)
        return;
    // Rounded up to whole bytes: with 120 bits needed and 43 queued, 77 are missing and 10 bytes
    // are taken. Input past the last record is thus left out of the queue.
    const uint64_t missingBytes = (need - queuedBits + 7) / 8;
    if (size > missingBytes)
        size = static_cast<size_t>(missingBytes);
    if (size == 0)
        return;
    // Drop the decoded bytes first when they are the larger part, so appends stay amortised.
    const size_t consumed = static_cast<size_t>(m_bitPos / 8);
    // With m_bitPos 83 and m_size 15, 10 bytes are consumed and 5 remain, so they move to the
    // front and m_bitPos becomes 3. Only whole bytes go, because the eleventh still holds
    // undecoded bits.
    if (consumed > 0 && consumed >= m_size - consumed)
    {
        std::memmove(m_queue.data(), m_queue.data() + consumed, m_size - consumed);
        m_size -= consumed;
        m_bitPos -= uint64_t(consumed) * 8;
    }
    m_queue.resize(m_size + size + kPadding);
    std::memcpy(m_queue.data() + m_size, data, size);
    m_size += size;
    // Cleared on every append, because after a move the bytes behind the new end can be leftovers
    // of earlier data.
    std::memset(m_queue.data() + m_size, 0, kPadding);
}

uint64_t BytestreamDecoder::availableRecords() const
{
    const uint64_t remaining = m_recordCount - m_recordsDecoded;
    // A zero-bit field needs no input, so all its records are ready at once; this also avoids
    // dividing by zero.
    if (m_bits == 0)
        return remaining;
    // The division leaves out a record that is only partly queued: 40 bits at 12 bits each are 3
    // records, and the last 4 bits wait for more data.
    const uint64_t have = (uint64_t(m_size) * 8 - m_bitPos) / m_bits;
    return have < remaining ? have : remaining;
}

// Moves the read position only; decode adds the skipped records to m_recordsDecoded.
void BytestreamDecoder::skip(size_t count) { m_bitPos += uint64_t(count) * m_bits; }

// Decodes count records into the buffer from element destIndex on. count must not exceed
// availableRecords(), as it is not checked here. When a value is refused, the exception leaves
// m_bitPos and m_recordsDecoded unchanged, but earlier elements of the buffer may already be
// written.
void BytestreamDecoder::decode(size_t count, size_t destIndex)
{
    if (count == 0)
        return;
    if (m_dest == nullptr)
    {
        skip(count);
    }
    else
    {
        switch (m_dest->memoryRepresentation())
        {
        case Int8:
            decodeInto<int8_t>(count, destIndex);
            break;
        case UInt8:
            decodeInto<uint8_t>(count, destIndex);
            break;
        case Int16:
            decodeInto<int16_t>(count, destIndex);
            break;
        case UInt16:
            decodeInto<uint16_t>(count, destIndex);
            break;
        case Int32:
            decodeInto<int32_t>(count, destIndex);
            break;
        case UInt32:
            decodeInto<uint32_t>(count, destIndex);
            break;
        case Int64:
            decodeInto<int64_t>(count, destIndex);
            break;
        case Bool:
            decodeInto<bool>(count, destIndex);
            break;
        case Real32:
            decodeInto<float>(count, destIndex);
            break;
        case Real64:
            decodeInto<double>(count, destIndex);
            break;
        case UString:
            break;
        }
    }
    m_recordsDecoded += count;
}

// Stores count values, stride bytes apart. Dest and the type that fetch returns, double or
// int64_t, select one branch at compile time, so the loop does not test types for each value.
template <class Dest, class Fetch>
void BytestreamDecoder::convertLoop(size_t count, Dest* out, size_t stride, Fetch fetch)
{
    auto* p = reinterpret_cast<uint8_t*>(out);
    for (size_t i = 0; i < count; ++i, p += stride)
    {
        const auto v = fetch();
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<Dest, bool>)
        {
            Put<bool>(p, v != 0);
        }
        else if constexpr (kIsReal<Dest>)
        {
            if constexpr (std::is_same_v<Dest, float> && std::is_same_v<V, double>)
            {
                // Infinities and NaN pass through; only a finite value too large for a float is
                // refused.
                if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max())
                    throw E57Exception(ErrorReal64TooLarge, "field " + m_path + ": value " + std::to_string(v) +
                                                                " does not fit in a float buffer");
            }
            Put<Dest>(p, static_cast<Dest>(v));
        }
        else if constexpr (std::is_same_v<V, double>)
        {
            // Scaled values round to the nearest integer, floats truncate.
            const double r = m_scaledOut ? std::floor(v + 0.5) : std::trunc(v);
            const double lower = static_cast<double>(std::numeric_limits<Dest>::min());
            // The bound is exclusive because this power of two is exact as a double. The largest
            // int64_t is not: it would round up to 2^63, and an inclusive test would let that
            // value in. As an example of the rounding above, 2.5 becomes 3 when scaled but 2 from
            // a float field.
            const double upperExclusive = std::ldexp(1.0, std::numeric_limits<Dest>::digits);
            // Negated so that NaN, which fails both comparisons, is refused as well.
            if (!(r >= lower && r < upperExclusive))
                throw E57Exception(m_scaledOut ? ErrorScaledValueNotRepresentable : ErrorValueNotRepresentable,
                                   "field " + m_path + ": value " + std::to_string(v) +
                                       " does not fit in its buffer type");
            Put<Dest>(p, static_cast<Dest>(r));
        }
        else
        {
            // The value is an int64_t here, so an int64_t buffer takes everything, while a uint8_t
            // buffer refuses both 300 and -1.
            bool fits;
            if constexpr (std::is_same_v<Dest, int64_t>)
                fits = true;
            else if constexpr (std::is_signed_v<Dest>)
                fits = v >= std::numeric_limits<Dest>::min() && v <= std::numeric_limits<Dest>::max();
            else
                fits = v >= 0 && static_cast<uint64_t>(v) <= std::numeric_limits<Dest>::max();
            if (!fits)
                throw E57Exception(ErrorValueNotRepresentable, "field " + m_path + ": value " + std::to_string(v) +
                                                                   " does not fit in its buffer type");
            Put<Dest>(p, static_cast<Dest>(v));
        }
    }
}

template <class Dest>
void BytestreamDecoder::decodeInto(size_t count, size_t destIndex)
{
    const size_t stride = m_dest->stride();
    // destIndex counts elements and stride counts bytes, so the address is computed on a byte
    // pointer.
    Dest* out = reinterpret_cast<Dest*>(static_cast<uint8_t*>(m_dest->base()) + destIndex * stride);
    const uint8_t* q = m_queue.data();
    if (m_encoding == Encoding::Float64)
    {
        const uint8_t* src = q + m_bitPos / 8;
        if constexpr (std::is_same_v<Dest, double>)
        {
            // Packed elements of the stored type can be copied in one block. With a wider stride
            // that would overwrite whatever lies between the elements.
            if (stride == sizeof(double))
            {
                std::memcpy(out, src, count * sizeof(double));
                m_bitPos += uint64_t(count) * 64;
                return;
            }
        }
        convertLoop(count, out, stride, [&src] {
            double d;
            std::memcpy(&d, src, 8);
            src += 8;
            return d;
        });
        m_bitPos += uint64_t(count) * 64;
        return;
    }
    if (m_encoding == Encoding::Float32)
    {
        const uint8_t* src = q + m_bitPos / 8;
        if constexpr (std::is_same_v<Dest, float>)
        {
            if (stride == sizeof(float))
            {
                std::memcpy(out, src, count * sizeof(float));
                m_bitPos += uint64_t(count) * 32;
                return;
            }
        }
        // Each float is widened to double, which is exact, so convertLoop has only two source
        // types to handle.
        convertLoop(count, out, stride, [&src] {
            float f;
            std::memcpy(&f, src, 4);
            src += 4;
            return static_cast<double>(f);
        });
        m_bitPos += uint64_t(count) * 32;
        return;
    }

    // Members are copied to locals because convertLoop writes through a byte pointer, which may
    // alias them and would force a fresh read for each value. m_bitPos is written back only at the
    // end.
    const unsigned bits = m_bits;
    const uint64_t minimum = static_cast<uint64_t>(m_minimum);
    const int64_t maximum = m_maximum;
    const bool checkMaximum = m_checkMaximum;
    uint64_t pos = m_bitPos;
    // The values of count records through load (the next raw value), then into the buffer; all
    // inlined into the conversion loop, as a call per value costs as much as its decoding.
    const auto run = [&](auto load) __attribute__((always_inline))
    {
        auto fetchValue = [&]() __attribute__((always_inline))
        {
            // The addition is unsigned so that it may wrap: with minimum -5, a raw 3 gives -2.
            const int64_t v = static_cast<int64_t>(load() + minimum);
            if (checkMaximum && v > maximum)
                throw E57Exception(ErrorValueOutOfBounds, "field " + m_path + ": stored value " + std::to_string(v) +
                                                              " is above its maximum " + std::to_string(maximum));
            return v;
        };
        if (m_scaledOut)
        {
            const double scale = m_scale, offset = m_offset;
            convertLoop(
                count, out, stride, [&]() __attribute__((always_inline)) {
                    return static_cast<double>(fetchValue()) * scale + offset;
                });
        }
        else
        {
            convertLoop(count, out, stride, fetchValue);
        }
    };
    if constexpr (std::is_same_v<Dest, double>)
    {
        // 32-bit scaled integers of the int32 range, the usual scanner field, into packed doubles:
        // every raw value is in range, and the loop is simple enough to vectorise.
        if (m_scaledOut && bits == 32 && pos % 8 == 0 && stride == sizeof(double) &&
            m_minimum == std::numeric_limits<int32_t>::min() && maximum == std::numeric_limits<int32_t>::max())
        {
            const uint8_t* src = q + (pos >> 3);
            const double scale = m_scale, offset = m_offset;
            for (size_t i = 0; i < count; ++i)
            {
                uint32_t raw;
                std::memcpy(&raw, src + 4 * i, 4);
                // Flipping the top bit equals adding the int32 minimum modulo 2^32: raw 0 becomes
                // -2147483648 and raw 0x80000000 becomes 0.
                out[i] = static_cast<double>(static_cast<int32_t>(raw ^ 0x80000000u)) * scale + offset;
            }
            m_bitPos = pos + 32 * uint64_t(count);
            return;
        }
    }
    // Whole bytes on byte boundaries, as scanners write 8-, 16- and 32-bit fields: plain loads.
    if (pos % 8 == 0 && bits == 32)
        run([&]() __attribute__((always_inline)) { return LoadWhole<uint32_t>(q, pos); });
    else if (pos % 8 == 0 && bits == 16)
        run([&]() __attribute__((always_inline)) { return LoadWhole<uint16_t>(q, pos); });
    else if (pos % 8 == 0 && bits == 8)
        run([&]() __attribute__((always_inline)) { return LoadWhole<uint8_t>(q, pos); });
    else
    {
        const uint64_t mask = bits == 64 ? ~uint64_t(0) : (uint64_t(1) << bits) - 1;
        run([&]() __attribute__((always_inline)) {
            // Splits the bit position into a byte and a shift: position 13 is byte 1, shift 5.
            const size_t byte = static_cast<size_t>(pos >> 3);
            const unsigned shift = static_cast<unsigned>(pos & 7);
            uint64_t w;
            std::memcpy(&w, q + byte, 8);
            uint64_t raw = w >> shift;
            // A value can reach into a ninth byte: with shift 7 and 60 bits, the load gives the
            // low 57 and the next byte the top 3. As bits is at most 64, shift is at least 1 here
            // and the left shift stays below 64.
            if (shift + bits > 64)
                raw |= uint64_t(q[byte + 8]) << (64 - shift);
            pos += bits;
            // The mask removes bits of the following records, which the load brought along.
            return raw & mask;
        });
    }
    m_bitPos = pos;
}

} // namespace e57
