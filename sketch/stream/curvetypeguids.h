#pragma once
// The type GUIDs that open every curve record and choose its class when it is read.

#include "platform/win32/windows.h"

// {0de6345f-fe18-4858-986a-ce6f2c0fa157}
inline constexpr GUID LineCurveGUID = {0x0de6345f, 0xfe18, 0x4858, {0x98, 0x6a, 0xce, 0x6f, 0x2c, 0x0f, 0xa1, 0x57}};
// {94de93bb-f241-437d-8a1d-534626450648}
inline constexpr GUID ArcCurveGUID = {0x94de93bb, 0xf241, 0x437d, {0x8a, 0x1d, 0x53, 0x46, 0x26, 0x45, 0x06, 0x48}};
// {9e3ea1cb-a464-489e-9783-6e8b5de2b247}
inline constexpr GUID CircleCurveGUID = {0x9e3ea1cb, 0xa464, 0x489e, {0x97, 0x83, 0x6e, 0x8b, 0x5d, 0xe2, 0xb2, 0x47}};
// {f8620f60-96c7-4f0e-9030-38161fa280c8}
inline constexpr GUID EllipseCurveGUID = {0xf8620f60, 0x96c7, 0x4f0e, {0x90, 0x30, 0x38, 0x16, 0x1f, 0xa2, 0x80, 0xc8}};
// {4269ac05-86c3-46b6-813f-58baa5176f8e}
inline constexpr GUID PartialEllipseCurveGUID = {
    0x4269ac05, 0x86c3, 0x46b6, {0x81, 0x3f, 0x58, 0xba, 0xa5, 0x17, 0x6f, 0x8e}};
// {82ae1b5e-f8b5-4965-aa3e-493bc09685eb}
inline constexpr GUID SplineCurveGUID = {0x82ae1b5e, 0xf8b5, 0x4965, {0xaa, 0x3e, 0x49, 0x3b, 0xc0, 0x96, 0x85, 0xeb}};
// {2cb9fa72-c8b9-4de5-88de-526080553831}, also the scene sketch's.
inline constexpr GUID SketchCurveGUID = {0x2cb9fa72, 0xc8b9, 0x4de5, {0x88, 0xde, 0x52, 0x60, 0x80, 0x55, 0x38, 0x31}};

// The numbers the scene format writes in front of each scene sketch and hands to every reader.
inline constexpr unsigned CurveStreamVersion = 1;
inline constexpr unsigned CurveStreamRevision = 11;
// The first revision (of version 1) with the section-sketch flag in the common block.
inline constexpr unsigned SectionSketchFlagRevision = 8;
