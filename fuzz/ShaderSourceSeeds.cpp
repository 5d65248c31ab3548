// Writes the small seed corpora of the keyword-string and define-block targets into the two folders given.
#include <cstdio>
#include <string>

namespace
{
bool Write(const std::string& folder, int index, const std::string& bytes)
{
    // No folder is created here, so a missing one makes the open below fail and the seed count as
    // not written.
    const std::string path = folder + "/seed" + std::to_string(index);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    // An empty seed passes: 0 bytes written equals a size of 0.
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The close stands first so that the file is closed even after a short write, and because
    // buffered bytes may fail to reach the disk only then.
    return std::fclose(file) == 0 && ok;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s <keyword seeds folder> <define-block seeds folder>\n", argv[0]);
        return 2;
    }
    const std::string keywords[] = {"SPOT FOG_LINEAR ABC", "  FOG_EXP2   SHADOWS_SCREEN ", "", "A\tB  C",
                                    "_EMISSION LIGHTMAP_ON DIRLIGHTMAP_COMBINED"};
    // The third seed is joined from pieces because a NUL inside one literal would end the string
    // there.
    const std::string blocks[] = {
        "#ifdef VERTEX\nvoid main() {}\n#endif\n#ifdef FRAGMENT\nvoid main() {}\n#endif\n",
        "a\n#ifdef VERTEX\n#if FOO\nf\n#endif\n#endif\nb\n",
        std::string("FRAGMENT") + '\0' + "#ifdef FRAGMENT\tx\n#endif",
        "#ifdef VERTEXCOLOR\nc\n#endif\n#ifdef VERTEX\nunterminated",
    };
    // The count runs on through both loops: the keyword seeds are seed0 to seed4, the define
    // blocks seed5 to seed8.
    int index = 0;
    for (const std::string& seed : keywords)
        if (!Write(argv[1], index++, seed))
            return 1;
    for (const std::string& seed : blocks)
        if (!Write(argv[2], index++, seed))
            return 1;
    return 0;
}
