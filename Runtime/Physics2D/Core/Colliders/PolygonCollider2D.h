// PolygonCollider2D: a polygon of one or more closed paths, filled by the odd winding rule (a region covered
// twice is a hole) and cut into convex pieces of at most 8 vertices, one fixture each. The paths are cut in
// the collider's own space and the pieces kept: a rebuild for a new scale or place maps the kept pieces into
// the body's space and cuts again only when the paths, the offset or the paths left out change.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Meshes/Geometry/Polygon2D.h"
#include "Runtime/Physics2D/Core/Colliders/Collider2D.h"

class b2PolygonShape;

class PolygonCollider2D : public Collider2D
{
    QUARN_DECLARE_CLASS(PolygonCollider2D, Collider2D)

public:
    PolygonCollider2D(MemoryLabel label, ObjectCreationMode mode);
    ~PolygonCollider2D() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    static void InitializeClass();
    /// No paths.
    void Reset() override;
    /// A regular pentagon of radius 1 about the origin, its first point straight up.
    void ResetFromContext() override;
    void Create(const Rigidbody2D* ignoreRigidbody) override;

    Polygon2D& GetPoly() { return m_Points; }
    const Polygon2D& GetPoly() const { return m_Points; }
    /// Sets path `index` and rebuilds the fixtures.
    void SetPath(int index, const Polygon2D::Path& points);

    /// The paths' convex pieces in the space `matrix` maps to (`offset` added to every point first). A path
    /// with a point that is not finite or lies farther than 1000000 from the origin is left out; pieces the
    /// library would refuse are dropped. The number of shapes appended.
    static int DecomposePaths(const Polygon2D& polygon, const Matrix4x4f& matrix, const Vector2f& offset,
                              float radius, std::vector<b2PolygonShape>& shapes);

    /// How many times the collider has cut its paths into pieces.
    uint32_t GetDecompositionCount() const { return m_DecompositionCount; }

private:
    static void OnUpdateCollider(Object* receiver, int32_t messageID, MessageArgument* argument);
    /// Cuts the paths marked in `kept` (their points plus the offset) into the kept pieces.
    void DecomposeInOwnSpace(const std::vector<uint8_t>& kept);

    Polygon2D m_Points;
    /// What the kept pieces were cut from: the paths, the offset and which paths took part.
    Polygon2D::Paths m_CutPaths;
    Vector2f m_CutOffset;
    std::vector<uint8_t> m_CutKept;
    bool m_HasCut = false;
    /// The pieces in the collider's space (offset added): their vertices in order, and each one's count.
    std::vector<Vector2f> m_PieceVertices;
    std::vector<uint8_t> m_PieceCounts;
    uint32_t m_DecompositionCount = 0;
};
