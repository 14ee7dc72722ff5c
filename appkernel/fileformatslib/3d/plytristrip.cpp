/*
 * Turns a strip of vertex indices into mesh triangles by sliding a three-entry window over it,
 * with a parity flag that keeps the winding.
 */
#include "appkernel/fileformatslib/3d/plytristrip.h"

#include <algorithm>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/mesh/cmesh.h"

bool AddTriStrip(cMesh& mesh, const std::uint32_t* entries, size_t n, IProcProgress* progress)
{
    const size_t step = std::max<size_t>(1, n / 20);
    if (progress)
        progress->SetRange(0, static_cast<double>(n));
    bool odd = false;
    for (size_t k = 2; k < n;)
    {
        if (progress && k % step == 0)
        {
            progress->SetPosition(static_cast<double>(k));
            // Triangles added before a cancel stay in the mesh.
            if (progress->Poll() == IProcProgress::PollCancelled)
                return false;
        }
        if (entries[k] == PlyStripRestart)
        {
            // The next window must lie wholly after the restart, so k jumps to its third entry: in
            // 0 1 2 R 3 4 5 the restart at k = 3 leads to k = 6 and the triangle (3, 4, 5).
            k += 3;
            odd = false;
            continue;
        }
        if (odd)
            mesh.AddTriangle(entries[k - 2], entries[k], entries[k - 1]);
        else
            mesh.AddTriangle(entries[k - 2], entries[k - 1], entries[k]);
        odd = !odd;
        ++k;
    }
    return true;
}
