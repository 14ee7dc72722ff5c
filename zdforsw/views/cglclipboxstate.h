#pragma once
// Clips drawing to the scene's clipping box while in scope: when the box is active, six clip
// planes keep its inside, taken after the planes the view's section planes hold so that
// sectioning goes on inside the box; the planes' earlier state comes back at the end of scope.
// An inactive box changes nothing. Open it with the view's model-view current (the box is in
// world coordinates), before an object's placement is applied.
//
// When the section planes leave fewer than six free planes, the box takes the last six the
// context has (the box wins over the sections it displaces, which come back afterwards).

#include "sceneobjects/document/cscene.h"

class cGLClipBoxState
{
public:
    cGLClipBoxState(const cScene::stClippingBox& box, int firstPlane);
    ~cGLClipBoxState();
    cGLClipBoxState(const cGLClipBoxState&) = delete;
    cGLClipBoxState& operator=(const cGLClipBoxState&) = delete;

    // The plane index of face 0 while applied; -1 otherwise.
    int GetFirstPlane() const { return m_bApplied ? m_FirstPlane : -1; }
    // Face i (0 +x side, 1 -x, 2 +y, 3 -y, 4 +z, 5 -z): inward normal n and -n.p of a point p on it.
    static void FaceEquation(const cScene::stClippingBox& box, int face, double equation[4]);

private:
    struct stSavedPlane
    {
        bool enabled = false;
        double equation[4] = {0, 0, 0, 0};
    };

    cScene::stClippingBox m_Box;
    stSavedPlane m_Saved[6];
    int m_FirstPlane = 0;
    bool m_bApplied = false;
};
