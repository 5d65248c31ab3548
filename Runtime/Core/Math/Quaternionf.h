// Quaternionf: the plain data of a rotation quaternion (x, y, z, w; identity by default) and its transfer.
#pragma once

struct Quaternionf
{
    static const char* GetTypeString() { return "Quaternionf"; }

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }

    bool operator==(const Quaternionf& other) const
    {
        return x == other.x && y == other.y && z == other.z && w == other.w;
    }
};
