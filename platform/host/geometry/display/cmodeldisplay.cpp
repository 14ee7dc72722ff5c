#include "platform/host/geometry/display/cmodeldisplay.h"

#include "platform/host/documents/cmodeldoc.h"
#include "platform/host/features/cfeature.h"
#include "platform/host/geometry/bodies/bodydisplaymesh.h"
#include "platform/host/geometry/bodies/cbody.h"
#include "platform/host/geometry/bodies/cface.h"
#include "platform/host/geometry/display/cdepthpullscope.h"
#include "platform/host/geometry/display/edgestrips.h"
#include "platform/host/geometry/display/hostcolours.h"
#include "platform/host/geometry/display/markervisibility.h"
#include "platform/host/geometry/document/cpartgeometry.h"
#include "platform/host/views/glmathtransform.h"

#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <GCPnts_TangentialDeflection.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Standard_Failure.hxx>

#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <vector>

namespace
{

// Assemblies inside assemblies are followed this deep (a file may make a loop).
constexpr int kMaxAssemblyDepth = 16;
// A sketch curve's polyline turns by at most this much (radians) between points, and stays within
// this chord (metres).
constexpr double kCurveTurn = 0.05;
constexpr double kCurveChord = 1e-5;
// A reference plane's square reaches past the model's box by this share of the box's size, and is
// this big (half side, metres) in a part that shows nothing else.
constexpr double kPlaneMargin = 0.6;
constexpr double kEmptyPlaneHalfSide = 0.05;
constexpr float kPointSize = 5.0f;
// Sketches, points and axes are drawn after the add-ins' scans and nearer than they lie: above
// the noise of a scan they were drawn on, below anything clearly in front. The pull is
// kOnTopPixels for the noise and, as a surface tilted to the view rises in depth across what is
// drawn on it, half the drawn width times kSlopeAllowance: a line of a pixel stays whole on a
// surface up to about 80 degrees off the view. Markers show whole or not at all, by their point
// (markervisibility.h).
constexpr double kOnTopPixels = 2.0;
constexpr double kSlopeAllowance = 2.0;
constexpr float kLineWidth = 1.0f;
constexpr float kMarkerSize = 7.0f;

// The pull, in pixels, for something drawn this wide on a surface.
double OnTopPull(float width) { return kOnTopPixels + width / 2 * kSlopeAllowance; }

void Colour(const tHostColour& c, float alpha = 1.0f) { glColor4f(c[0], c[1], c[2], alpha); }

tHostColour FromColorRef(long colour)
{
    return {float(colour & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f, float((colour >> 16) & 0xFF) / 255.0f};
}

// What the document's selection names, by the host objects behind it.
struct stHighlights
{
    std::set<const void*> objects;
    std::vector<const cFace*> faces;
    bool Has(const void* object) const { return object && objects.count(object) > 0; }
};

stHighlights HighlightsOf(cModelDoc& document)
{
    stHighlights h;
    for (const stSelectedItem& item : document.Selection().Items())
    {
        IDispatch* object = item.object;
        if (!object)
            continue;
        CComPtr<IFeature> feature;
        if (SUCCEEDED(object->QueryInterface(&feature)))
            if (const cFeature* own = dynamic_cast<cFeature*>(feature.p))
            {
                h.objects.insert(own);
                for (const CComPtr<IDispatch>& body : own->Bodies())
                    h.objects.insert(cBody::FromInterface(body));
            }
        CComPtr<IFace2> face;
        if (SUCCEEDED(object->QueryInterface(&face)))
            if (const cFace* own = dynamic_cast<cFace*>(face.p))
                h.faces.push_back(own);
        CComPtr<IComponent2> component;
        if (SUCCEEDED(object->QueryInterface(&component)))
            h.objects.insert(dynamic_cast<cComponent*>(component.p));
        h.objects.insert(cRefPlane::FromInterface(object));
        h.objects.insert(cRefAxis::FromInterface(object));
        h.objects.insert(cRefPoint::FromInterface(object));
        h.objects.insert(cSketch::FromInterface(object));
        h.objects.insert(cSketchSegment::FromInterface(object));
        h.objects.insert(cBody::FromInterface(object));
    }
    h.objects.erase(nullptr);
    return h;
}

void DrawTriangles(const stBodyDisplayMesh& mesh, std::size_t first, std::size_t count)
{
    if (count == 0)
        return;
    glVertexPointer(3, GL_FLOAT, 0, mesh.corners.data() + 9 * first);
    glNormalPointer(GL_FLOAT, 0, mesh.normals.data() + 9 * first);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(3 * count));
}

void DrawPolyline(const std::vector<float>& line, GLenum mode = GL_LINE_STRIP)
{
    glVertexPointer(3, GL_FLOAT, 0, line.data());
    glDrawArrays(mode, 0, GLsizei(line.size() / 3));
}

// Faces lit and pushed back a little so that edges and highlights on them win the depth test;
// edges unlit in the edge colour (a wire body's in its own colour).
void DrawBody(cBody& body, const tHostColour& colour, bool highlighted, const stHighlights& highlights)
{
    const stBodyDisplayMesh& mesh = body.DisplayMesh();
    const std::size_t triangles = mesh.corners.size() / 9;
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnable(GL_LIGHTING);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 1.0f);
    Colour(highlighted ? hostcolours::Selection : colour);
    DrawTriangles(mesh, 0, triangles);
    glPolygonOffset(0.5f, 0.5f);
    Colour(hostcolours::Selection);
    for (const cFace* face : highlights.faces)
        if (face->Body() == &body && std::size_t(face->Index()) + 1 < mesh.faceStarts.size())
        {
            const std::size_t first = mesh.faceStarts[std::size_t(face->Index())];
            DrawTriangles(mesh, first, mesh.faceStarts[std::size_t(face->Index()) + 1] - first);
        }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_LIGHTING);
    glDisableClientState(GL_NORMAL_ARRAY);
    Colour(highlighted ? hostcolours::Selection : triangles == 0 ? colour : hostcolours::Edge);
    // Edges along faces as strips in the faces' planes (edgestrips.h), in eye coordinates.
    std::array<double, 16> modelView{};
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView.data());
    stEdgeStrips strips;
    for (const stDisplayEdge& edge : mesh.edges)
        if (edge.faces.empty())
            DrawPolyline(edge.points);
        else
            AppendEdgeStrip(edge, modelView, kLineWidth / 2.0, strips);
    if (strips.triangles.empty())
        return;
    glPushMatrix();
    glLoadIdentity();
    glVertexPointer(3, GL_FLOAT, 0, strips.corners.data());
    glDrawElements(GL_TRIANGLES, GLsizei(strips.triangles.size()), GL_UNSIGNED_INT, strips.triangles.data());
    glPopMatrix();
}

std::vector<float> CurvePolyline(const Handle(Geom_Curve) & curve)
{
    std::vector<float> line;
    if (curve.IsNull())
        return line;
    try
    {
        const GeomAdaptor_Curve adaptor(curve);
        const GCPnts_TangentialDeflection points(adaptor, kCurveTurn, kCurveChord, 2);
        for (int k = 1; k <= points.NbPoints(); ++k)
        {
            const gp_Pnt p = points.Value(k);
            line.insert(line.end(), {float(p.X()), float(p.Y()), float(p.Z())});
        }
    }
    catch (const Standard_Failure&)
    {
        line.clear();
    }
    return line;
}

// Point markers whole where their points show, over whatever is drawn there. The points are
// taken nearer than the lines through them, which would hide them otherwise.
void DrawMarkers(const std::vector<float>& points)
{
    std::vector<float> visible;
    {
        const cDepthPullScope onTop(OnTopPull(kLineWidth) + kOnTopPixels);
        visible = VisibleMarkerPoints(points);
    }
    if (visible.empty())
        return;
    glDisable(GL_DEPTH_TEST);
    DrawPolyline(visible, GL_POINTS);
    glEnable(GL_DEPTH_TEST);
}

void DrawSketch(const cSketch& sketch, bool highlighted, const stHighlights& highlights)
{
    {
        const cDepthPullScope onTop(OnTopPull(kLineWidth));
        for (const CComPtr<cSketchSegment>& segment : sketch.Segments())
        {
            Colour(highlighted || highlights.Has(segment.p) ? hostcolours::Selection : hostcolours::Sketch);
            DrawPolyline(CurvePolyline(segment->ModelCurve()));
        }
    }
    const gp_Trsf toModel = sketch.ToModel();
    std::vector<float> dots;
    for (const CComPtr<cSketchPoint>& point : sketch.Points())
    {
        const gp_Pnt p = point->Position().Transformed(toModel);
        dots.insert(dots.end(), {float(p.X()), float(p.Y()), float(p.Z())});
    }
    glPointSize(kPointSize);
    Colour(highlighted ? hostcolours::Selection : hostcolours::Sketch);
    DrawMarkers(dots);
}

void AddToBox(Bnd_Box& box, const gp_Pnt& p) { box.Add(p); }

// The square of a plane about the point of it nearest the box's centre.
std::vector<float> PlaneSquare(const cRefPlane& plane, const Bnd_Box& modelBox)
{
    const gp_Ax3& frame = plane.Frame();
    gp_Pnt centre = frame.Location();
    double half = kEmptyPlaneHalfSide;
    if (!modelBox.IsVoid())
    {
        double x0, y0, z0, x1, y1, z1;
        modelBox.Get(x0, y0, z0, x1, y1, z1);
        const gp_XYZ middle((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2);
        const gp_XYZ normal = frame.Direction().XYZ();
        centre = gp_Pnt(middle - normal * ((middle - frame.Location().XYZ()).Dot(normal)));
        half = std::max(kPlaneMargin * std::max({x1 - x0, y1 - y0, z1 - z0}), 1e-3);
    }
    const gp_XYZ x = frame.XDirection().XYZ() * half, y = frame.YDirection().XYZ() * half;
    std::vector<float> corners;
    for (const gp_XYZ& c : {centre.XYZ() - x - y, centre.XYZ() + x - y, centre.XYZ() + x + y, centre.XYZ() - x + y})
        corners.insert(corners.end(), {float(c.X()), float(c.Y()), float(c.Z())});
    return corners;
}

bool Shown(const cFeature& feature) { return !feature.Hidden() && !feature.Suppressed(); }

// A template's standard plane keeps no geometry of its own in the document.
bool StandardPlane(cFeature& feature) { return feature.TypeName() == L"RefPlane" && feature.GeometryBlock().empty(); }

// The bodies a part shows: its own (unless hidden), then those of its shown features.
std::vector<cBody*> ShownBodies(cPartGeometry& part, cModelDoc& document)
{
    std::vector<cBody*> bodies;
    auto add = [&](IUnknown* object) {
        cBody* body = cBody::FromInterface(object);
        if (body && !body->IsHidden() && !body->Shape().IsNull())
            bodies.push_back(body);
    };
    for (const CComPtr<IBody2>& body : part.Bodies())
        add(body);
    const cFeature* rolledBack = document.FeatureUnderEdit();
    for (const CComPtr<cFeature>& feature : document.Features().All())
        if (Shown(*feature) && feature.p != rolledBack)
            for (const CComPtr<IDispatch>& body : feature->Bodies())
                add(body);
    return bodies;
}

std::vector<cBody*> ShownTemporaryBodies(cModelDoc& document, std::vector<CComPtr<cBody>>& kept)
{
    kept = cBody::TemporaryBodiesOf(document.AsModelDoc());
    std::vector<cBody*> bodies;
    for (const CComPtr<cBody>& body : kept)
        if (!body->IsHidden() && !body->Shape().IsNull())
            bodies.push_back(body);
    return bodies;
}

// The box of what the document shows, reference planes left out (they are sized from it).
void AddDocumentBox(cModelDoc& document, const stMathTransform& placement, Bnd_Box& box, int depth)
{
    Bnd_Box own;
    std::vector<CComPtr<cBody>> kept;
    for (cBody* body : ShownTemporaryBodies(document, kept))
        BRepBndLib::Add(body->Shape(), own, false);
    if (cPartGeometry* part = cPartGeometry::Of(document))
    {
        for (cBody* body : ShownBodies(*part, document))
            BRepBndLib::Add(body->Shape(), own, false);
        for (const CComPtr<cFeature>& feature : document.Features().All())
        {
            if (!Shown(*feature))
                continue;
            if (const cSketch* sketch = cSketch::FromInterface(feature->Specific()))
                for (const CComPtr<cSketchPoint>& point : sketch->Points())
                    AddToBox(own, point->Position().Transformed(sketch->ToModel()));
            if (const cRefAxis* axis = cRefAxis::FromInterface(feature->Specific()))
            {
                AddToBox(own, axis->Start());
                AddToBox(own, axis->End());
            }
            if (const cRefPoint* point = cRefPoint::FromInterface(feature->Specific()))
                AddToBox(own, point->Point());
        }
    }
    if (!own.IsVoid())
    {
        double x0, y0, z0, x1, y1, z1;
        own.Get(x0, y0, z0, x1, y1, z1);
        for (int corner = 0; corner < 8; ++corner)
        {
            const std::array<double, 3> p =
                placement.ApplyToPoint({corner & 1 ? x1 : x0, corner & 2 ? y1 : y0, corner & 4 ? z1 : z0});
            box.Add(gp_Pnt(p[0], p[1], p[2]));
        }
    }
    if (depth >= kMaxAssemblyDepth)
        return;
    for (const CComPtr<cComponent>& component : document.RootComponent().Children())
        if (!component->Hidden() && !component->Suppressed() && component->Model() && !component->Model()->Closed())
            AddDocumentBox(*component->Model(), component->Placement().Then(placement), box, depth + 1);
}

using tDocumentPass = void (*)(cModelDoc&, bool, const stHighlights&, int);

void DrawComponents(cModelDoc& document, bool highlighted, const stHighlights& highlights, int depth,
                    tDocumentPass pass)
{
    if (depth >= kMaxAssemblyDepth)
        return;
    for (const CComPtr<cComponent>& component : document.RootComponent().Children())
    {
        cModelDoc* model = component->Model();
        if (component->Hidden() || component->Suppressed() || !model || model->Closed())
            continue;
        glPushMatrix();
        MultiplyGLMatrix(component->Placement());
        pass(*model, highlighted || highlights.Has(component.p), HighlightsOf(*model), depth + 1);
        glPopMatrix();
    }
}

// The bodies a document shows, and those of its shown components at their placements.
void DrawBodiesOf(cModelDoc& document, bool highlighted, const stHighlights& highlights, int depth)
{
    std::vector<CComPtr<cBody>> kept;
    const std::vector<cBody*> temporary = ShownTemporaryBodies(document, kept);
    if (cPartGeometry* part = cPartGeometry::Of(document))
        for (cBody* body : ShownBodies(*part, document))
            DrawBody(*body, hostcolours::Body, highlighted || highlights.Has(body), highlights);
    for (cBody* body : temporary)
        DrawBody(*body, FromColorRef(body->DisplayColour()), highlighted, highlights);
    DrawComponents(document, highlighted, highlights, depth, &DrawBodiesOf);
}

// What lies on the surfaces a document shows (sketches, axes, points, reference planes), and
// that of its shown components.
void DrawOnSurfacesOf(cModelDoc& document, bool highlighted, const stHighlights& highlights, int depth)
{
    if (cPartGeometry::Of(document))
    {
        Bnd_Box modelBox;
        AddDocumentBox(document, stMathTransform{}, modelBox, kMaxAssemblyDepth);
        std::vector<std::vector<float>> planes;
        std::vector<bool> planeHighlighted;
        for (const CComPtr<cFeature>& feature : document.Features().All())
        {
            if (!Shown(*feature))
                continue;
            const bool lit = highlighted || highlights.Has(feature.p);
            IDispatch* specific = feature->Specific();
            if (const cSketch* sketch = cSketch::FromInterface(specific))
                DrawSketch(*sketch, lit || highlights.Has(sketch), highlights);
            else if (const cRefAxis* axis = cRefAxis::FromInterface(specific))
            {
                Colour(lit || highlights.Has(axis) ? hostcolours::Selection : hostcolours::Axis);
                const cDepthPullScope onTop(OnTopPull(kLineWidth));
                const gp_Pnt &a = axis->Start(), &b = axis->End();
                DrawPolyline({float(a.X()), float(a.Y()), float(a.Z()), float(b.X()), float(b.Y()), float(b.Z())});
            }
            else if (const cRefPoint* point = cRefPoint::FromInterface(specific))
            {
                glPointSize(kMarkerSize);
                Colour(lit || highlights.Has(point) ? hostcolours::Selection : hostcolours::Point);
                const gp_Pnt& p = point->Point();
                DrawMarkers({float(p.X()), float(p.Y()), float(p.Z())});
            }
            else if (const cRefPlane* plane = cRefPlane::FromInterface(specific); plane && !StandardPlane(*feature))
            {
                planes.push_back(PlaneSquare(*plane, modelBox));
                planeHighlighted.push_back(lit || highlights.Has(plane));
            }
        }
        // Translucent squares last, without writing depth, so that what lies behind shows through.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (std::size_t i = 0; i < planes.size(); ++i)
        {
            Colour(planeHighlighted[i] ? hostcolours::Selection : hostcolours::PlaneFill, hostcolours::PlaneOpacity);
            DrawPolyline(planes[i], GL_TRIANGLE_FAN);
            Colour(planeHighlighted[i] ? hostcolours::Selection : hostcolours::PlaneBorder);
            DrawPolyline(planes[i], GL_LINE_LOOP);
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    DrawComponents(document, highlighted, highlights, depth, &DrawOnSurfacesOf);
}

void DrawPass(cModelDoc& document, tDocumentPass pass)
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // A headlight: the light sits with the viewer, so the faces turned to the view are lit fully.
    glPushMatrix();
    glLoadIdentity();
    const GLfloat towardsViewer[4] = {0, 0, 1, 0};
    const GLfloat ambient[4] = {0.4f, 0.4f, 0.4f, 1};
    const GLfloat diffuse[4] = {0.6f, 0.6f, 0.6f, 1};
    const GLfloat none[4] = {0, 0, 0, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, towardsViewer);
    glPopMatrix();
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, none);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_NORMALIZE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glLineWidth(kLineWidth);
    glEnableClientState(GL_VERTEX_ARRAY);
    pass(document, false, HighlightsOf(document), 0);
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
}

} // namespace

void cModelDisplay::Draw(cModelDoc& document) { DrawPass(document, &DrawBodiesOf); }

void cModelDisplay::DrawOnSurfaces(cModelDoc& document) { DrawPass(document, &DrawOnSurfacesOf); }

std::optional<std::array<double, 6>> cModelDisplay::Box(cModelDoc& document)
{
    Bnd_Box box;
    AddDocumentBox(document, stMathTransform{}, box, 0);
    if (box.IsVoid())
        return std::nullopt;
    std::array<double, 6> b{};
    box.Get(b[0], b[1], b[2], b[3], b[4], b[5]);
    return b;
}
