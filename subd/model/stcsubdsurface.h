#pragma once
// The freeform subdivision surface: the control cage held in element lists (vertices, edges,
// faces), the symmetry plane and its reflection, cached derived data and the tessellation
// settings, on the shape interface. Element pointers stay valid until the element's own node is
// removed; removal is O(1). Every topology change sets m_closedState to -1 and every geometry or
// visibility change clears m_bboxValid.
//
// Cage invariants after every public operation: each edge has two end vertices and is listed once
// by each; two vertices share at most one edge; an edge has at most two faces, slot 1 used only
// with slot 0, and the slot/position back-links agree; a face's edge k joins corner k to corner
// k+1 with m_edgeReversed telling the edge's direction. Faceless edges and edgeless vertices may
// exist between steps; RemoveOrphans sweeps them.
//
// Mirror symmetry: with a plane set, the primary half (m_mirrored 0) is edited and the mirrored
// half is regenerated from it by RebuildMirroredHalf; vertices on the plane are their own twins.
//
// Where its code is (under subd/, by what the part does to the cage):
//   model/stcsubdsurface.cpp         element lists, copies and working copies, merges, look-ups
//   model/cageconstruction.cpp       building and taking apart: vertices, edges, faces, orphans
//   model/patchregions.cpp           connected components and patch regions of the faces
//   model/rebuild.cpp                the incremental rebuild of the derived data
//   layout/patchlayout.cpp           the patch layout, one patch per region
//   cagefit/targetfit.cpp            fitting the cage to target points
//   refine/increaseresolution.cpp    Increase Resolution
//   editing/edgeloops.cpp            walks along edge loops and chains
//   editing/edgeloopinsertion.cpp    inserting an edge loop
//   editing/boundaryextrusion.cpp    growing an open cage at its boundary
//   editing/boundaryrepair.cpp       repair of extraordinary boundary vertices
//   editing/bridgezip.cpp            bridging and zipping boundary edges
//   editing/deleteselection.cpp      deleting the selected part of the cage
//   editing/faceextrusion.cpp        face extrusion and inset
//   editing/facerepairs.cpp          small repairs: quad holes, diamond faces, dissolved vertices
//   editing/quadcleanup.cpp          clean-up passes for remeshed and loaded quad cages
//   editing/smoothing.cpp            smoothing and the fixed flag
//   editing/vertexweld.cpp           welding two vertices into one
//   editing/visibility.cpp           selection and visibility commands, the mirror refresh
//   symmetry/mirrorsymmetry.cpp      the mirror plane and the mirrored half
//   thicken/thicken.cpp              thickening into a closed shell, offsets along normals
//   stream/subdstream.cpp            the binary cage stream, read and written
//   templates/cagetemplates.cpp      cage templates (.ZDT and OBJ), loaded and saved

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "appkernel/core/containers/tdoublelinklist.h"
#include "appkernel/core/interfaces/stigeometry.h"
#include "appkernel/core/math/cplane.h"
#include "appkernel/core/math/talignedbbox.h"
#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/records/tpolylinecollection.h"
#include "subd/cage/csubdedge.h"
#include "subd/cage/csubdface.h"
#include "subd/cage/csubdvertex.h"
#include "subd/cage/cvertexpositionindex.h"
#include "subd/cagefit/stfittarget.h"
#include "subd/editing/cedgevertexmap.h"
#include "subd/layout/csubdpatch.h"

class IBinStream;

class ST_CSubDSurface : public ST_IGeometry, public virtual IBaseAggregate
{
public:
    // {105D8957-EE73-45BD-9B16-E798BBFC55E7}
    static constexpr GUID ClassId = {0x105D8957, 0xEE73, 0x45BD, {0x9B, 0x16, 0xE7, 0x98, 0xBB, 0xFC, 0x55, 0xE7}};
    static constexpr unsigned ElementsPerChunk = 128;
    static constexpr unsigned PatchesPerChunk = 1024;

    ST_CSubDSurface();
    ST_CSubDSurface(const ST_CSubDSurface&) = delete;
    ST_CSubDSurface& operator=(const ST_CSubDSurface&) = delete;
    ~ST_CSubDSurface() override;

    // Shape interface: fixed answers of a freeform surface.
    void Reset() override;
    bool IsValid() const override { return true; }
    bool HasDirection() const override { return false; }
    bool HasCentre() const override { return false; }
    void GetDirection(tVector3d& out) const override { out = tVector3d(); }
    void GetCentre(tVector3d& out) const override { out = tVector3d(); }
    // Cached box of the visible cage vertices.
    void GetBoundingBox(tAlignedBBox<float>& out) const override;
    std::uint32_t GetHandleCount() const override { return 0; }
    void GetHandles(tVector3d*, tVector3d*) const override {}
    void DragHandle(std::uint32_t, double) override {}
    bool MatchesFilter(std::uint32_t) const override { return false; }
    void GetLocalFrame(tMatrix34d&, int, int, bool) const override {}
    // Moves every cage vertex and regenerates the mirrored half; answers the rebuild's result.
    // Moves every vertex and rebuilds the mirrored half.
    void Transform(const tMatrix34d& matrix) override;
    std::uint8_t GetCapabilityMask() const override { return 0; }
    void GetDescription(std::wstring&) const override {}
    void GetTypeName(std::wstring&) const override {}
    bool Enlarge(double) override { return false; }
    void GetDirectionAcross(tVector3d& out, const tVector3d&, bool) const override { out = tVector3d(); }
    void GetDirectionAlong(tVector3d& out, const tVector3d&, bool) const override { out = tVector3d(); }
    void GetAxisDirection(tVector3d& out) const override { out = tVector3d(); }
    void GetAxisPoint(tVector3d& out) const override { out = tVector3d(); }
    bool IsDevelopable() const override { return false; }

    void* QueryInterface0(const GUID& identifier) override;
    const void* QueryInterface1(const GUID& identifier) const override;

    // Box of the visible cage positions, computed on every call.
    virtual tAlignedBBox<float> GetVisibleBounds() const;
    // A new, empty surface of the same concrete class, owned by the caller.
    virtual std::unique_ptr<ST_CSubDSurface> CreateEmptyLike() const = 0;
    // The display tessellation of one face patch; called concurrently for different faces.
    virtual std::unique_ptr<ISubDFaceDisplay> CreateFaceDisplay(
        const cImageMem& patch, std::uint32_t meshQuality,
        tPolylineCollection<tPolyline<tVertex<float>>>& polylines) = 0;
    // Unit normals at the four corners of a control grid; zero for an empty grid.
    virtual void GetPatchCornerNormals(const cPointImage& grid, tVector3f normals[4]) const;
    virtual bool ComputeClosed();
    virtual bool IsClosed() { return ComputeClosed(); }

    tDoubleLinkList<cSubDVertex>& GetVertices() { return m_vertices; }
    tDoubleLinkList<cSubDEdge>& GetEdges() { return m_edges; }
    tDoubleLinkList<cSubDFace>& GetFaces() { return m_faces; }
    const tDoubleLinkList<cSubDVertex>& GetVertices() const { return m_vertices; }
    const tDoubleLinkList<cSubDEdge>& GetEdges() const { return m_edges; }
    const tDoubleLinkList<cSubDFace>& GetFaces() const { return m_faces; }
    cMesh& GetDisplayMesh() { return m_displayMesh; }
    const cPlane& GetSymmetryPlane() const { return m_symmetryPlane; }
    bool HasSymmetryPlane() const;
    const tMatrix34d& GetMirrorTransform() const { return m_mirrorTransform; }
    tVector3f& MirrorPoint(const tVector3f& point, tVector3f& out) const;
    void SetMeshQuality(std::uint32_t level) { m_meshQuality = level; }
    std::uint32_t GetMeshQuality() const { return m_meshQuality; }
    void Invalidate()
    {
        m_bboxValid = 0;
        m_closedState = -1;
    }
    void InvalidateClosed() { m_closedState = -1; }
    // First edge in list order from a to b (direction matters), or null.
    cSubDEdge* FindEdge(const cSubDVertex* a, const cSubDVertex* b) const;
    // The table of vertices made while a load is in progress, by creation order (each vertex's
    // m_id is its entry). A vertex removed while the table is present leaves a null entry, so a
    // reader never reaches a recycled vertex through it.
    void BeginNewVertices() { m_newVertices = std::make_unique<std::vector<cSubDVertex*>>(); }
    void EndNewVertices() { m_newVertices.reset(); }
    cSubDVertex* GetNewVertex(std::uint32_t i) const;
    std::uint32_t GetNewVertexCount() const;
    void BeginMerge();
    void EndMerge();
    bool IsMergeActive() const { return m_mergeSetActive != 0; }
    void ClearDirections();
    ST_CSubDSurface* CreateWorkingCopy();
    ST_CSubDSurface* GetWorkingCopy() const { return m_workingCopy.get(); }
    std::unique_ptr<ST_CSubDSurface> ReleaseWorkingCopy() { return std::move(m_workingCopy); }
    void DeleteWorkingCopy() { m_workingCopy.reset(); }
    // Makes this surface an equal, independent cage (list order, orientation and links kept).
    // The source's edge copy links serve as scratch.
    ST_CSubDSurface& CopyFrom(ST_CSubDSurface& other);
    // Adds copies of another cage's vertices and faces, built as AddFace builds them.
    void AppendCopyOf(ST_CSubDSurface& other);

    // Cage construction.
    cSubDVertex* AddVertex(const tVertex<float>& point, bool merge, float tolerance);
    cSubDEdge* AddEdge(cSubDVertex* start, cSubDVertex* end);
    // A new face over four corners, reusing the edges that join consecutive corners; null, with
    // the cage untouched, for a null or repeated corner or when an edge would get a third face.
    cSubDFace* AddFace(cSubDVertex* c0, cSubDVertex* c1, cSubDVertex* c2, cSubDVertex* c3);
    bool AddQuad(const tVertex<float>& p0, const tVertex<float>& p1, const tVertex<float>& p2, const tVertex<float>& p3,
                 float tolerance);
    // Deletes every faceless edge, then every edgeless vertex; whether anything went.
    bool RemoveOrphans();
    // Reverses the corner order of every face.
    void ReverseOrientation();
    // Makes every edge again from the faces, face by face in list order, as reading the cage from
    // its stream does: the edges' directions and the order of each vertex's edges, which the
    // rings of an irregular vertex follow, are then those of the cage reopened. The faces (their
    // order, corners and flags) and the edges' creases and visibility stay.
    void RebuildEdgesInFaceOrder();
    // Deletes an edge without faces, and the end vertices it leaves without edges.
    void RemoveEdge(cSubDEdge* edge);
    // Gives one of two fans meeting at a pinched vertex a vertex of its own and closes the gap
    // between them with a quad; the new vertex, or null when nothing changed.
    cSubDVertex* SplitVertex(cSubDVertex* v, cSubDEdge* edgeA, cSubDEdge* edgeB, double factor);
    // Face-ring steps: to the face across the edge after (or before) position index of face.
    static void StepToNextFace(cSubDEdge*& edge, cSubDFace*& face, int& index);
    static void StepToPreviousFace(cSubDEdge*& edge, cSubDFace*& face, int& index);
    static bool NextEdgeLeaves(const cSubDVertex* vertex, const cSubDEdge* edge);

    // Brings the derived data up to date after an edit: with removeOrphans a clean-up and a full
    // rebuild, then Rebuild. threads (at least 1) is the number of display buckets.
    bool Update(std::uint32_t threads, bool buildDisplay, bool removeOrphans, bool computeRegions);
    // Rebuilds the dirty region (the faces within one ring of a dirty vertex and their corners);
    // false, with nothing touched, when no vertex is dirty.
    bool Rebuild(std::uint32_t threads, bool buildDisplay, bool computeRegions);
    // The face and vertex stages of the patch build over m_dirtyFaces and m_dirtyVertices.
    void PatchStage(bool computeRegionsFirst);
    // Cage and limit normals of every vertex, from every face.
    void UpdateNormals();
    // Gives every edge the display polyline of its face that fits its limit end points best.
    void MatchEdgeDisplayCurves();

    // Edge chains. Marking with (stateMask, markMask) ORs markMask into m_marks when stateMask is
    // 0 and sets the state bits otherwise. SelectEdgeLoop marks the loop through the edge (walks
    // stop at extraordinary vertices, and with stopAtIrregular a boundary walk also at crease
    // vertices) and answers the count of edges marked.
    std::uint32_t SelectEdgeLoop(cSubDEdge* edge, std::uint32_t stateMask, std::uint32_t markMask,
                                 bool stopAtIrregular);
    void SelectBoundaryChain(cSubDEdge* edge, std::uint32_t stateMask);
    // The chain of edges with stateMask bits through the edge: those found from its end, those
    // found from its start farthest first, and the edge last.
    void CollectSelectedChain(cSubDEdge* edge, std::vector<cSubDEdge*>& out, std::uint32_t stateMask) const;
    // The same chain end to end: the edges reached through the edge's start vertex farthest
    // first, the edge, then those reached through its end vertex; a closed chain ends with the
    // edge itself.
    void CollectEdgeChain(cSubDEdge* edge, std::vector<cSubDEdge*>& out, std::uint32_t stateMask) const;
    void CollectEdgeLoop(cSubDEdge* edge, std::vector<cSubDEdge*>& out, bool stopAtRegionBorder) const;
    // Selects the edge with its two continuations when the chain folds back at both ends by less
    // than angle degrees in all.
    void SelectBentContinuation(cSubDEdge* edge, double angle, std::vector<cSubDEdge*>& out);

    // Numbers the connected components of the face graph into m_component; answers their count.
    virtual std::uint32_t LabelComponents();
    // Cuts the faces into regions along the boundary, crease loops and the loops through
    // extraordinary vertices (m_region, m_regionCount, m_regionBorder).
    virtual void BuildPatchRegions();

    // Replaces the cage by a finer one in which every refined face becomes four: mode 0 places
    // the new vertices by one Catmull-Clark step, mode 1 at edge midpoints and corner averages,
    // mode 2 on a Hermite patch through the corners and their normals. With selectionOnly the
    // connected pieces holding the selection are refined (all of them when nothing is selected)
    // and the other pieces are copied. New vertices within mergeTolerance of each other merge.
    // Every element of the result is new and unselected; the mirrored half is regenerated.
    // False, with the cage left as it was, when a new vertex is not finite or a new face is
    // refused (two of its corners merged into one vertex, or an edge with a third face).
    bool IncreaseResolution(std::uint32_t mode, float mergeTolerance, bool selectionOnly);

    // Merges remove into keep (both replaced by their primary twins when mirrored): keep's
    // position by positionMode (0 its own, 1 remove's, otherwise the midpoint), remove's edges
    // re-attached to keep or merged into keep's matching boundary edge, faceless ones dropped.
    // False, with the cage unchanged, for vertices of different halves, neighbours, corners of
    // one face, one vertex twice or a vertex without edges.
    bool WeldVertices(cSubDVertex*& keep, cSubDVertex*& remove, std::int32_t positionMode);

    // Edge loops. SplitRingFace splits a face entered through its edge k at the new vertex p and
    // answers the exit edge k + 2, with q the new vertex on it (firstVertex when the exit edge is
    // stopEdge); map records the corners that the ring split pulls away from the new loop.
    cSubDEdge* SplitRingFace(cSubDFace* face, cSubDVertex* p, int k, cSubDVertex*& q, std::uint32_t stateBits,
                             const cSubDEdge* stopEdge, cSubDVertex* firstVertex, cEdgeVertexMap& map);
    // A new loop through the midpoints of the ring of faces across e; the vertices beside it move
    // a third of the way away. newEdges receives the loop edge of each split face in walk order.
    bool SplitEdgeRing(cSubDEdge* e, std::vector<cSubDEdge*>& newEdges, std::uint32_t stateBits, bool handleSymmetry);
    // SplitEdgeRing on the first selected edge (its selection moves to the new loop); false when
    // no edge is selected.
    bool SplitFirstSelectedEdge(std::vector<cSubDEdge*>& newEdges);
    // A loop beside e through its face `side`, lying on e itself (a strip of zero width): its new
    // vertices carry slide directions along the crossing edges, scaled by each crossing edge's
    // length over the first one's, so that a drag can slide the loop off e. Nothing happens for
    // an edge with both ends on the symmetry plane.
    void InsertLoopBesideEdge(cSubDEdge* e, int side, std::vector<cSubDEdge*>& newEdges);

    // Extrusion. ExtrudeFaces lifts every selected face off the cage as a top face on new
    // vertices at its corners, joined by side faces; walls between two extruded faces go and
    // their top vertices merge. Answers whether a face was extruded; topFaces receives the top
    // faces in selection order (null for one that could not be added).
    bool ExtrudeFaces(const std::vector<cSubDFace*>& selectedFaces, std::vector<cSubDFace*>& topFaces);
    // The inset form: the new vertices start halfway between each corner and its face's centre.
    // newFaces receives the inner faces in selection order, then the side faces in list order.
    bool InsetFaces(std::vector<cSubDFace*>& newFaces);
    // Every open edge of the list gets a quad on its open side over new vertices at its ends
    // (shared where two edges meet); result receives the new outer edges, and two-face edges as
    // they are. withDirections gives the new vertices slide directions, radial from the centre.
    void ExtrudeEdges(std::vector<cSubDEdge*>& edges, std::vector<cSubDEdge*>& result, bool withDirections,
                      bool radial);
    // A quad over a boundary vertex with four or more edges, its two boundary neighbours and a new
    // vertex at its place; answers the new vertex, or null when the vertex does not qualify.
    cSubDVertex* AddCornerFace(cSubDVertex*& v);
    // Boundary extraordinary repair. RepairExtraordinaryVertex gives the boundary chain through a
    // vertex with two boundary edges (from corner to corner, or the whole loop) a row of new
    // quads over new vertices at the old border, and pulls the old chain a quarter of the way
    // towards its inner neighbours; the cage is left as it was when the chain meets a vertex
    // without exactly two boundary edges. A chain ends at the symmetry plane, and on-plane
    // vertices stay on it. RepairExtraordinaries repairs, one after the other, every boundary
    // vertex with more than three edges off the symmetry plane (only selected ones with
    // onlySelected), on the primary half, and regenerates the mirrored half.
    void RepairExtraordinaries(bool onlySelected);
    void RepairExtraordinaryVertex(cSubDVertex* v);
    // Local re-meshing of the fan of a boundary vertex with four (or five) faces and a single
    // fan, which it leaves with three edges; nothing happens for another vertex.
    void SplitBoundaryFan4(cSubDVertex* v);
    void SplitBoundaryFan5(cSubDVertex* v);
    // Patch layout: empties the patch list and lays the faces out into patches, each with its
    // assembled surface; both answer 0. The base class makes one patch per region of
    // BuildPatchRegions (with display objects); the greedy layout grows rectangles from seed faces
    // over the primary half and leaves m_regionCount 0.
    virtual std::int32_t BuildPatches();
    std::int32_t BuildPatchesGreedy();
    const tDoubleLinkList<cSubDPatch>& GetPatches() const { return m_patches; }

    // The cage stream: always written as version 3 (the primary half only; the written vertices'
    // m_id become their stream numbers); versions 1 to 3 read. False on the first transfer that
    // fails, a corner index outside the vertices read, or a version word outside 1 to 3; a failed
    // read leaves what it had made and does not regenerate the mirrored half. Counts never reserve
    // more than the stream holds. A face over a repeated corner, or one AddFace refuses, is
    // skipped. Write refuses (writing nothing) a primary face with a mirrored corner.
    bool Write(IBinStream& stream);
    bool Read(IBinStream& stream, bool clearFirst);
    bool ReadVersion1(IBinStream& stream, bool clearFirst);
    bool ReadVersion2(IBinStream& stream, bool clearFirst);
    bool ReadVersion3(IBinStream& stream, bool clearFirst);

    // A closed shell of thickness |thickness| from an open cage: a reversed copy of every face,
    // one layer moved (the copies when thickness > 0, else the sources) along the normals
    // (direction 0) or against the X, Y or Z axis (1, 2, 3), side walls over the open rim and
    // creases along it; the mirror seam stays open. False, with nothing changed, for a closed cage.
    bool Thicken(float thickness, std::int32_t threads, std::uint8_t direction);
    // Moves the selected vertices (every vertex when nothing is selected) along their normals and
    // rebuilds; the rebuild's result.
    bool OffsetAlongNormals(float distance, std::int32_t threads);

    // Moves the targeted vertices so that their limit points reach the targets: passes until every
    // target is within tolerance of its limit point (or the largest gap has not shrunk for four
    // passes, or after 200), then the mirror half's consistency restored and a rebuild after each
    // group. Returns the largest gap the last pass found: above tolerance only when the fit
    // stopped short of it.
    double FitToTargetPoints(const std::vector<std::vector<stFitTarget>>& targets, std::int32_t threads,
                             double tolerance);
    // The fit for targets taken from a scan: five of the same passes, then further passes only
    // for the targets still beyond reach (each moving just those vertices), then the same mirror
    // and rebuild. Scan points carry the scan's noise, which a fit run to the tolerance follows
    // (the surface overshoots between the vertices); five passes close the gaps the surface's shape
    // makes and leave about half of a vertex-to-vertex zigzag, which averages the noise, while a
    // cage far from its scan is still brought within reach of it. Returns the largest gap between
    // a limit point and its target.
    double FitToScanPoints(const std::vector<std::vector<stFitTarget>>& targets, std::int32_t threads, double tolerance,
                           double reach);

    // Local face repairs. AddFaceFromEdgeLoop closes a loop of four edges with a face running
    // against the face on its first edge (null when no face can be made). CanFillQuadHole tells
    // whether the selection is exactly four boundary edges closing a loop on one side of the
    // symmetry, which FillQuadHole fills. CollapseDiamondFace removes a face whose corner valences
    // run 3, 5, 3, 5 by welding its valence-3 corners (false, the face kept, for another pattern).
    // CollapseFaceAtVertex removes the face between the vertex's first and last two-face edges and
    // welds their far ends (the weld's result). DissolveVertex merges the two faces round a vertex
    // of two edges into one and deletes the vertex (nothing for another vertex). CollapseFaceAt
    // removes face, welds the corners after a and b and dissolves a.
    cSubDFace* AddFaceFromEdgeLoop(const std::vector<cSubDEdge*>& edges);
    std::uint32_t CanFillQuadHole() const;
    void FillQuadHole();
    bool CollapseDiamondFace(cSubDFace* face);
    bool CollapseFaceAtVertex(cSubDVertex* v);
    void DissolveVertex(cSubDVertex* v);
    void CollapseFaceAt(cSubDVertex* a, cSubDVertex* b, cSubDFace* face);

    // Quad cage clean-up passes; each rescans the cage from the head after every change, and the
    // bool ones answer whether the face count changed. CollapseFaceDiagonal removes the face and
    // welds the corner opposite v into v by positionMode. RemoveValenceTwoVertices dissolves every
    // interior two-edge vertex and sweeps orphans; CollapseValenceThreeDiagonals collapses faces
    // between two interior three-edge corners; RepairValenceThreeVertices collapses an interior
    // three-edge vertex towards neighbours of valence five or more; CollapseValenceThreePairs
    // collapses one of two neighbouring interior three-edge vertices; CleanUpQuadCage runs these
    // four in order. CollapseValenceFiveDiagonals collapses faces between two interior five-edge
    // corners, sweep by sweep. CollapseVertexChain collapses, vertex after vertex from v, the face
    // leaning on a five-edge corner with four-edge neighbours, and answers whether it did.
    // SharpenBoundaryCorners replaces each boundary vertex of three edges whose inner neighbour
    // has three edges by a two-edge corner where its boundary lines meet.
    void CollapseFaceDiagonal(cSubDFace* face, cSubDVertex* v, std::int32_t positionMode);
    bool RemoveValenceTwoVertices();
    bool CollapseValenceThreeDiagonals();
    void RepairValenceThreeVertices();
    void CollapseValenceThreePairs();
    void CleanUpQuadCage();
    bool CollapseValenceFiveDiagonals();
    bool CollapseVertexChain(cSubDVertex* v);
    void SharpenBoundaryCorners();
    // The first edge of v other than e with fewer than two faces; null when there is none.
    static cSubDEdge* FindOtherBoundaryEdge(const cSubDEdge* e, const cSubDVertex* v);
    // The midpoint of the closest points of the two edges' lines; (FLT_MAX, 0, 0) for parallel lines.
    static tVector3f IntersectEdgeLines(const cSubDEdge* a, const cSubDEdge* b);

    // Joining boundary edges. CanBridgeEdges: a and b are boundary edges of one half that do not
    // touch. BridgeEdges adds the quad between them (false when the check fails). ZipEdges welds
    // b onto a, a's vertices staying, so that they become one interior edge (false for one edge
    // twice, a failed weld or edges that are not both boundary edges). Both then split the edge
    // ring through the new face where it closed a triangle of edges at a touched corner, fill the
    // four-edge hole that leaves and collapse the diamond face that results.
    bool CanBridgeEdges(const cSubDEdge* a, const cSubDEdge* b) const;
    bool BridgeEdges(cSubDEdge* a, cSubDEdge* b);
    bool ZipEdges(cSubDEdge* a, cSubDEdge* b);
    // Clears mark 1 of every face; always false.
    bool MarkSharedBoundaryFace(cSubDEdge* a, cSubDEdge* b);

    // Selection and visibility. ClearSelection empties every selection; HideSelected hides the
    // selected elements (an edge also when both its ends are selected, a face also when one of its
    // edges is hidden) with what they leave unused, then clears the selection; IsolateSelected
    // hides everything except the selected faces and the faces whose four edges are selected;
    // ShowHidden shows every element and keeps the selection.
    void ClearSelection();
    void HideSelected();
    void IsolateSelected();
    void ShowHidden();
    // RemoveMirroredHalf then RebuildMirroredHalf, whose result it answers.
    bool RefreshMirroredHalf();
    // The working copy made afresh after a Reset (a copy of this surface), or the surface itself
    // when there is none.
    ST_CSubDSurface* GetCurrentWorkingCopy();

    // Whether any vertex, edge or face is selected.
    bool HasSelection() const;
    // Deletes the selected faces, the faces round selected vertices and beside selected edges; a
    // selected edge between two faces whose opposite edges are unselected is dissolved into one
    // face over those opposite edges. Elements left unused go. 1 when faces were deleted, else 0.
    // The edges are dissolved in the order the user picked them (pickedEdges, of which only
    // selected edges of this cage count), then the rest in the cage's order, as deleting them one
    // after the other would.
    std::uint32_t DeleteSelection(const std::vector<const cSubDEdge*>& pickedEdges = {});
    // Deletes the faces round every vertex whose faces do not form one fan; leaves nothing
    // selected.
    void RemoveNonManifoldVertices();

    // Smoothing. MarkSmoothRegion marks (mark 2) the selected vertices and the corners of the
    // selected edges and faces, and activates (mark 1) the marked vertices (with an edge selection
    // only those with two marked neighbours); whether anything was selected. Smooth moves each
    // active, unfixed vertex that has not exactly two edges a tenth of the way to its neighbour
    // average (boundary vertices by their boundary neighbours, or not at all with keepBoundary);
    // mode 1 moves only inwards or sideways, mode 2 only outwards or sideways; mirrored twins
    // follow. Whether the last iteration moved a vertex. The first argument is not used.
    bool MarkSmoothRegion();
    bool Smooth(double unused, std::int32_t iterations, std::uint32_t mode, bool keepBoundary);
    bool FixSelection();
    bool SuspendFixedVertices();
    std::uint32_t RestoreFixedVertices();

    // Cage templates by extension: ".ZDT" (a signature and the cage stream; added to what the
    // surface holds, the mirrored half rebuilt) or ".OBJ" (vertices and quads read into an emptied
    // surface, triangles repaired into the quads round them where a split or a weld can, the rest
    // dropped). False for another extension, a file that cannot be opened, a wrong signature, a
    // failed stream read or an OBJ vertex line with fewer than three numbers; a failed load can
    // leave a partial cage. Save writes the ".ZDT" kind and answers whether all of it was written.
    bool LoadCageTemplate(const std::wstring& path);
    bool SaveCageTemplate(const std::wstring& path);

    // Mirror symmetry.
    void SetSymmetryPlane(const cPlane& plane);
    void RemoveMirroredHalf();
    // Always false.
    bool RebuildMirroredHalf();
    void RemoveSymmetry(bool keepMirrored);
    void PlaceOnSymmetryPlane();

    std::uint32_t m_workingCopyCount = 1;
    std::uint8_t m_workingCopyStale = 1;
    std::uint8_t m_patchLayoutFlag = 0;
    std::int32_t m_patchJoinMode = 0;
    std::int32_t m_closedState = -1;
    std::set<cSubDVertex*> m_suspendedFixed;
    std::unique_ptr<std::vector<cSubDVertex*>> m_newVertices;
    std::vector<cSubDFace*> m_dirtyFaces;
    std::vector<cSubDVertex*> m_dirtyVertices;
    std::int32_t m_stage = 0;
    std::unique_ptr<ST_CSubDSurface> m_workingCopy;
    cMesh m_displayMesh;
    mutable tAlignedBBox<float> m_bbox;
    mutable std::uint8_t m_bboxValid = 1;
    std::uint32_t m_regionCount = 0;
    std::uint32_t m_meshQuality = 3;
    cVertexPositionIndex m_mergeSet;
    std::uint8_t m_mergeSetActive = 0;
    cPlane m_symmetryPlane;
    tMatrix34d m_mirrorTransform;

protected:
    // What Reset drops besides the elements: patches, position index, suspended-fixed set, working
    // copy, load table, the closed state and the shape fields.
    void ForgetCageState();
    // A reset vertex at the tail of the vertex list holding the record, recorded in the load table.
    cSubDVertex* AppendVertex(const tVertex<float>& point);
    cSubDFace* AppendFace();
    void RecordNewVertex(cSubDVertex* vertex);
    // Unlinks a vertex, an edge or a face from its list. A partner whose twin link names the
    // element loses that link, and a vertex leaves the suspended-fixed set.
    void RemoveVertexNode(cSubDVertex* vertex);
    void RemoveEdgeNode(cSubDEdge* edge);
    void RemoveFaceNode(cSubDFace* face);
    // RepairExtraordinaryVertex; whether it left a vertex of the repaired chain a boundary vertex
    // with more than three edges.
    bool RepairChainThrough(cSubDVertex* v);
    // The two fan splits (four or five faces round v).
    void SplitBoundaryFan(cSubDVertex* v, std::uint32_t faceCount);
    // The weld without the mirror bracket: whether remove can merge into keep, and the merge.
    bool CanWeld(const cSubDVertex* keep, const cSubDVertex* remove) const;
    void MergeVertexInto(cSubDVertex* keep, cSubDVertex* remove, std::int32_t positionMode);
    // Places a new loop vertex q from the ends of the exit edge it was made on (in face order).
    using tRingPlacement = std::function<void(cSubDVertex* q, const cSubDVertex* start, const cSubDVertex* end)>;
    // Splits a ring from the face entered through its edge k at p and on through the exit edges,
    // removing each edge crossed; appends the loop edges; answers whether it came back to stop.
    bool SplitRingFrom(cSubDFace* face, int k, cSubDVertex* p, const cSubDEdge* stop, cSubDVertex* first,
                       std::uint32_t stateBits, cEdgeVertexMap& map, std::vector<cSubDEdge*>& newEdges,
                       const tRingPlacement& place);
    // The face lift of extrusion and inset on the primary half: BeginFaceLift hands the selection
    // of mirrored faces to their twins and removes the mirrored half (answering whether there is
    // one); LiftSelectedFaces lifts the selected faces and answers whether there were any.
    bool BeginFaceLift();
    bool LiftSelectedFaces(bool inset, std::vector<cSubDFace*>& topFaces, std::vector<cSubDFace*>* sideFaces);
    // The last fit pass for a primary vertex: an on-plane vertex back onto the plane, else its
    // twin onto its mirror image (after meeting it half way when the twin carries mark bit 1).
    void RestoreMirrorOf(cSubDVertex& v);
    // The end of both fits: the mirrored half put back in step and a rebuild after each group.
    void FinishTargetFit(const std::vector<std::vector<stFitTarget>>& targets, std::int32_t threads);
    // A reset patch at the tail of the patch list, recorded in the seed; null without memory.
    cSubDPatch* TakePatch(cSubDFace* seed, std::uint32_t corner);

    tDoubleLinkList<cSubDVertex> m_vertices{ElementsPerChunk};
    tDoubleLinkList<cSubDEdge> m_edges{ElementsPerChunk};
    tDoubleLinkList<cSubDFace> m_faces{ElementsPerChunk};
    tDoubleLinkList<cSubDPatch> m_patches{PatchesPerChunk};

private:
    void ForgetTwinOf(ST_ISubDElement* element);
};
