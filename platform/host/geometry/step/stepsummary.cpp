#include "platform/host/geometry/step/stepsummary.h"

#include "platform/host/geometry/step/stepsession.h"

#include <BRepAdaptor_Surface.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <STEPControl_Reader.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

namespace
{
const char* SurfaceTypeName(GeomAbs_SurfaceType type)
{
    switch (type)
    {
    case GeomAbs_Plane:
        return "plane";
    case GeomAbs_Cylinder:
        return "cylinder";
    case GeomAbs_Cone:
        return "cone";
    case GeomAbs_Sphere:
        return "sphere";
    case GeomAbs_Torus:
        return "torus";
    case GeomAbs_BezierSurface:
        return "bezier";
    case GeomAbs_BSplineSurface:
        return "bspline";
    case GeomAbs_SurfaceOfRevolution:
        return "revolution";
    case GeomAbs_SurfaceOfExtrusion:
        return "extrusion";
    case GeomAbs_OffsetSurface:
        return "offset";
    default:
        return "other";
    }
}

// OCCT's parser reports a bad file on standard output, which belongs to the session's answers;
// while one of these lives its messages are dropped (the reader's failure is reported instead).
class cMutedMessages
{
public:
    cMutedMessages() : m_Printers(Message::DefaultMessenger()->Printers())
    {
        Message::DefaultMessenger()->ChangePrinters().Clear();
    }
    ~cMutedMessages() { Message::DefaultMessenger()->ChangePrinters() = m_Printers; }
    cMutedMessages(const cMutedMessages&) = delete;
    cMutedMessages& operator=(const cMutedMessages&) = delete;

private:
    Message_SequenceOfPrinters m_Printers;
};

int Count(const TopoDS_Shape& shape, TopAbs_ShapeEnum type)
{
    int n = 0;
    for (TopExp_Explorer e(shape, type); e.More(); e.Next())
        ++n;
    return n;
}
} // namespace

std::optional<stStepSummary> ReadStepSummary(const std::filesystem::path& path, std::string& error)
{
    if (!std::filesystem::is_regular_file(path))
        return error = "no file " + path.string(), std::nullopt;
    try
    {
        const cStepSession metres;
        const cMutedMessages muted;
        STEPControl_Reader reader;
        if (reader.ReadFile(path.string().c_str()) != IFSelect_RetDone)
            return error = path.string() + " is not a readable STEP file", std::nullopt;
        reader.TransferRoots();
        const TopoDS_Shape shape = reader.OneShape();
        if (shape.IsNull())
            return error = path.string() + " holds no shape", std::nullopt;
        stStepSummary summary;
        summary.solids = Count(shape, TopAbs_SOLID);
        summary.shells = Count(shape, TopAbs_SHELL);
        for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next())
        {
            ++summary.faces;
            ++summary.surfaceTypes[SurfaceTypeName(BRepAdaptor_Surface(TopoDS::Face(e.Current())).GetType())];
        }
        return summary;
    }
    catch (const Standard_Failure& failure)
    {
        return error = path.string() + ": " + failure.GetMessageString(), std::nullopt;
    }
}
