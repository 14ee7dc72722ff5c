// Curve records: every class round-trips through its stream blocks at the current and the older
// revisions, unknown type GUIDs and damaged records fail the read without desynchronising or
// allocating ahead of the data, and the layout is the stored one.

#include <cstring>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "curvefixtures.h"
#include "sketch/curves/st_tarccurve.h"
#include "sketch/curves/st_tcircle.h"
#include "sketch/curves/st_tellipse.h"
#include "sketch/curves/st_tlinecurve.h"
#include "sketch/curves/st_tpartialellipse.h"
#include "sketch/stream/curvefactory.h"
#include "sketch/stream/curvetypeguids.h"
#include "streams/cmemorybinstream.h"

using namespace curvetest;

namespace
{
using tBytes = std::vector<std::uint8_t>;

// One turned and shifted frame shared by the stored curves, so an entry that is dropped, reordered
// or left at its default shows up in the comparison. It is built on the first call and stays the
// same for the whole run.
const tMatrix34d& CurveFrame()
{
    static const tMatrix34d frame = TurnedFrame(0.7, {1, 2, 3});
    return frame;
}

// Two section polylines, the second without vertices, each with its own frame.
void AddSectionPolylines(ST_ICurve& curve)
{
    tSectionPolyline first;
    first.SetFrame(TurnedFrame(0.2, {0, 0, 1}));
    for (const tVector3f& p : {tVector3f(1, 2, 3), tVector3f(4, 5, 6), tVector3f(-1, 0.5f, 2)})
        first.AddPoint3f(p);
    curve.GetPolylines().Add(first);
    tSectionPolyline empty;
    // A polyline without vertices still takes up its vertex count and its frame, 4 + 96 bytes, so
    // a reader that skipped the frame of an empty polyline would lose its place here.
    empty.SetFrame(TurnedFrame(-1.0, {7, 8, 9}));
    curve.GetPolylines().Add(empty);
}

// One kind of curve to store. The name labels failures, and make builds a fresh curve on each
// call, so a test may change its curve without affecting later ones.
struct stCurveCase
{
    const char* name;
    std::function<std::unique_ptr<ST_ICurve>()> make;
};

// The table holds builders, not curves. A class added here is picked up by the round-trip,
// older-revision, sequence and truncation tests; the spline is not among them.
const std::vector<stCurveCase>& CurveCases()
{
    static const std::vector<stCurveCase> cases = {
        {"line",
         [] {
             auto line = std::make_unique<ST_TLineCurve>();
             EXPECT_TRUE(line->Set({1, 1, 0}, {4, 5, 0}, CurveFrame(), 0.0f));
             return std::unique_ptr<ST_ICurve>(std::move(line));
         }},
        {"arc",
         [] {
             auto arc = std::make_unique<ST_TArcCurve>();
             // The points lie on a circle of radius 2 about (1, 0): from the right, over the top,
             // to the left, which makes a half circle.
             EXPECT_TRUE(arc->SetThreePoints({3, 0, 0}, {1, 2, 0}, {-1, 0, 0}, CurveFrame(), false));
             return std::unique_ptr<ST_ICurve>(std::move(arc));
         }},
        {"closed arc",
         [] {
             auto arc = std::make_unique<ST_TArcCurve>();
             // Same points as the open arc; only the last argument differs, so the two cases
             // together show whether closedness survives the stream.
             EXPECT_TRUE(arc->SetThreePoints({3, 0, 0}, {1, 2, 0}, {-1, 0, 0}, CurveFrame(), true));
             return std::unique_ptr<ST_ICurve>(std::move(arc));
         }},
        {"circle",
         [] {
             auto circle = std::make_unique<ST_TCircle>();
             EXPECT_TRUE(circle->SetThreePoints({3, 0, 0}, {1, 2, 0}, {-1, 0, 0}, CurveFrame()));
             return std::unique_ptr<ST_ICurve>(std::move(circle));
         }},
        {"ellipse",
         [] {
             auto ellipse = std::make_unique<ST_TEllipse>();
             // The centre is (2, 1) and the third point lies (-1, 2) from it, at right angles to
             // the axis direction (2, 1). Both radii therefore come out as the square root of 5,
             // on a slanted axis.
             EXPECT_TRUE(ellipse->SetFromThreePoints(CurveFrame(), {0, 0, 0}, {4, 2, 0}, {1, 3, 0}));
             return std::unique_ptr<ST_ICurve>(std::move(ellipse));
         }},
        {"elliptical arc",
         [] {
             auto arc = std::make_unique<ST_TPartialEllipse>();
             // The ellipse has to be set first, because PointAtAngle takes the arc's three points
             // from its centre and radii. Going from 0 through -2.0 to 1.5 is only possible
             // clockwise, so this case stores a sense of -1 and covers 2 pi - 1.5, about 4.78.
             EXPECT_TRUE(arc->SetFromThreePoints(CurveFrame(), {0, 0, 0}, {4, 0, 0}, {2, 1, 0}));
             EXPECT_TRUE(arc->SetArcFromPoints(CurveFrame(), arc->PointAtAngle(0.0), arc->PointAtAngle(-2.0),
                                               arc->PointAtAngle(1.5)));
             return std::unique_ptr<ST_ICurve>(std::move(arc));
         }},
    };
    return cases;
}

// Adds the data common to all classes to a curve from the table: two polylines, a user word whose
// four bytes all differ, and a cleared section-sketch flag. A fresh line writes that flag as 1, so
// the cleared one is not the default. Tests that care about the flag set it again afterwards.
std::unique_ptr<ST_ICurve> MakeStoredCurve(const stCurveCase& c)
{
    std::unique_ptr<ST_ICurve> curve = c.make();
    AddSectionPolylines(*curve);
    curve->SetUserWord(0xDEADBEEF);
    curve->SetSectionSketch(false);
    return curve;
}

// The bytes of one complete record, beginning with the type GUID that ReadCurveRecord uses to
// choose the class.
tBytes Record(const ST_ICurve& curve)
{
    cMemoryBinStream stream;
    EXPECT_TRUE(curve.Write(stream));
    return stream.TakeBytes();
}

// Offset of the section-sketch flag in a record of the current layout.
std::size_t FlagOffset(const ST_ICurve& curve)
{
    // GUID and polyline count come first. Each polyline adds its vertex count, a frame of 12
    // doubles and three floats per vertex; then follow the curve's frame, three points and the
    // user word. With the polylines of AddSectionPolylines this is 20 + 136 + 100 + 96 + 72 + 4 =
    // 428. Data of a single class lies behind the flag, so the sum holds for all of them.
    std::size_t offset = 16 + 4;
    for (const tSectionPolyline& p : curve.GetPolylinesConst())
        offset += 4 + 96 + 12 * p.vertices.size();
    return offset + 96 + 3 * 24 + 4;
}

// The record as a writer before the section-sketch flag wrote it.
tBytes WithoutFlag(const ST_ICurve& curve)
{
    tBytes bytes = Record(curve);
    const std::size_t at = FlagOffset(curve);
    // The flag takes four bytes. Whatever a class stores behind it moves up, which is where a
    // reader of the older layout looks for it.
    bytes.erase(bytes.begin() + at, bytes.begin() + at + 4);
    return bytes;
}

// Compares without a tolerance: the twelve doubles are stored as they are, so reading must return
// the same values.
void ExpectSameFrame(const tMatrix34d& a, const tMatrix34d& b)
{
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(a.e[i], b.e[i]) << i;
}

// Compares a curve that was read with the one that was written. The expected flag is passed in
// rather than taken from the written curve, because older records do not carry it. Points get a
// small tolerance, which leaves room for values computed again after reading, while stored values
// are compared exactly. A failed ASSERT leaves only this helper; the calling test goes on.
void ExpectSameCurve(const ST_ICurve& read, const ST_ICurve& written, bool sectionFlag)
{
    GUID a, b;
    EXPECT_TRUE(read.GetTypeGUID(a) == written.GetTypeGUID(b));
    ExpectSameFrame(read.GetFrame(), written.GetFrame());
    ExpectNear(read.GetStart(), written.GetStart(), 1e-12);
    ExpectNear(read.GetEnd(), written.GetEnd(), 1e-12);
    ExpectNear(read.GetMidPoint(), written.GetMidPoint(), 1e-12);
    ExpectNear(read.GetCentre(), written.GetCentre(), 1e-12);
    EXPECT_DOUBLE_EQ(read.GetRadius(), written.GetRadius());
    EXPECT_EQ(read.IsClosed(), written.IsClosed());
    EXPECT_EQ(read.GetUserWord(), written.GetUserWord());
    EXPECT_EQ(read.IsSectionSketch(), sectionFlag);
    EXPECT_EQ(read.IsValid(), written.IsValid());
    const tSectionPolylines& rp = read.GetPolylinesConst();
    const tSectionPolylines& wp = written.GetPolylinesConst();
    // The loop below indexes both lists with one counter, so unequal sizes must end the comparison
    // here.
    ASSERT_EQ(rp.GetSize(), wp.GetSize());
    for (std::uint32_t i = 0; i < rp.GetSize(); ++i)
    {
        ExpectSameFrame(rp[i].frame, wp[i].frame);
        // Reading marks the frame as set for the polyline without vertices too.
        EXPECT_EQ(rp[i].frameSet, 1);
        ASSERT_EQ(rp[i].vertices.size(), wp[i].vertices.size());
        for (std::size_t k = 0; k < rp[i].vertices.size(); ++k)
            EXPECT_EQ(rp[i].vertices[k].GetPosition(), wp[i].vertices[k].GetPosition());
    }
    if (const ST_TEllipse* e = written.AsEllipse())
    {
        // The written curve decides which class checks run. The curve read must then offer the
        // same view, and that is asserted before the pointer is used.
        const ST_TEllipse* r = read.AsEllipse();
        ASSERT_NE(r, nullptr);
        ExpectNear(r->GetAxis(), e->GetAxis(), 1e-15);
        EXPECT_EQ(r->GetFirstRadius(), e->GetFirstRadius());
        EXPECT_EQ(r->GetSecondRadius(), e->GetSecondRadius());
    }
    if (const ST_TPartialEllipse* e = written.AsPartialEllipse())
    {
        const ST_TPartialEllipse* r = read.AsPartialEllipse();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->GetStartAngle(), e->GetStartAngle());
        EXPECT_EQ(r->GetEndAngle(), e->GetEndAngle());
        EXPECT_EQ(r->GetSense(), e->GetSense());
    }
}

// Reads one record and the sentinel word written after it.
std::unique_ptr<ST_ICurve> ReadWithSentinel(tBytes bytes, std::uint32_t version, std::uint32_t revision)
{
    // The sentinel shows that the reader takes exactly one record. If it stops four bytes early,
    // the word read next is the tail of the record; if it reads too far, the sentinel is damaged
    // or gone. The bytes come in by value, so appending does not alter the caller's record.
    const std::uint32_t sentinel = 0x5E5E5E5E;
    const auto* p = reinterpret_cast<const std::uint8_t*>(&sentinel);
    bytes.insert(bytes.end(), p, p + 4);
    cMemoryBinStream stream(std::move(bytes));
    std::unique_ptr<ST_ICurve> curve = ReadCurveRecord(stream, version, revision);
    std::uint32_t after = 0;
    EXPECT_TRUE(stream.Read(&after, 4, nullptr));
    EXPECT_EQ(after, sentinel);
    EXPECT_TRUE(stream.IsEOF());
    return curve;
}
} // namespace

TEST(CurveStream, EveryClassRoundTripsAtTheCurrentRevision)
{
    for (const stCurveCase& c : CurveCases())
    {
        SCOPED_TRACE(c.name);
        for (bool flag : {false, true})
        {
            // Both flag values are needed: a reader that ignored the stored word and used a
            // constant would still pass with one of them.
            std::unique_ptr<ST_ICurve> written = MakeStoredCurve(c);
            written->SetSectionSketch(flag);
            const std::unique_ptr<ST_ICurve> read =
                ReadWithSentinel(Record(*written), CurveStreamVersion, CurveStreamRevision);
            ASSERT_NE(read, nullptr);
            EXPECT_TRUE(read->IsValid());
            ExpectSameCurve(*read, *written, flag);
        }
    }
}

TEST(CurveStream, OlderRevisionsHaveNoSectionSketchFlag)
{
    // The flag exists from version 1, revision 8. The version counts before the revision: 0.11 has
    // no flag although 11 is above 8, and 1.7 is the last step without it. The pair 2.12 stands
    // for anything newer.
    const struct
    {
        std::uint32_t version, revision;
        bool hasFlag;
    } revisions[] = {{1, 11, true}, {1, 8, true}, {1, 7, false}, {0, 11, false}, {0, 4, false}, {2, 12, true}};
    for (const stCurveCase& c : CurveCases())
    {
        for (const auto& r : revisions)
        {
            SCOPED_TRACE(testing::Message() << c.name << " " << r.version << "." << r.revision);
            std::unique_ptr<ST_ICurve> written = MakeStoredCurve(c);
            // Set to true on purpose. Where the record has no flag, the curve must read back as
            // false, which cannot be mistaken for the written value.
            written->SetSectionSketch(true);
            // The bytes must match the revision passed to the reader; otherwise it would be off by
            // four bytes and the sentinel check would fail.
            const tBytes bytes = r.hasFlag ? Record(*written) : WithoutFlag(*written);
            const std::unique_ptr<ST_ICurve> read = ReadWithSentinel(bytes, r.version, r.revision);
            ASSERT_NE(read, nullptr);
            ExpectSameCurve(*read, *written, r.hasFlag);
        }
    }
}

TEST(CurveStream, RecordsFollowEachOtherWithoutGaps)
{
    cMemoryBinStream stream;
    std::vector<std::unique_ptr<ST_ICurve>> written;
    for (const stCurveCase& c : CurveCases())
    {
        written.push_back(MakeStoredCurve(c));
        // The records are placed back to back with no length or separator between them, so a
        // reader that is off by one byte in one class spoils the records after it.
        const tBytes bytes = WithoutFlag(*written.back());
        ASSERT_TRUE(stream.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()), nullptr));
    }
    ASSERT_TRUE(stream.Rewind());
    for (const auto& curve : written)
    {
        const std::unique_ptr<ST_ICurve> read = ReadCurveRecord(stream, 1, 7);
        ASSERT_NE(read, nullptr);
        ExpectSameCurve(*read, *curve, false);
    }
    EXPECT_TRUE(stream.IsEOF());
}

// Checks the written bytes against fixed offsets. A round trip alone would still pass if Write and
// the reader were changed in the same way, but data stored earlier would no longer load.
TEST(CurveStream, LayoutOfALineRecord)
{
    ST_TLineCurve line;
    ASSERT_TRUE(line.Set({1, 2, 0}, {3, 4, 0}, tMatrix34d(), 0.0f));
    line.SetUserWord(0x01020304);
    const tBytes bytes = Record(line);
    // With no polylines there is nothing between the count and the curve's frame, so the record is
    // 196 bytes long.
    ASSERT_EQ(bytes.size(), 16u + 4 + 96 + 72 + 4 + 4);
    // Spelled out byte by byte instead of using LineCurveGUID, so that a change to the constant is
    // noticed as well.
    const std::uint8_t guid[] = {0x5f, 0x34, 0xe6, 0x0d, 0x18, 0xfe, 0x58, 0x48,
                                 0x98, 0x6a, 0xce, 0x6f, 0x2c, 0x0f, 0xa1, 0x57};
    EXPECT_EQ(std::memcmp(bytes.data(), guid, 16), 0);
    // The values are copied out because they are not aligned: the first point starts at byte 116,
    // which is not a multiple of 8.
    double value;
    // Start, then end, then mid.
    std::memcpy(&value, bytes.data() + 16 + 4 + 96, 8);
    EXPECT_EQ(value, 1.0);
    std::memcpy(&value, bytes.data() + 16 + 4 + 96 + 24, 8);
    EXPECT_EQ(value, 3.0);
    std::memcpy(&value, bytes.data() + 16 + 4 + 96 + 48, 8);
    // The x of the mid point, halfway between 1 and 3.
    EXPECT_EQ(value, 2.0);
    std::uint32_t word;
    std::memcpy(&word, bytes.data() + 16 + 4 + 96 + 72, 4);
    EXPECT_EQ(word, 0x01020304u);
    std::memcpy(&word, bytes.data() + 16 + 4 + 96 + 72 + 4, 4);
    // The section-sketch flag is a full four-byte word at offset 192. The test did not set it, so
    // 1 is what a new line writes.
    EXPECT_EQ(word, 1u);
}

TEST(CurveStream, CircleExtraByteIsWrittenAsOneAndNotRead)
{
    ST_TCircle circle;
    ASSERT_TRUE(circle.SetThreePoints({1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, tMatrix34d()));
    tBytes bytes = Record(circle);
    EXPECT_EQ(bytes.back(), 1);
    // The changed value must make no difference to the circle, but the byte still has to be
    // consumed, or the sentinel would be read one byte too early.
    bytes.back() = 0;
    const std::unique_ptr<ST_ICurve> read = ReadWithSentinel(bytes, CurveStreamVersion, CurveStreamRevision);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->IsClosed());
    EXPECT_NEAR(read->GetRadius(), 1.0, 1e-12);
}

// The written arc runs over the top through (0, 1). With mid equal to start, the three points no
// longer fix a circle, so the reader has to choose a mid point itself. It cannot recover the old
// side: the result passes through (0, -1), the half circle below the chord.
TEST(CurveStream, ArcWithAStoredMidPointOnAnEndIsRepaired)
{
    ST_TArcCurve arc;
    ASSERT_TRUE(arc.SetThreePoints({-1, 0, 0}, {0, 1, 0}, {1, 0, 0}, tMatrix34d(), false));
    tBytes bytes = Record(arc);
    // The mid point follows start and end; overwrite it with the start.
    const std::size_t start = 16 + 4 + 96;
    std::memcpy(bytes.data() + start + 48, bytes.data() + start, 24);
    const std::unique_ptr<ST_ICurve> read = ReadWithSentinel(bytes, CurveStreamVersion, CurveStreamRevision);
    ASSERT_NE(read, nullptr);
    // The point over the middle of the chord, to the right of start -> end.
    ExpectNear(read->GetMidPoint(), {0, -1, 0}, 1e-12);
    EXPECT_EQ(read->GetKeyPolyline().GetCount(), 4u);
}

// A 5 mm quarter arc stored in metres reads back on its own circle.
TEST(CurveStream, SmallArcInMetresReadsBackUnchanged)
{
    for (const double unit : {0.001, 1.0})
    {
        // The radius is 0.005 in the first pass and 5 in the second. In metres the mid point lies
        // only about 0.0038 from either end, yet that must not count as lying on an end, or the
        // mid point would be replaced on reading.
        const double r = 5.0 * unit;
        const tVector3d mid(r * std::numbers::sqrt2 / 2, r * std::numbers::sqrt2 / 2, 0);
        ST_TArcCurve arc;
        ASSERT_TRUE(arc.SetThreePoints({r, 0, 0}, mid, {0, r, 0}, tMatrix34d(), false));
        const std::unique_ptr<ST_ICurve> read = ReadWithSentinel(Record(arc), CurveStreamVersion, CurveStreamRevision);
        ASSERT_NE(read, nullptr);
        // The tolerance shrinks with the unit, so the small arc has to be as accurate relative to
        // its size as the large one.
        EXPECT_NEAR(read->GetRadius(), r, 1e-12 * unit);
        ExpectNear(read->GetCentre(), {0, 0, 0}, 1e-12 * unit);
        ExpectNear(read->GetMidPoint(), mid, 1e-12 * unit);
    }
}

TEST(CurveStream, FactoryRefusesEveryOtherGuid)
{
    for (const GUID& known :
         {LineCurveGUID, CircleCurveGUID, ArcCurveGUID, EllipseCurveGUID, PartialEllipseCurveGUID, SplineCurveGUID})
    {
        std::unique_ptr<ST_ICurve> curve(CreateCurveFromGUID(known));
        ASSERT_NE(curve, nullptr);
        GUID type;
        EXPECT_TRUE(curve->GetTypeGUID(type) == known);
        for (int byte = 0; byte < 16; ++byte)
        {
            GUID changed = known;
            // Flips one bit in each of the 16 bytes in turn, so a comparison that left out part of
            // the GUID would accept a changed one.
            reinterpret_cast<std::uint8_t*>(&changed)[byte] ^= 0x01;
            EXPECT_EQ(CreateCurveFromGUID(changed), nullptr) << byte;
        }
    }
    std::unique_ptr<ST_ICurve> arc(CreateCurveFromGUID(ArcCurveGUID));
    // State of newly created curves before anything is read into them: an arc is open, and an
    // elliptical arc runs counter-clockwise.
    EXPECT_FALSE(arc->IsClosed());
    std::unique_ptr<ST_ICurve> partial(CreateCurveFromGUID(PartialEllipseCurveGUID));
    EXPECT_EQ(partial->AsPartialEllipse()->GetSense(), 1);
}

TEST(CurveStream, UnknownTypeFailsTheRead)
{
    ST_TLineCurve line;
    ASSERT_TRUE(line.Set({0, 0, 0}, {1, 0, 0}, tMatrix34d(), 0.0f));
    tBytes bytes = Record(line);
    // One flipped bit makes the type unknown while the rest of the record stays intact, so the
    // GUID alone causes the failure.
    bytes[3] ^= 0x80;
    cMemoryBinStream stream(bytes);
    EXPECT_EQ(ReadCurveRecord(stream, CurveStreamVersion, CurveStreamRevision), nullptr);
    // A record of another class under a known GUID fails as well.
    for (const GUID& later : {SplineCurveGUID, SketchCurveGUID})
    {
        std::memcpy(bytes.data(), &later, 16);
        // A new stream for each attempt, because a failed read may already have moved the
        // position.
        cMemoryBinStream again(bytes);
        EXPECT_EQ(ReadCurveRecord(again, CurveStreamVersion, CurveStreamRevision), nullptr);
    }
}

TEST(CurveStream, EveryTruncatedRecordFails)
{
    for (const stCurveCase& c : CurveCases())
    {
        SCOPED_TRACE(c.name);
        const tBytes bytes = Record(*MakeStoredCurve(c));
        // Tries each length from empty up to one byte short. The last step matters for the circle
        // too: its final byte has no influence on the result, but the read must still fail when it
        // is missing.
        for (std::size_t size = 0; size < bytes.size(); ++size)
        {
            cMemoryBinStream stream(bytes.data(), size);
            EXPECT_EQ(ReadCurveRecord(stream, CurveStreamVersion, CurveStreamRevision), nullptr) << size;
        }
    }
}

TEST(CurveStream, CountsPastTheEndFailWithoutAllocatingForThem)
{
    // Builds the start of a line record with freely chosen counts but data for just one polyline
    // with one vertex, 16 + 4 + 4 + 96 + 12 = 132 bytes in all.
    const auto withCounts = [](std::uint32_t polylines, std::uint32_t vertices) {
        cMemoryBinStream stream;
        const GUID line = LineCurveGUID;
        stream.Write(&line, 16, nullptr);
        stream.Write(&polylines, 4, nullptr);
        stream.Write(&vertices, 4, nullptr);
        const tMatrix34d frame;
        stream.Write(frame.e, sizeof frame.e, nullptr);
        const float point[3] = {1, 2, 3};
        stream.Write(point, sizeof point, nullptr);
        return stream.TakeBytes();
    };
    // The counts claim more than the stream holds. 0x7FFFFFFF vertices of 12 bytes would need
    // about 24 GiB, and that product does not fit in 32 bits, so a size check has to be done in a
    // wider type or by division. The pair {2, 1} is the modest case: the first polyline is
    // complete and the second is missing.
    for (const auto& counts : {std::pair<std::uint32_t, std::uint32_t>{0xFFFFFFFFu, 1},
                               {1, 0x7FFFFFFFu},
                               {0xFFFFFFFFu, 0xFFFFFFFFu},
                               {2, 1}})
    {
        cMemoryBinStream stream(withCounts(counts.first, counts.second));
        EXPECT_EQ(ReadCurveRecord(stream, CurveStreamVersion, CurveStreamRevision), nullptr);
    }
}
