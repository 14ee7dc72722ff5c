/*
 * Copies the red, green and blue of a cloud's vertices aside and writes them back by index, so
 * vertex order must not change between Keep and Restore.
 */
#include "pagegeometry/deviation/cvertexcolourkeeper.h"

#include "appkernel/core/pointcloud/cpointcloud.h"

void cVertexColourKeeper::Keep(const cPointCloud& cloud)
{
    if (m_Kept)
        return;
    m_Colours.resize(cloud.GetVertexCount());
    for (unsigned i = 0; i < m_Colours.size(); ++i)
    {
        const tVertex<float>& v = *cloud.GetVertex(i);
        m_Colours[i] = {v.red, v.green, v.blue};
    }
    m_Kept = true;
}

bool cVertexColourKeeper::Restore(cPointCloud& cloud)
{
    const bool fits = m_Kept && m_Colours.size() == cloud.GetVertexCount();
    if (fits)
        for (unsigned i = 0; i < m_Colours.size(); ++i)
        {
            tVertex<float>& v = *cloud.GetVertex(i);
            v.red = m_Colours[i][0];
            v.green = m_Colours[i][1];
            v.blue = m_Colours[i][2];
        }
    // Forgotten even when the count did not fit, so the next Keep saves afresh.
    m_Colours.clear();
    m_Kept = false;
    return fits;
}
