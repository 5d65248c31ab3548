/*
 * Builds the precomputed realtime GI data of a small box room around a lamp and writes it to disk.
 * LampRoomSurfaces is the one source of geometry, names and colours. BuildLampRoomGI cuts its
 * first four surfaces into clusters, derives form factors and sky visibility from these, adds the
 * atlas's gather weights, texel lists and chart map, and hashes the inputs and the transport.
 * Clusters are numbered by quad, then row j, then column i, and the arrays rely on that order.
 * WriteLampRoomGI then writes the finished file map under names taken from the radiosity hash.
 */
#include "Tools/DataBuilder/Levels/LampRoomGI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Platform/GIKit/Blocks/GlimmerBlocks.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/Hash128Text.h"
#include "Runtime/Core/Utilities/SpookyHash.h"
#include "Runtime/GI/Data/GIDataFiles.h"
#include "Tools/DataBuilder/BuilderFolders.h"
#include "Tools/GIBlockWriter/GIBlockWriter.h"

namespace lamproom
{
struct Vec
{
    float x, y, z;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(Vec a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Length(Vec a) { return std::sqrt(Dot(a, a)); }
Vec Normalised(Vec a) { return a * (1.0f / Length(a)); }

/// A wall: its corner, two edges (their cross product faces into the room) and its texture colour (RGBX). The
/// charts lie in the atlas in quad order, row by row, two to a row.
struct Quad
{
    const char* name;
    Vec corner, edgeU, edgeV;
    uint32_t albedo;
    Vec Normal() const { return Normalised(Cross(edgeU, edgeV)); }
};

// Half of the 64-texel atlas gives charts of 32 texels, and 4 texels a cluster give 8 clusters a
// side: 64 a quad, 256 in all. Both divisions must come out whole, or texels and clusters no
// longer line up.
constexpr int kChart = LampRoomGIData::kAtlasSize / 2;
constexpr int kClustersPerSide = kChart / LampRoomGIData::kClusterTexels;
constexpr float kPi = 3.14159265f;
/// The walls, floor and ceiling; the panel after them has no chart of its own.
constexpr int kQuads = 4;
// The ceiling's place in the list LampRoomSurfaces returns; reordering that list means changing
// this too.
constexpr int kCeiling = 2;
/// The panel hangs this far below the ceiling, over the ceiling's clusters 2-5 across and deep.
constexpr float kPanelDrop = 0.02f;
// A ceiling cluster is 0.5 wide and 0.25 deep, so clusters 2-5 run from 1.0 to 3.0 across and from
// 0.5 to 1.5 deep, which is the panel's own 2 by 1 rectangle. The panel's corner, edges and
// lightmap rectangle in LampRoomSurfaces must move together with these numbers.
constexpr int kPanelFirstCluster = 2, kPanelClusters = 4;

/// Whether the segment from `a` to `b` crosses quad `q` strictly between its ends.
bool Blocks(const Quad& q, Vec a, Vec b)
{
    // The normal keeps its full length: it stands above and below the line in `t`, so the length
    // cancels out.
    const Vec n = Cross(q.edgeU, q.edgeV);
    const Vec d = b - a;
    const float denominator = Dot(n, d);
    // A segment parallel to the plane has no single crossing point, and the division below would
    // blow up.
    if (std::fabs(denominator) < 1e-9f)
        return false;
    const float t = Dot(n, q.corner - a) / denominator;
    // The margin keeps a quad from blocking a segment that starts or ends on it: there `t` comes
    // out near 0 or 1. It is a share of the segment, so for the 20-unit sky rays it amounts to
    // 0.02 units.
    if (t <= 1e-3f || t >= 1.0f - 1e-3f)
        return false;
    const Vec p = a + d * t - q.corner;
    // Projecting on each edge by itself gives the quad's coordinates only while the two edges are
    // perpendicular, as they are on each surface of the room.
    const float u = Dot(p, q.edgeU) / Dot(q.edgeU, q.edgeU), v = Dot(p, q.edgeV) / Dot(q.edgeV, q.edgeV);
    return u > 0.0f && u < 1.0f && v > 0.0f && v < 1.0f;
}

void PutHash(Hash128& hash, uint64_t h1, uint64_t h2)
{
    std::memcpy(hash.bytes, &h1, 8);
    std::memcpy(hash.bytes + 8, &h2, 8);
}

Glimmer::Guid ToGuid(const Hash128& hash)
{
    Glimmer::Guid guid;
    std::memcpy(guid.bytes, hash.bytes, 16);
    return guid;
}

Hash128 HashOf(const void* bytes, size_t size, uint64_t seed1, uint64_t seed2)
{
    // SpookyHash takes the seeds through the same two pointers it returns the hash in. They are
    // this function's own copies, so the caller's values stay as they were.
    SpookyHash::Hash128(bytes, size, &seed1, &seed2);
    Hash128 hash;
    PutHash(hash, seed1, seed2);
    return hash;
}
} // namespace lamproom

std::vector<LampRoomSurface> LampRoomSurfaces(float lampX, float lampY)
{
    // The room: 4 wide, 3 high, 2 deep, open towards the camera (negative z), the lamp on its floor.
    const float x0 = lampX - 2.0f, x1 = lampX + 2.0f, y0 = lampY - 1.5f, y1 = lampY + 1.5f, z0 = -1.0f, z1 = 1.0f;
    const float panelX = lampX - 1.0f, panelZ = -0.5f;
    // The order is relied on elsewhere: surface q owns chart q, at column q % 2 and row q / 2, and
    // its lightmap offset must say the same (the ceiling, 2, has 0 and 0.5). The panel comes last
    // because it has no chart. Its scale of 0.25 is 16 texels and its offsets are texels 8 and 40,
    // where the ceiling's cluster (2, 2) starts: 32 + 2 * 4 = 40.
    return {
        {"Back Wall", {x0, y0, z1}, {0, y1 - y0, 0}, {x1 - x0, 0, 0}, 0xFFB3B3B3u, {0.5f, 0.5f, 0.0f, 0.0f}},
        {"Floor", {x0, y0, z0}, {0, 0, z1 - z0}, {x1 - x0, 0, 0}, 0xFFB3B3B3u, {0.5f, 0.5f, 0.5f, 0.0f}},
        {"Ceiling", {x0, y1, z0}, {x1 - x0, 0, 0}, {0, 0, z1 - z0}, 0xFFB3B3B3u, {0.5f, 0.5f, 0.0f, 0.5f}},
        {"Red Wall", {x1, y0, z0}, {0, 0, z1 - z0}, {0, y1 - y0, 0}, 0xFF1A1ACCu, {0.5f, 0.5f, 0.5f, 0.5f}},
        {"Ceiling Panel", {panelX, y1 - lamproom::kPanelDrop, panelZ}, {2.0f, 0, 0}, {0, 0, 1.0f}, 0xFFB3B3B3u,
         {0.25f, 0.25f, 0.125f, 0.625f}},
    };
}

Hash128 LampRoomInstanceHash(const char* surfaceName)
{
    // The first seed is 1 for names and 2 for the materials' colours in BuildLampRoomGI, which
    // keeps the two kinds of hash apart even for equal bytes.
    return lamproom::HashOf(surfaceName, std::strlen(surfaceName), 1, 0);
}

LampRoomGIData BuildLampRoomGI(float lampX, float lampY)
{
    using namespace lamproom;
    const std::vector<LampRoomSurface> surfaces = LampRoomSurfaces(lampX, lampY);
    std::vector<Quad> quads;
    // Stops before the panel: it takes no part in the geometry that blocks rays or carries
    // clusters.
    for (size_t q = 0; q < kQuads; ++q)
    {
        const LampRoomSurface& s = surfaces[q];
        quads.push_back({s.name, {s.corner.x, s.corner.y, s.corner.z}, {s.edgeU.x, s.edgeU.y, s.edgeU.z},
                         {s.edgeV.x, s.edgeV.y, s.edgeV.z}, s.albedo});
    }
    constexpr int kClustersPerQuad = kClustersPerSide * kClustersPerSide;
    constexpr int kClusters = kQuads * kClustersPerQuad;

    LampRoomGIData data;
    // The input hash: SpookyHash of the quads' geometry and colours.
    std::vector<float> inputs;
    // Ten floats a quad. The colour drops its top byte, and the remaining 24 bits fit a float
    // exactly. The corners depend on the lamp's position, so a moved lamp gives new hashes and new
    // file names.
    for (const Quad& q : quads)
        for (float v : {q.corner.x, q.corner.y, q.corner.z, q.edgeU.x, q.edgeU.y, q.edgeU.z, q.edgeV.x, q.edgeV.y,
                        q.edgeV.z, float(q.albedo & 0xFFFFFFu)})
            inputs.push_back(v);
    data.inputSystemHash = HashOf(inputs.data(), inputs.size() * sizeof(float), 0, 0);

    // Clusters: 8 x 8 a quad, at the centres of their 4 x 4 texel squares; cluster (i, j) spans u i/8..(i+1)/8.
    std::vector<Glimmer::Cluster> clusters(kClusters);
    for (int q = 0; q < kQuads; ++q)
    {
        const Quad& quad = quads[q];
        const Vec n = quad.Normal();
        // The cross product's length is the quad's area, shared equally: the 4 by 3 back wall
        // gives 12 / 64 = 0.1875 a cluster.
        const float area = Length(Cross(quad.edgeU, quad.edgeV)) / float(kClustersPerQuad);
        const Hash128 instance = LampRoomInstanceHash(quad.name);
        const Hash128 panel = LampRoomInstanceHash("Ceiling Panel");
        // Quads of one colour get one material hash, so the back wall, floor and ceiling share
        // theirs.
        const Hash128 material = HashOf(&quad.albedo, 4, 2, 0);
        for (int j = 0; j < kClustersPerSide; ++j)
            for (int i = 0; i < kClustersPerSide; ++i)
            {
                const Vec p = quad.corner + quad.edgeU * ((float(i) + 0.5f) / kClustersPerSide) +
                              quad.edgeV * ((float(j) + 0.5f) / kClustersPerSide);
                // Cluster (2, 3) of the ceiling is number 2 * 64 + 3 * 8 + 2 = 154. The texel
                // lists and gather weights below compute the same number.
                Glimmer::Cluster& c = clusters[size_t(q * kClustersPerQuad + j * kClustersPerSide + i)];
                const bool underPanel = q == kCeiling && i >= kPanelFirstCluster && i < kPanelFirstCluster + kPanelClusters &&
                                        j >= kPanelFirstCluster && j < kPanelFirstCluster + kPanelClusters;
                // The 16 ceiling clusters behind the panel carry the panel's instance hash, so
                // what they stand for is the panel's renderer, though position, normal and area
                // are still the ceiling's.
                c = Glimmer::Cluster{{p.x, p.y, p.z}, {n.x, n.y, n.z}, area, 0, ToGuid(underPanel ? panel : instance),
                                     ToGuid(material)};
            }
    }

    // Form factors: cos i cos j A_j / (pi r^2) where no quad lies between the centres; a row sums to at most 1.
    std::vector<float> formFactors(size_t(kClusters) * kClusters, 0.0f);
    // Row i is the receiving cluster and column j the one it sees. The area used is that of j, so
    // the matrix is not symmetric when two quads have clusters of different size.
    for (int i = 0; i < kClusters; ++i)
    {
        const Glimmer::Cluster& a = clusters[size_t(i)];
        const Vec pa{a.position[0], a.position[1], a.position[2]}, na{a.normal[0], a.normal[1], a.normal[2]};
        float sum = 0.0f;
        for (int j = 0; j < kClusters; ++j)
        {
            // Clusters of one flat quad cannot see each other. Skipping them also keeps the
            // distance from being zero when i equals j.
            if (i / kClustersPerQuad == j / kClustersPerQuad)
                continue;
            const Glimmer::Cluster& b = clusters[size_t(j)];
            const Vec pb{b.position[0], b.position[1], b.position[2]}, nb{b.normal[0], b.normal[1], b.normal[2]};
            const Vec d = pb - pa;
            const float r2 = Dot(d, d);
            const Vec dir = d * (1.0f / std::sqrt(r2));
            // Both cosines must be positive: each cluster has to lie in front of the other's face.
            const float ci = Dot(na, dir), cj = -Dot(nb, dir);
            if (ci <= 0.0f || cj <= 0.0f)
                continue;
            bool visible = true;
            // The two quads the clusters lie on are left out, since the segment ends on them.
            for (int q = 0; q < kQuads && visible; ++q)
                if (q != i / kClustersPerQuad && q != j / kClustersPerQuad)
                    visible = !Blocks(quads[q], pa, pb);
            if (!visible)
                continue;
            // For a floor and a ceiling cluster directly opposite, both cosines are 1, the
            // distance is 3 and the area 0.125, which gives 0.125 / (pi * 9), about 0.0044.
            const float f = ci * cj * b.area / (kPi * std::max(r2, 1e-4f));
            formFactors[size_t(i) * kClusters + size_t(j)] = f;
            sum += f;
        }
        // Point-to-point factors overshoot for close neighbours, and a row above 1 would hand back
        // more light than it gathers. Rows below 1 stay as they are: the rest is what leaves
        // through the open sides.
        if (sum > 1.0f)
            for (int j = 0; j < kClusters; ++j)
                formFactors[size_t(i) * kClusters + size_t(j)] /= sum;
    }

    // Sky visibility per cube face: of a grid of directions around the face's axis within the cluster's
    // hemisphere, the share whose ray leaves the room without meeting a quad (cosine weighted).
    const Vec axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // Six values a cluster, in the order of `axes`: +x, -x, +y, -y, +z, -z.
    std::vector<float> sky(size_t(kClusters) * 6, 0.0f);
    for (int c = 0; c < kClusters; ++c)
    {
        const Glimmer::Cluster& cl = clusters[size_t(c)];
        const Vec p{cl.position[0], cl.position[1], cl.position[2]}, n{cl.normal[0], cl.normal[1], cl.normal[2]};
        for (int face = 0; face < 6; ++face)
        {
            const Vec axis = axes[face];
            // Any unit axis perpendicular to the face's own will do; x serves for the y and z
            // faces.
            const Vec t1 = std::fabs(axis.x) > 0.5f ? Vec{0, 1, 0} : Vec{1, 0, 0};
            const Vec t2 = Cross(axis, t1);
            float open = 0.0f, total = 0.0f;
            for (int s = 0; s < 5; ++s)
                for (int t = 0; t < 5; ++t)
                {
                    // Five steps each way, from -0.9 to 0.9 around the axis, so 25 directions a
                    // face.
                    const Vec dir = Normalised(axis + t1 * ((float(s) - 2.0f) * 0.45f) + t2 * ((float(t) - 2.0f) * 0.45f));
                    const float cosine = Dot(dir, n);
                    // Directions behind or along the surface count neither as open nor as blocked.
                    // A face looking straight away from the normal therefore ends with `total` at
                    // 0.
                    if (cosine <= 0.0f)
                        continue;
                    total += cosine;
                    bool escapes = true;
                    // The room's diagonal is about 5.4, so 20 units reach well outside it. The
                    // cluster's own quad may stay in the loop because Blocks ignores a crossing at
                    // the start.
                    for (int q = 0; q < kQuads && escapes; ++q)
                        escapes = !Blocks(quads[q], p, p + dir * 20.0f);
                    open += escapes ? cosine : 0.0f;
                }
            sky[size_t(c) * 6 + size_t(face)] = total > 0.0f ? open / total : 0.0f;
        }
    }

    // The output: 64 x 64 texels, each gathering its chart's clusters bilinearly around its centre.
    GIBlockWriter::RadiosityCoreDesc core;
    core.width = core.height = LampRoomGIData::kAtlasSize;
    core.clusterCount = kClusters;
    // Texel t owns the gather entries from gatherStart[t] up to gatherStart[t + 1], hence the
    // leading 0 and one more entry than there are texels.
    core.gatherStart.push_back(0);
    std::vector<uint32_t> albedoTexels(size_t(core.width) * core.height, 0);
    for (int y = 0; y < core.height; ++y)
        for (int x = 0; x < core.width; ++x)
        {
            const int chartIndex = (y / kChart) * 2 + (x / kChart);
            // Position in cluster units, with 0 at the centre of the first cluster. Texel 5 of a
            // chart gives 5.5 / 4 - 0.5 = 0.875: clusters 0 and 1 with weights 0.125 and 0.875.
            const float u = (float(x % kChart) + 0.5f) / LampRoomGIData::kClusterTexels - 0.5f;
            const float v = (float(y % kChart) + 0.5f) / LampRoomGIData::kClusterTexels - 0.5f;
            // Clamping inside the chart keeps light of a neighbouring chart out. Texel 0 gives
            // -0.375, and its whole weight falls on cluster 0; texel 31 gives 7.375, and both taps
            // land on cluster 7. The weights still sum to 1.
            const int i0 = std::clamp(int(std::floor(u)), 0, kClustersPerSide - 1);
            const int j0 = std::clamp(int(std::floor(v)), 0, kClustersPerSide - 1);
            const int i1 = std::min(i0 + 1, kClustersPerSide - 1), j1 = std::min(j0 + 1, kClustersPerSide - 1);
            const float fu = std::clamp(u - float(i0), 0.0f, 1.0f), fv = std::clamp(v - float(j0), 0.0f, 1.0f);
            const int base = chartIndex * kClustersPerQuad;
            const struct
            {
                int i, j;
                float w;
            } taps[4] = {{i0, j0, (1 - fu) * (1 - fv)}, {i1, j0, fu * (1 - fv)}, {i0, j1, (1 - fu) * fv}, {i1, j1, fu * fv}};
            for (const auto& tap : taps)
                if (tap.w > 0.0f)
                    core.gather.push_back({uint32_t(base + tap.j * kClustersPerSide + tap.i), tap.w});
            core.gatherStart.push_back(uint32_t(core.gather.size()));
            albedoTexels[size_t(y) * size_t(core.width) + size_t(x)] = quads[chartIndex].albedo;
        }
    core.formFactors = formFactors;

    // The albedo workspace: each cluster's 4 x 4 texels of the albedo texture.
    GIBlockWriter::AlbedoWorkspaceDesc albedo;
    albedo.textureWidth = albedo.textureHeight = LampRoomGIData::kAtlasSize;
    albedo.sampleStart.push_back(0);
    for (int c = 0; c < kClusters; ++c)
    {
        const int q = c / kClustersPerQuad, local = c % kClustersPerQuad;
        // Cluster 154 has quad 2 and local number 26, so column 2 and row 3: its square starts at
        // texel (8, 32 + 12), which is sample 44 * 64 + 8 = 2824.
        const int ox = (q % 2) * kChart + (local % kClustersPerSide) * LampRoomGIData::kClusterTexels;
        const int oy = (q / 2) * kChart + (local / kClustersPerSide) * LampRoomGIData::kClusterTexels;
        for (int ty = 0; ty < LampRoomGIData::kClusterTexels; ++ty)
            for (int tx = 0; tx < LampRoomGIData::kClusterTexels; ++tx)
                albedo.samples.push_back(uint32_t((oy + ty) * LampRoomGIData::kAtlasSize + ox + tx));
        albedo.sampleStart.push_back(uint32_t(albedo.samples.size()));
    }

    // The chart map at twice the output size: each texel's chart index.
    const int chartSize = LampRoomGIData::kAtlasSize * 2;
    std::vector<uint32_t> chartMap(size_t(chartSize) * chartSize);
    for (int y = 0; y < chartSize; ++y)
        for (int x = 0; x < chartSize; ++x)
            chartMap[size_t(y) * size_t(chartSize) + size_t(x)] = uint32_t((y / (2 * kChart)) * 2 + x / (2 * kChart));

    // The radiosity hash: the input hash and the precomputed transport.
    data.radiositySystemHash =
        HashOf(formFactors.data(), formFactors.size() * sizeof(float), 0, 0);
    {
        // The hash of the form factors becomes the seed for hashing the input hash, so a change in
        // either one changes the result.
        uint64_t h1 = 0, h2 = 0;
        std::memcpy(&h1, data.radiositySystemHash.bytes, 8);
        std::memcpy(&h2, data.radiositySystemHash.bytes + 8, 8);
        data.radiositySystemHash = HashOf(data.inputSystemHash.bytes, 16, h1, h2);
    }
    core.system = ToGuid(data.inputSystemHash);
    const Glimmer::Guid system = ToGuid(data.inputSystemHash);
    // WriteLampRoomGI takes each file's name from its key here and treats "iws" and "rsc"
    // differently, so a renamed key changes the name on disk.
    data.files["iws"] = GIBlockWriter::WriteInputWorkspace(system, clusters);
    data.files["vis"] = GIBlockWriter::WriteVisibilityData(sky);
    data.files["caw"] = GIBlockWriter::WriteAlbedoWorkspace(albedo);
    data.files["rsc"] = GIBlockWriter::WriteRadiosityCore(core);
    data.files["rgb"] = GIBlockWriter::WriteRGBXImage(LampRoomGIData::kAtlasSize, LampRoomGIData::kAtlasSize, albedoTexels);
    data.files["ecm"] = GIBlockWriter::WriteGIImage(chartSize, chartSize, chartMap);
    return data;
}

// Creates the folders from the outside in, then writes file by file. It stops at the first
// failure, and files written before that stay on disk.
bool WriteLampRoomGI(const LampRoomGIData& data, const std::string& dataFolder)
{
    // Only the direct parent is made here; a path without a slash has none to make.
    const size_t slash = dataFolder.rfind('/');
    if (slash != std::string::npos && !MakeBuilderFolder(dataFolder.substr(0, slash)))
        return false;
    if (!MakeBuilderFolder(dataFolder))
        return false;
    // The subfolder is named by the first two characters of the radiosity hash's text and must
    // exist before a file in it is opened, as fopen creates no folders.
    const std::string sub = dataFolder + "/" + std::string(Hash128ToString(data.radiositySystemHash)).substr(0, 2);
    if (!MakeBuilderFolder(sub))
        return false;
    for (const auto& [kind, bytes] : data.files)
    {
        const bool tagged = kind == "iws" || kind == "rsc";
        const std::string name = std::string(tagged ? GIDataFileName(data.radiositySystemHash, kind.c_str(), -1)
                                                    : GIDataFileName(data.radiositySystemHash, kind.c_str()));
        const std::string path = dataFolder + "/" + name;
        FILE* file = std::fopen(path.c_str(), "wb");
        // A short write counts as a failure just like a file that would not open; the file is
        // closed before either is reported.
        const bool written = file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        if (file != nullptr)
            std::fclose(file);
        if (!written)
        {
            ErrorString("Data builder: cannot write " + path);
            return false;
        }
    }
    return true;
}
